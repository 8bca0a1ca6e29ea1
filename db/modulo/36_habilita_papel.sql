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
--
-- Failed attempts are counted per login (the session user): each attempt of
-- a login waits longer the more it failed since its last success, one
-- attempt of a login runs at a time, and after ten failures in a row the
-- login is refused without a check until an administrator runs
-- norda.desbloqueia_login. Another login is never slowed by them.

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

-- Failed attempts must survive the error that reports them, which rolls back
-- everything the attempt wrote: they are kept in sequences, which are not
-- transactional. Each sequence is a slot holding one key (a login, or a
-- client address) as 40 bits of the key's hash and, in the low 8 bits, its
-- count of failures in a row. A key takes a free slot at its first attempt
-- and frees it again (count 0) at its next success. 64 slots: when every one
-- holds failures, the one with the fewest that is below the lock-out limit
-- is taken over.
DO $$
BEGIN
    FOR i IN 0 .. 63 LOOP
        EXECUTE format('CREATE SEQUENCE norda_tentativa.sq_vaga_%s MINVALUE 0 START 0',
                       lpad(CAST(i AS text), 2, '0'));
    END LOOP;
END
$$;

-- Failures in a row after which a login is locked out.
CREATE FUNCTION norda_tentativa.limite_falhas()
    RETURNS integer
    LANGUAGE sql IMMUTABLE
    RETURN 10;

-- A key's mark: 40 bits of its hash, never 0 (the mark of an unused slot).
CREATE FUNCTION norda_tentativa.marca(p_chave text)
    RETURNS bigint
    LANGUAGE sql IMMUTABLE STRICT
    RETURN greatest(hashtextextended(p_chave, 0) & 1099511627775, 1);

-- Every slot, in the order a key probes them (from its home slot on), with
-- the mark and the count it holds.
CREATE FUNCTION norda_tentativa.vagas(p_marca bigint)
    RETURNS TABLE (ordem integer, vaga regclass, marca bigint, falhas integer)
    LANGUAGE sql STABLE STRICT
    SET search_path = pg_catalog, pg_temp
BEGIN ATOMIC
    SELECT o.n,
           v.vaga,
           COALESCE(pg_sequence_last_value(v.vaga), 0) >> 8,
           CAST(COALESCE(pg_sequence_last_value(v.vaga), 0) & 255 AS integer)
      FROM generate_series(0, 63) AS o (n)
     CROSS JOIN LATERAL (SELECT CAST(format('norda_tentativa.sq_vaga_%s',
                                            lpad(CAST((p_marca + o.n) % 64 AS text), 2, '0')) AS regclass) AS vaga) v
     ORDER BY o.n;
END;

-- Failures in a row of a key (0 when it holds no slot, or for a null key).
CREATE FUNCTION norda_tentativa.falhas(p_chave text)
    RETURNS integer
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    RETURN COALESCE((SELECT v.falhas
                       FROM norda_tentativa.vagas(norda_tentativa.marca(p_chave)) v
                      WHERE v.marca = norda_tentativa.marca(p_chave)
                      ORDER BY v.ordem
                      LIMIT 1), 0);

-- Counts one more failure of a key, or clears its count (p_zera); returns the
-- new count. Writers take turns under a session lock held only for the read
-- and the write: a transaction lock would last through the caller's password
-- check and make every login's attempt wait for it.
CREATE FUNCTION norda_tentativa.registra(p_chave text, p_zera boolean)
    RETURNS integer
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_trava  constant bigint := 7312041501;
    v_marca  bigint := norda_tentativa.marca(p_chave);
    v_vaga   regclass;
    v_falhas integer;
BEGIN
    PERFORM pg_advisory_lock(v_trava);
    BEGIN
        SELECT v.vaga, v.falhas INTO v_vaga, v_falhas
          FROM norda_tentativa.vagas(v_marca) v
         WHERE v.marca = v_marca
         ORDER BY v.ordem
         LIMIT 1;
        IF v_vaga IS NULL AND NOT p_zera THEN
            SELECT v.vaga, 0 INTO v_vaga, v_falhas
              FROM norda_tentativa.vagas(v_marca) v
             WHERE v.falhas < norda_tentativa.limite_falhas()
             ORDER BY v.falhas, v.ordem
             LIMIT 1;
        END IF;
        IF v_vaga IS NOT NULL THEN
            v_falhas := CASE WHEN p_zera THEN 0 ELSE least(v_falhas + 1, 255) END;
            PERFORM setval(v_vaga, v_marca * 256 + v_falhas);
        END IF;
    EXCEPTION
        WHEN OTHERS OR query_canceled THEN
            PERFORM pg_advisory_unlock(v_trava);
            RAISE;
    END;
    PERFORM pg_advisory_unlock(v_trava);
    RETURN COALESCE(v_falhas, 0);
END
$$;

-- Seconds an attempt waits before its check: 0.25 per failure in a row of
-- the login, at most 5. A client address that failed more than three
-- lock-outs' worth in a row (many logins from one place) slows its attempts
-- the same way; users behind one address share it only that far.
CREATE FUNCTION norda_tentativa.espera(p_usuario text, p_cliente text)
    RETURNS numeric
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    RETURN least(0.25 * greatest(norda_tentativa.falhas(p_usuario),
                                 norda_tentativa.falhas(p_cliente) - 3 * norda_tentativa.limite_falhas()),
                 5);

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA norda_tentativa FROM PUBLIC;

-- The wait the next attempt of this session's login would take (none for a
-- locked-out login, which is refused at once).
CREATE FUNCTION norda.espera_tentativa_papel()
    RETURNS numeric
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    RETURN CASE
               WHEN norda_tentativa.falhas('u:' || session_user) >= norda_tentativa.limite_falhas() THEN 0
               ELSE norda_tentativa.espera('u:' || session_user, 'c:' || host(inet_client_addr()))
           END;

