-- Company rights of the connected user and the session's current company.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

CREATE TEMPORARY TABLE t_direitos (usuario text, empresa integer, permissao integer, na_lista boolean);
GRANT INSERT ON t_direitos TO PUBLIC;

-- Each user records what the routine and the view say about companies 1-3
-- and an unknown one.
SET SESSION AUTHORIZATION cq_qualidade;
INSERT INTO t_direitos
SELECT session_user, e, norda.permissao_empresa(e), e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET SESSION AUTHORIZATION;

SET SESSION AUTHORIZATION cq_supervisor;
INSERT INTO t_direitos
SELECT session_user, e, norda.permissao_empresa(e), e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET SESSION AUTHORIZATION;

-- SET ROLE changes current_user only: the rights stay the session user's
-- (here the superuser, who may work with every company).
SET ROLE cq_qualidade;
INSERT INTO t_direitos
SELECT 'superusuario com set role', e, norda.permissao_empresa(e),
       e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET ROLE;

DO $$
DECLARE
    c  record;
    r  t_direitos;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('cq_qualidade', 1, 1), ('cq_qualidade', 2, 0), ('cq_qualidade', 3, 1), ('cq_qualidade', 99, 0),
            ('cq_supervisor', 1, 1), ('cq_supervisor', 2, 1), ('cq_supervisor', 3, 1), ('cq_supervisor', 99, 0),
            ('superusuario com set role', 1, 1), ('superusuario com set role', 2, 1),
            ('superusuario com set role', 3, 1), ('superusuario com set role', 99, 0)
        ) AS t (usuario, empresa, esperado)
    LOOP
        SELECT * INTO r FROM t_direitos d WHERE d.usuario = c.usuario AND d.empresa = c.empresa;
        ASSERT FOUND, format('no result for %s / %s', c.usuario, c.empresa);
        ASSERT r.permissao = c.esperado,
            format('permissao_empresa(%s) for %s: %s, expected %s', c.empresa, c.usuario, r.permissao, c.esperado);
        ASSERT r.na_lista = (c.esperado = 1),
            format('empresas_permitidas for %s disagrees on company %s', c.usuario, c.empresa);
    END LOOP;
END
$$;

-- The current company: none at first, then whatever was set last, for the
-- rest of the session (across transactions).
SET SESSION AUTHORIZATION cq_qualidade;
CREATE TEMPORARY TABLE t_empresa (passo text, empresa integer);
INSERT INTO t_empresa VALUES ('inicio', pkg_norda.get_empresa());
CALL pkg_norda.set_empresa(12);
INSERT INTO t_empresa VALUES ('numero', pkg_norda.get_empresa());
CALL pkg_norda.set_empresa(CAST(3 AS double precision));
INSERT INTO t_empresa VALUES ('double precision', pkg_norda.get_empresa());
BEGIN;
CALL pkg_norda.set_empresa(2);
COMMIT;
INSERT INTO t_empresa VALUES ('depois da transacao', pkg_norda.get_empresa());
CALL pkg_norda.set_empresa(CAST(NULL AS numeric));
INSERT INTO t_empresa VALUES ('nulo', pkg_norda.get_empresa());

DO $$
DECLARE
    c  record;
    v  integer;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES ('inicio', NULL), ('numero', 12), ('double precision', 3),
                              ('depois da transacao', 2), ('nulo', NULL)) AS t (passo, esperado)
    LOOP
        SELECT e.empresa INTO v FROM t_empresa e WHERE e.passo = c.passo;
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('get_empresa after "%s": %s, expected %s', c.passo, v, c.esperado);
    END LOOP;
    ASSERT pg_typeof(pkg_norda.get_empresa()) = CAST('integer' AS regtype);
END
$$;
RESET SESSION AUTHORIZATION;
