-- Stations never wait on each other through the clean-up of ended sessions:
-- while one station's transaction holds rows it is removing (an ended
-- session's keys, or its passed gate), a new station's first key and its
-- role gate go through. Real sessions (dblink); the new station runs with a
-- short lock_timeout, so a wait fails it instead of hanging.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

\ir apoio/sessoes.psql

-- Ends a session and returns once its server process is gone.
CREATE FUNCTION pg_temp.encerra(p_nome text, p_pid integer)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM dblink_disconnect(p_nome);
    FOR i IN 1 .. 800 LOOP
        -- The activity view is read once per transaction unless told again.
        PERFORM pg_stat_clear_snapshot();
        IF NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = p_pid) THEN
            RETURN;
        END IF;
        PERFORM pg_sleep(0.025);
    END LOOP;
    RAISE EXCEPTION 'session % did not end', p_nome;
END
$$;

DO $$
DECLARE
    pid_x  integer;
    pid_y  integer;
    v      text;
BEGIN
    -- Station X leaves keys and session values behind and ends.
    pid_x := pg_temp.abre('x', 'cq_qualidade', true);
    ASSERT pg_temp.executa('x', 'INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 1); '
                                'INSERT INTO norda.norda_session (name, c_value) VALUES (''*BDE*X'', ''x'')') IS NULL;
    PERFORM pg_temp.encerra('x', pid_x);

    -- Station A's first key removes them inside a transaction it keeps open.
    PERFORM pg_temp.abre('a', 'cq_supervisor', true);
    ASSERT pg_temp.executa('a', 'BEGIN; INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 2)') IS NULL;
    ASSERT (SELECT count(*) FROM norda_sessao.clausula_in
             WHERE split_part(sessao, ':', 1) = CAST(pid_x AS text)) = 1, 'X''s keys are still there until A commits';

    -- Station B, new, keys its labels and publishes its values meanwhile.
    PERFORM pg_temp.abre('b', 'cq_qualidade', true);
    v := pg_temp.executa('b', 'SET lock_timeout = ''200ms''; '
                              'INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 3); '
                              'INSERT INTO norda.norda_session (name, c_value) VALUES (''*BDE*B'', ''b'')');
    ASSERT v IS NULL, format('a new station waited for another one''s clean-up: %s', v);

    ASSERT pg_temp.executa('a', 'COMMIT') IS NULL;
    ASSERT NOT EXISTS (SELECT 1 FROM norda_sessao.clausula_in WHERE split_part(sessao, ':', 1) = CAST(pid_x AS text));
    ASSERT NOT EXISTS (SELECT 1 FROM norda_sessao.norda_session WHERE split_part(sessao, ':', 1) = CAST(pid_x AS text));

    -- Station Y passes the gate and ends; A passes it again in a transaction
    -- it keeps open (removing Y's record); station C passes it meanwhile.
    pid_y := pg_temp.abre('y', 'cq_qualidade', true);
    PERFORM pg_temp.encerra('y', pid_y);
    ASSERT pg_temp.executa('a', format('BEGIN; SELECT norda.habilita_papel(%L, %L)', 'norda_user',
                                       current_setting('teste.senha'))) IS NULL;
    PERFORM dblink_connect('c', format('host=%s port=%s dbname=%s user=cq_qualidade',
                                       split_part(current_setting('unix_socket_directories'), ',', 1),
                                       current_setting('port'), current_database()));
    v := pg_temp.executa('c', format('SET lock_timeout = ''200ms''; SELECT norda.habilita_papel(%L, %L)',
                                     'norda_user', current_setting('teste.senha')));
    ASSERT v IS NULL, format('a station''s gate waited for another one''s: %s', v);
    ASSERT pg_temp.executa('a', 'COMMIT') IS NULL;
    ASSERT NOT EXISTS (SELECT 1 FROM norda.sessao_habilitada WHERE pid = pid_y);

    PERFORM dblink_disconnect('a');
    PERFORM dblink_disconnect('b');
    PERFORM dblink_disconnect('c');
END
$$;