COMMENT ON FUNCTION norda.espera_tentativa_papel() IS
    'Seconds the next role gate attempt of this session''s login waits before its check.';

CREATE FUNCTION norda.habilita_papel(papel text, senha text)
    RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_papel   text := lower(habilita_papel.papel);
    v_usuario text := 'u:' || session_user;
    -- Null for a local connection, which has no address.
    v_cliente text := 'c:' || host(inet_client_addr());
    v_hash    text;
    v_falhas  integer;
BEGIN
    -- One attempt of a login at a time: guesses sent in parallel queue here
    -- and each waits its own turn's delay.
    PERFORM pg_advisory_xact_lock(hashtextextended('norda.habilita_papel ' || session_user, 0));

    v_falhas := norda_tentativa.falhas(v_usuario);
    IF v_falhas >= norda_tentativa.limite_falhas() THEN
        RAISE LOG 'habilita_papel: usuário bloqueado recusado (usuário %, processo %, cliente %, aplicação "%", falhas seguidas %)',
            session_user, pg_backend_pid(), COALESCE(host(inet_client_addr()), 'local'),
            current_setting('application_name'), v_falhas;
        RAISE EXCEPTION 'Acesso bloqueado: o usuário % errou % vezes seguidas a senha do papel da aplicação. Peça ao administrador do sistema que libere o acesso.',
            session_user, v_falhas
            USING ERRCODE = '28000';
    END IF;

    -- Waiting before the check, whatever its outcome, leaves a guesser
    -- nothing to learn from cutting an attempt short.
    PERFORM pg_sleep(norda_tentativa.espera(v_usuario, v_cliente));

    -- Counted before the check, so that neither the error reporting a
    -- failure nor a connection dropped halfway undoes it; a success clears it.
    v_falhas := norda_tentativa.registra(v_usuario, false);
    IF v_cliente IS NOT NULL THEN
        PERFORM norda_tentativa.registra(v_cliente, false);
    END IF;

    SELECT p.senha_hash INTO v_hash FROM norda.papel_senha p WHERE p.papel = v_papel;

    -- One answer for every failure: an unknown role, a role without a
    -- password, a wrong password and a user outside the role look alike.
    IF v_hash IS NULL
       OR senha IS NULL
       OR public.crypt(senha, v_hash) <> v_hash
       OR NOT EXISTS (SELECT 1 FROM pg_roles r
                       WHERE r.rolname = v_papel AND pg_has_role(session_user, r.oid, 'MEMBER')) THEN
        RAISE LOG 'habilita_papel: tentativa recusada (papel "%", usuário %, processo %, cliente %, aplicação "%", falhas seguidas %)',
            habilita_papel.papel, session_user, pg_backend_pid(), COALESCE(host(inet_client_addr()), 'local'),
            current_setting('application_name'), v_falhas;
        RAISE EXCEPTION 'Papel da aplicação ou senha inválidos.'
            USING ERRCODE = '28P01';
    END IF;

    PERFORM norda_tentativa.registra(v_usuario, true);
    IF v_cliente IS NOT NULL THEN
        PERFORM norda_tentativa.registra(v_cliente, true);
    END IF;

    -- Rows of ended processes (and an earlier session of this pid) go; rows
    -- another session is removing right now are left to it, not waited for.
    DELETE FROM norda.sessao_habilitada s
     WHERE s.ctid = ANY (ARRAY(SELECT x.ctid
                                 FROM norda.sessao_habilitada x
                                WHERE x.pid = pg_backend_pid()
                                   OR NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(x.pid) a)
                                  FOR UPDATE SKIP LOCKED));
    INSERT INTO norda.sessao_habilitada (pid, inicio_processo, usuario, papel)
    VALUES (pg_backend_pid(), norda.inicio_processo(), session_user, v_papel)
    ON CONFLICT (pid) DO UPDATE
       SET inicio_processo = EXCLUDED.inicio_processo,
           usuario = EXCLUDED.usuario,
           papel = EXCLUDED.papel,
           habilitada_em = EXCLUDED.habilitada_em;
END
$$;

COMMENT ON FUNCTION norda.habilita_papel(text, text) IS
    'Checks the application role password and records this session as having passed the gate.';

-- Administration (the owner and superusers; granted to nobody): the logins
-- locked out, and lifting a lock-out.
CREATE FUNCTION norda.logins_bloqueados()
    RETURNS TABLE (usuario name, falhas integer)
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
BEGIN ATOMIC
    SELECT r.rolname, norda_tentativa.falhas('u:' || r.rolname)
      FROM pg_roles r
     WHERE norda_tentativa.falhas('u:' || r.rolname) >= norda_tentativa.limite_falhas()
     ORDER BY r.rolname;
END;

COMMENT ON FUNCTION norda.logins_bloqueados() IS
    'Logins refused at the role gate until an administrator runs norda.desbloqueia_login.';

CREATE FUNCTION norda.desbloqueia_login(p_usuario text)
    RETURNS integer
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_falhas integer := norda_tentativa.falhas('u:' || p_usuario);
BEGIN
    PERFORM norda_tentativa.registra('u:' || p_usuario, true);
    RAISE LOG 'habilita_papel: usuário % liberado por % (falhas seguidas esquecidas %)', p_usuario, session_user, v_falhas;
    RETURN v_falhas;
END
$$;

COMMENT ON FUNCTION norda.desbloqueia_login(text) IS
    'Forgets a login''s failed role gate attempts, lifting its lock-out; returns how many there were.';

REVOKE ALL ON FUNCTION norda.logins_bloqueados(), norda.desbloqueia_login(text) FROM PUBLIC;
