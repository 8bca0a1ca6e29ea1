-- Demo users. Roles are cluster-wide and may exist from another demo
-- database; their company rights are per database.
--   cq_qualidade   companies 1 and 3
--   cq_supervisor  companies 1, 2 and 3; also a supervisor (norda_supervisor)
-- db/create sets their password from CQ_DEMO_PASSWORD when it is given and,
-- once the module's layer is installed, makes them members of its
-- application role (and cq_supervisor of its supervisor role), as a plant's
-- administrator would.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'cq_qualidade') THEN
        CREATE ROLE cq_qualidade LOGIN INHERIT;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'cq_supervisor') THEN
        CREATE ROLE cq_supervisor LOGIN INHERIT;
    END IF;
END
$$;

INSERT INTO norda.usuario_empresa (usuario, codigo_empresa) VALUES
    ('cq_qualidade', 1),
    ('cq_qualidade', 3),
    ('cq_supervisor', 1),
    ('cq_supervisor', 2),
    ('cq_supervisor', 3);
