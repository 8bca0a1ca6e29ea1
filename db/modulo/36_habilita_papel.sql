-- The application role gate.
--
-- Login users are INHERIT members of norda_user, so USER and session_user stay
-- the login name, but membership alone gives nothing: every table the role may
-- read carries a row-level policy that asks norda.papel_habilitado(), and the
-- role writes nothing itself (writes are security-definer routines that call
-- norda.exige_papel()). A session passes the gate by calling
-- norda.habilita_papel with the role's password; the gate is then recorded in
-- norda.sessao_habilitada, which only the owner can write, against the server
-- process and its start time, so that neither a setting made by hand nor a
-- later session that reuses the process id passes it.
--
-- The role password is a site secret: only its bcrypt hash is kept, set by
-- db/create from the environment.

CREATE TABLE norda.papel_senha (
    papel       varchar(63) NOT NULL,
    senha_hash  text        NOT NULL,
    CONSTRAINT pk_papel_senha PRIMARY KEY (papel)
);

COMMENT ON TABLE norda.papel_senha IS 'bcrypt hashes of application role passwords; readable by the owner only.';

-- Server processes whose session passed the gate.
CREATE TABLE norda.sessao_habilitada (
    pid             integer      NOT NULL,
    inicio_processo timestamptz  NOT NULL,
    usuario         name         NOT NULL,
    papel           varchar(63)  NOT NULL,
    habilitada_em   timestamptz  NOT NULL DEFAULT clock_timestamp(),
    CONSTRAINT pk_sessao_habilitada PRIMARY KEY (pid)
);

COMMENT ON TABLE norda.sessao_habilitada IS
    'Server processes whose session passed norda.habilita_papel; written by the owner only.';

-- Failed attempts must survive the error that reports them, which rolls back
-- everything the attempt wrote; sequences are not transactional. They count
-- the failures of the whole database since the last quiet period.
CREATE SEQUENCE norda.sq_papel_falhas MINVALUE 0 START 0;
CREATE SEQUENCE norda.sq_papel_ultima_falha MINVALUE 0 START 0;

-- Start time of this server process: with the pid it names one session.
CREATE FUNCTION norda.inicio_processo()
    RETURNS timestamptz
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    RETURN (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a);

-- True when this session passed the gate as its current session user.
-- Superusers pass without it, as they pass every policy. PL/pgSQL keeps its
-- plans for the session: the policies call this once per table and statement.
CREATE FUNCTION norda.papel_habilitado()
    RETURNS boolean
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    RETURN EXISTS (SELECT 1
                     FROM norda.sessao_habilitada s
                    WHERE s.pid = pg_backend_pid()
                      AND s.usuario = session_user
                      AND s.inicio_processo = (SELECT a.backend_start
                                                 FROM pg_stat_get_activity(pg_backend_pid()) a))
        OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user AND r.rolsuper);
END
$$;

COMMENT ON FUNCTION norda.papel_habilitado() IS
    'True when this session passed norda.habilita_papel (superusers always).';

-- Seconds a gate attempt waits given the recent failures: growing with them,
-- at most five. A quiet period of ten minutes forgets them.
CREATE FUNCTION norda.espera_tentativa_papel()
    RETURNS numeric
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_falhas bigint;
    v_ultima bigint;
BEGIN
    SELECT s.last_value INTO v_falhas FROM norda.sq_papel_falhas s;
    SELECT s.last_value INTO v_ultima FROM norda.sq_papel_ultima_falha s;
    IF extract(epoch FROM clock_timestamp()) - v_ultima > 600 THEN
        RETURN 0;
    END IF;
    RETURN least(0.25 * v_falhas, 5);
END
$$;

CREATE FUNCTION norda.habilita_papel(papel text, senha text)
    RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_papel  text := lower(habilita_papel.papel);
    v_hash   text;
    v_agora  bigint;
    v_falhas bigint;
BEGIN
    -- Waiting before the check, whatever its outcome, leaves a guesser
    -- nothing to learn from cutting an attempt short.
    PERFORM pg_sleep(norda.espera_tentativa_papel());

    SELECT p.senha_hash INTO v_hash FROM norda.papel_senha p WHERE p.papel = v_papel;

    -- One answer for every failure: an unknown role, a role without a
    -- password, a wrong password and a user outside the role look alike.
    IF v_hash IS NULL
       OR senha IS NULL
       OR public.crypt(senha, v_hash) <> v_hash
       OR NOT EXISTS (SELECT 1 FROM pg_roles r
                       WHERE r.rolname = v_papel AND pg_has_role(session_user, r.oid, 'MEMBER')) THEN
        v_agora := CAST(extract(epoch FROM clock_timestamp()) AS bigint);
        SELECT CASE WHEN v_agora - u.last_value > 600 THEN 0 ELSE f.last_value END INTO v_falhas
          FROM norda.sq_papel_falhas f, norda.sq_papel_ultima_falha u;
        PERFORM setval('norda.sq_papel_falhas', v_falhas + 1);
        PERFORM setval('norda.sq_papel_ultima_falha', v_agora);
        RAISE LOG 'habilita_papel: tentativa recusada (papel "%", usuário %, processo %, cliente %, aplicação "%", falhas recentes %)',
            habilita_papel.papel, session_user, pg_backend_pid(), COALESCE(host(inet_client_addr()), 'local'),
            current_setting('application_name'), v_falhas + 1;
        RAISE EXCEPTION 'Papel da aplicação ou senha inválidos.'
            USING ERRCODE = '28P01';
    END IF;

    -- Rows of ended processes (and an earlier session of this pid) go.
    DELETE FROM norda.sessao_habilitada s
     WHERE s.pid = pg_backend_pid()
        OR NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(s.pid) a);
    INSERT INTO norda.sessao_habilitada (pid, inicio_processo, usuario, papel)
    VALUES (pg_backend_pid(), norda.inicio_processo(), session_user, v_papel);
END
$$;

COMMENT ON FUNCTION norda.habilita_papel(text, text) IS
    'Checks the application role password and records this session as having passed the gate.';
