-- Reading on a streaming replica (a hot standby).
--
-- A standby is read-only: its sessions cannot record the role gate
-- (norda.sessao_habilitada) nor the session's company (empresa_sessao), nor
-- count failed gate attempts. Instead a session on the primary that passed
-- the gate and set its company issues a pass for one standby session of the
-- same login: an HMAC, under a key only the owner reads, of the login, the
-- standby's server process and its start time, and the company. The standby
-- session keeps the pass in the setting norda.passe_replica; the gate and
-- the company are checked against it on every use, so a pass typed by hand,
-- copied to another session or issued for another login is worth nothing.
-- The key replicates with the rest of the database.

CREATE TABLE norda.chave_passe_replica (
    chave bytea NOT NULL
);

COMMENT ON TABLE norda.chave_passe_replica IS
    'Key of the replica passes (norda.emite_passe_replica); readable by the owner only.';

INSERT INTO norda.chave_passe_replica (chave) VALUES (public.gen_random_bytes(32));

-- The start time of this server process as the pass signs it: seconds since
-- the epoch, as text, so that no session setting changes it.
CREATE FUNCTION norda.inicio_processo_passe()
    RETURNS text
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    RETURN CAST(EXTRACT(epoch FROM norda.inicio_processo()) AS text);

CREATE FUNCTION norda.assinatura_passe_replica(p_usuario name, p_pid integer, p_inicio text,
                                               p_empresa integer)
    RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    RETURN encode(public.hmac(convert_to(concat_ws('|', p_usuario, p_pid, p_inicio, p_empresa), 'UTF8'),
                              (SELECT c.chave FROM norda.chave_passe_replica c LIMIT 1), 'sha256'),
                  'hex');

-- The company of this session's valid pass; null without one, and on a
-- server that is not in recovery.
CREATE FUNCTION norda.empresa_passe_replica()
    RETURNS integer
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_passe   text := current_setting('norda.passe_replica', true);
    v_empresa integer;
BEGIN
    -- Only a standby's sessions take a pass: on the primary a session passes
    -- the gate itself.
    IF NOT pg_is_in_recovery() OR v_passe IS NULL OR v_passe !~ '^[0-9]{1,9}:[0-9a-f]{64}$' THEN
        RETURN NULL;
    END IF;
    v_empresa := CAST(split_part(v_passe, ':', 1) AS integer);
    IF split_part(v_passe, ':', 2) = norda.assinatura_passe_replica(session_user, pg_backend_pid(),
                                                                     norda.inicio_processo_passe(),
                                                                     v_empresa) THEN
        RETURN v_empresa;
    END IF;
    RETURN NULL;
END
$$;

-- On the primary: a pass for the standby session (process and start time as
-- norda.inicio_processo_passe() gives them there) of this session's login,
-- for this session's company. Only a session that passed the gate and set a
-- company gets one.
CREATE FUNCTION norda.emite_passe_replica(p_pid integer, p_inicio text)
    RETURNS text
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_empresa integer := pkg_norda.get_empresa();
BEGIN
    PERFORM norda.exige_papel();
    IF v_empresa IS NULL THEN
        RAISE EXCEPTION 'Sessão sem empresa definida.' USING ERRCODE = '42501';
    END IF;
    RETURN v_empresa || ':' || norda.assinatura_passe_replica(session_user, p_pid, p_inicio, v_empresa);
END
$$;

COMMENT ON FUNCTION norda.emite_passe_replica(integer, text) IS
    'A pass that lets one standby session of this login read as this session does (gate and company).';

-- On the standby: takes the pass for the rest of the session; refuses one
-- that is not this session's.
CREATE FUNCTION norda.habilita_replica(p_passe text)
    RETURNS void
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM set_config('norda.passe_replica', p_passe, false);
    IF norda.empresa_passe_replica() IS NULL THEN
        PERFORM set_config('norda.passe_replica', '', false);
        RAISE EXCEPTION 'Passe de leitura da réplica inválido para esta sessão.'
            USING ERRCODE = '28000';
    END IF;
END
$$;

COMMENT ON FUNCTION norda.habilita_replica(text) IS
    'Passes the role gate on a standby session with a pass from norda.emite_passe_replica.';

-- The gate and the company answer a valid pass as well.
CREATE OR REPLACE FUNCTION norda.papel_habilitado()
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
        OR EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user AND r.rolsuper)
        OR norda.empresa_passe_replica() IS NOT NULL;
END
$$;

CREATE OR REPLACE FUNCTION pkg_norda.get_empresa()
    RETURNS integer
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    RETURN COALESCE((SELECT e.codigo_empresa
                       FROM norda_sessao.empresa_sessao e
                      WHERE e.sessao = norda.sessao_atual()
                        AND e.usuario = session_user
                        AND e.inicio_processo = norda.inicio_processo()),
                    norda.empresa_passe_replica());

REVOKE ALL ON TABLE norda.chave_passe_replica FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION norda.inicio_processo_passe(),
                           norda.assinatura_passe_replica(name, integer, text, integer),
                           norda.empresa_passe_replica(),
                           norda.emite_passe_replica(integer, text),
                           norda.habilita_replica(text)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda.inicio_processo_passe(),
                          norda.empresa_passe_replica(),
                          norda.emite_passe_replica(integer, text),
                          norda.habilita_replica(text)
    TO norda_user;
