-- Application roles and the extensions the stand-in needs.
-- Roles are cluster-wide: a second database in the same cluster finds them
-- already there, so every CREATE ROLE is guarded.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'norda_user') THEN
        CREATE ROLE norda_user NOLOGIN;
    END IF;
END
$$;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'norda_supervisor') THEN
        CREATE ROLE norda_supervisor NOLOGIN;
    END IF;
END
$$;

COMMENT ON ROLE norda_user IS
    'Privileges of the quality-control module; login users are INHERIT members of it.';
COMMENT ON ROLE norda_supervisor IS
    'Supervisors'' rights beyond norda_user (correcting a block''s sector and reason); its members are also members of norda_user.';

-- crypt() for the application role password check.
CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;
