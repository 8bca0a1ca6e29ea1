-- Session-private rows.
--
-- Some ERP tables are per database session: the key table, the session
-- values the host publishes and the accounting inconsistencies. Their rows
-- live in norda_sessao tables with a hidden SESSAO column and are reached
-- through views that show only the current session's rows. Sessions never see
-- each other's rows, and a new session never sees rows an ended one left,
-- even when it gets the same backend pid.
--
-- The session token is "<pid>:<random uuid>", made on first use and cached in
-- the custom setting norda.sessao. A RESET ALL or DISCARD ALL starts a new
-- token, as a pooled connection handed to someone else should.

CREATE FUNCTION norda.sessao_atual()
    RETURNS text
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_token text := current_setting('norda.sessao', true);
BEGIN
    -- A cached value must carry this backend's pid; anything else (an empty
    -- reset value, a token typed by hand) is replaced by a fresh one.
    IF v_token IS NULL OR split_part(v_token, ':', 1) <> CAST(pg_backend_pid() AS text) THEN
        v_token := pg_backend_pid() || ':' || gen_random_uuid();
        PERFORM set_config('norda.sessao', v_token, false);
    END IF;
    RETURN v_token;
END
$$;

COMMENT ON FUNCTION norda.sessao_atual() IS
    'Token of the current database session for session-private rows.';

-- Start time of this server process: with the pid it names one session.
CREATE FUNCTION norda.inicio_processo()
    RETURNS timestamptz
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp
    RETURN (SELECT a.backend_start FROM pg_stat_get_activity(pg_backend_pid()) a);

-- Removes the rows of ended sessions from every session-private table: rows
-- whose pid is no longer a server process, and rows of this pid made under an
-- older token (an ended session whose pid was reused). Security definer: the
-- caller cannot see those rows.
--
-- Rows another transaction has locked (another session cleaning up the same
-- ended session, not yet committed) are skipped, never waited for: a station
-- must not wait on another station's clean-up. Whatever is skipped is gone
-- when that transaction commits, or is removed by a later clean-up.
CREATE FUNCTION norda.limpa_sessoes_encerradas()
    RETURNS bigint
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_token  text := norda.sessao_atual();
    v_pid    text := CAST(pg_backend_pid() AS text);
    v_vivos  text[];
    v_total  bigint := 0;
    v_n      bigint;
    v_tabela regclass;
BEGIN
    SELECT array_agg(CAST(a.pid AS text)) INTO v_vivos FROM pg_stat_activity a;

    FOREACH v_tabela IN ARRAY CAST(ARRAY['norda_sessao.clausula_in',
                                         'norda_sessao.norda_session',
                                         'norda_sessao.inconsistencia_contabilizacao',
                                         'norda_sessao.empresa_sessao'] AS regclass[])
    LOOP
        EXECUTE format('DELETE FROM %1$s t
                         WHERE t.ctid = ANY (ARRAY(SELECT x.ctid
                                                     FROM %1$s x
                                                    WHERE NOT (split_part(x.sessao, '':'', 1) = ANY ($1))
                                                       OR (split_part(x.sessao, '':'', 1) = $2 AND x.sessao <> $3)
                                                      FOR UPDATE SKIP LOCKED))', v_tabela)
          USING v_vivos, v_pid, v_token;
        GET DIAGNOSTICS v_n = ROW_COUNT;
        v_total := v_total + v_n;
    END LOOP;

    PERFORM set_config('norda.sessao_limpa', v_token, false);
    RETURN v_total;
END
$$;

COMMENT ON FUNCTION norda.limpa_sessoes_encerradas() IS
    'Deletes session-private rows of ended sessions; returns how many.';

-- Runs the clean-up before the first write of each session, so the tables
-- stay small without a scheduled job.
CREATE FUNCTION norda.tg_limpa_sessoes_encerradas()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF current_setting('norda.sessao_limpa', true) IS DISTINCT FROM norda.sessao_atual() THEN
        PERFORM norda.limpa_sessoes_encerradas();
    END IF;
    RETURN NULL;
END
$$;
