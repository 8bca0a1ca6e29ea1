-- The role gate belongs to the database session, not to the server process:
-- a pooler hands a used server connection to its next client after DISCARD
-- ALL (or RESET ALL), and that client must pass the gate itself. Nor does a
-- token typed by hand pass a gate its session did not pass, and no relation
-- a plant user reads shows another session's token. Real sessions (dblink).
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

\ir apoio/sessoes.psql

CREATE FUNCTION pg_temp.valor(p_nome text, p_sql text)
    RETURNS text
    LANGUAGE sql
    RETURN (SELECT t.v FROM dblink(p_nome, p_sql) AS t (v text));

-- What a session sees of the gate: whether it passes, the labels it reads
-- and the SQLSTATE of a write routine's gate check.
CREATE FUNCTION pg_temp.portao(p_nome text)
    RETURNS text
    LANGUAGE sql
    RETURN concat_ws(' ',
                     pg_temp.valor(p_nome, 'SELECT norda.papel_habilitado()'),
                     pg_temp.valor(p_nome, 'SELECT count(*) > 0 FROM norda_pcp.lote_entrada'),
                     COALESCE(left(pg_temp.executa(p_nome, 'SELECT norda.exige_papel()'), 5), 'ok'));

DO $$
DECLARE
    c        record;
    v_pid    integer;
    v_token  text;
BEGIN
    v_pid := pg_temp.abre('a', 'cq_qualidade', false);
    FOR c IN
        SELECT * FROM (VALUES
            ('DISCARD ALL', 'DISCARD ALL', false),
            ('RESET ALL',   'RESET ALL',   false),
            -- The next client takes over the earlier one's token by hand.
            ('DISCARD ALL, then the earlier token typed by hand', 'DISCARD ALL', true)
        ) AS t (caso, reinicio, token_a_mao)
    LOOP
        ASSERT pg_temp.executa('a', format('SELECT norda.habilita_papel(%L, %L)', 'norda_user',
                                           current_setting('teste.senha'))) IS NULL;
        ASSERT pg_temp.portao('a') = 't t ok', format('%s: the gate did not open', c.caso);
        v_token := pg_temp.valor('a', 'SELECT norda.sessao_atual()');

        ASSERT pg_temp.executa('a', c.reinicio) IS NULL;
        IF c.token_a_mao THEN
            ASSERT pg_temp.executa('a', format('SELECT set_config(''norda.sessao'', %L, false)', v_token)) IS NULL;
            ASSERT pg_temp.valor('a', 'SELECT norda.sessao_atual()') = v_token;
        END IF;
        ASSERT pg_temp.valor('a', 'SELECT pg_backend_pid()') = CAST(v_pid AS text);
        ASSERT pg_temp.portao('a') = 'f f 42501',
            format('%s: the next client of the server process sees "%s"', c.caso, pg_temp.portao('a'));
    END LOOP;

    -- A session that never passed the gate takes a gated session's token of
    -- its own process: only a pooled connection's next client could.
    ASSERT pg_temp.executa('a', format('SELECT norda.habilita_papel(%L, %L)', 'norda_user',
                                       current_setting('teste.senha'))) IS NULL;
    v_token := pg_temp.valor('a', 'SELECT norda.sessao_atual()');
    PERFORM dblink_disconnect('a');
    PERFORM pg_temp.abre('b', 'cq_qualidade', false);
    ASSERT pg_temp.executa('b', format('SELECT set_config(''norda.sessao'', %L, false)', v_token)) IS NULL;
    ASSERT pg_temp.portao('b') = 'f f 42501', 'a token of another session passed its gate';
    PERFORM dblink_disconnect('b');
END
$$;

-- No relation a gated plant user may read shows another live session's
-- token (nor its random part alone), not even one of the same login: the
-- token is the session's secret. The reader takes it from a setting, so that
-- its own statement (in the activity view) does not show it.
DO $$
DECLARE
    r          record;
    v_segredo  text;
    v_achados  text[] := '{}';
BEGIN
    PERFORM pg_temp.abre('dono', 'cq_qualidade', true);
    ASSERT pg_temp.executa('dono', 'CALL pkg_norda.set_empresa(1); '
                                   'INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 1); '
                                   'INSERT INTO norda.norda_session (name, c_value) VALUES (''*BDE*X'', ''x'')') IS NULL;
    v_segredo := split_part(pg_temp.valor('dono', 'SELECT norda.sessao_atual()'), ':', 2);
    ASSERT EXISTS (SELECT 1 FROM norda.sessao_habilitada s WHERE strpos(CAST(s AS text), v_segredo) > 0),
        'the gate record must hold the session''s token';

    PERFORM pg_temp.abre('leitor', 'cq_qualidade', true);
    ASSERT pg_temp.executa('leitor', 'CALL pkg_norda.set_empresa(1)') IS NULL;
    ASSERT pg_temp.executa('leitor', format('SELECT set_config(''teste.segredo'', %L, false)', v_segredo)) IS NULL;
    FOR r IN
        SELECT CAST(c.oid AS regclass) AS relacao
          FROM pg_class c
         WHERE c.relkind IN ('r', 'p', 'v', 'm')
           AND has_table_privilege('cq_qualidade', c.oid, 'SELECT')
         ORDER BY 1
    LOOP
        IF pg_temp.valor('leitor', format('SELECT count(*) FROM %s x '
                                          'WHERE strpos(CAST(x AS text), current_setting(''teste.segredo'')) > 0',
                                          r.relacao)) <> '0' THEN
            v_achados := v_achados || CAST(r.relacao AS text);
        END IF;
    END LOOP;
    ASSERT v_achados = '{}', format('another session''s token is readable in %s', v_achados);
    PERFORM dblink_disconnect('leitor');
    PERFORM dblink_disconnect('dono');
END
$$;
