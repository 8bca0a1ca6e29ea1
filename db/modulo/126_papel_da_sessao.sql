-- The role gate belongs to the database session, not to the server process.
--
-- A pooler in session mode hands a used server connection to its next client
-- after its reset query: bound to the process, the gate passed for one client
-- stayed open for the next. A passed gate is now recorded against the session
-- token (norda.sessao_atual(), renewed by RESET ALL and DISCARD ALL) and a
-- mark: a number of a sequence only the owner draws, drawn by this session,
-- which the session knows as the sequence's currval. A token can be typed by
-- hand (it is a setting); a currval cannot, and DISCARD ALL forgets it, so a
-- client that learned the previous client's token still passes nothing.
-- Records made before this change name no session and are removed: sessions
-- logged in during the upgrade pass the gate again.

DELETE FROM norda.sessao_habilitada;

ALTER TABLE norda.sessao_habilitada
    ADD COLUMN sessao text   NOT NULL,
    ADD COLUMN marca  bigint NOT NULL;

COMMENT ON TABLE norda.sessao_habilitada IS
    'Sessions (token and mark) that passed norda.habilita_papel; written by the owner only.';

CREATE SEQUENCE norda.sq_sessao_habilitada;

COMMENT ON SEQUENCE norda.sq_sessao_habilitada IS
    'Marks of the sessions that passed the role gate; drawn by norda.habilita_papel only.';

REVOKE ALL ON SEQUENCE norda.sq_sessao_habilitada FROM PUBLIC;

-- This session's mark: the last number it drew from the gate's sequence;
-- null when it drew none since it began or since DISCARD ALL.
CREATE FUNCTION norda.marca_sessao()
    RETURNS bigint
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    RETURN currval('norda.sq_sessao_habilitada');
EXCEPTION
    WHEN object_not_in_prerequisite_state THEN
        RETURN NULL;
END
$$;

COMMENT ON FUNCTION norda.marca_sessao() IS
    'The role gate mark this session drew (currval), null when none.';

REVOKE ALL ON FUNCTION norda.marca_sessao() FROM PUBLIC;

-- True when this session passed the gate as its current session user, or
-- holds a valid standby pass. Superusers pass without it, as they pass every
-- policy. PL/pgSQL keeps its plans for the session: the policies call this
-- once per table and statement.
CREATE OR REPLACE FUNCTION norda.papel_habilitado()
    RETURNS boolean
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_marca bigint;
BEGIN
    SELECT s.marca INTO v_marca
      FROM norda.sessao_habilitada s
     WHERE s.pid = pg_backend_pid()
       AND s.sessao = norda.sessao_atual()
       AND s.usuario = session_user
       AND s.inicio_processo = (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a);
    -- The mark is read only for a matching record (reading it costs a
    -- subtransaction); a session without one must get false, never null,
    -- which a caller's NOT would turn into a pass.
    RETURN (v_marca IS NOT NULL AND COALESCE(v_marca = norda.marca_sessao(), false))
        OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user AND r.rolsuper)
        OR norda.empresa_passe_replica() IS NOT NULL;
END
$$;

COMMENT ON FUNCTION norda.papel_habilitado() IS
    'True when this session passed norda.habilita_papel (superusers always).';

CREATE OR REPLACE FUNCTION norda.habilita_papel(papel text, senha text)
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
    -- A session keeps the mark it drew: a later pass rolled back then leaves
    -- the earlier record, which still matches it.
    INSERT INTO norda.sessao_habilitada (pid, inicio_processo, usuario, papel, sessao, marca)
    VALUES (pg_backend_pid(), norda.inicio_processo(), session_user, v_papel, norda.sessao_atual(),
            COALESCE(norda.marca_sessao(), nextval('norda.sq_sessao_habilitada')))
    ON CONFLICT (pid) DO UPDATE
       SET inicio_processo = EXCLUDED.inicio_processo,
           usuario = EXCLUDED.usuario,
           papel = EXCLUDED.papel,
           sessao = EXCLUDED.sessao,
           marca = EXCLUDED.marca,
           habilitada_em = EXCLUDED.habilitada_em;
END
$$;

COMMENT ON FUNCTION norda.habilita_papel(text, text) IS
    'Checks the application role password and records this session as having passed the gate.';
