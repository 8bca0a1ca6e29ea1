-- The role gate against guessing, with real sessions of the plant users
-- (dblink): failures slow and finally lock out their own login only, one
-- login's attempts run one at a time, and an administrator lifts a
-- lock-out. Waits are seen in the server's own activity, never timed.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

\ir apoio/sessoes.psql

-- A gate attempt's statement: the right password or a wrong one.
CREATE FUNCTION pg_temp.tentativa(p_certa boolean)
    RETURNS text
    LANGUAGE sql
    RETURN format('SELECT norda.habilita_papel(%L, %L)', 'norda_user',
                  CASE WHEN p_certa THEN current_setting('teste.senha') ELSE 'SENHA-ERRADA' END);

CREATE FUNCTION pg_temp.valor(p_nome text, p_sql text)
    RETURNS text
    LANGUAGE sql
    RETURN (SELECT t.v FROM dblink(p_nome, p_sql) AS t (v text));

-- Watches a session's command until it ends: whether the server ever showed
-- it sleeping (pg_sleep) or waiting for an advisory lock.
CREATE FUNCTION pg_temp.observa(p_nome text, p_pid integer)
    RETURNS text
    LANGUAGE plpgsql
AS $$
DECLARE
    v_visto text := '';
BEGIN
    FOR i IN 1 .. 2000 LOOP
        -- The activity view is read once per transaction unless told again.
        PERFORM pg_stat_clear_snapshot();
        IF EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = p_pid AND a.wait_event = 'PgSleep')
           AND v_visto NOT LIKE '%sono%' THEN
            v_visto := v_visto || ' sono';
        END IF;
        IF EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = p_pid AND l.locktype = 'advisory' AND NOT l.granted)
           AND v_visto NOT LIKE '%trava%' THEN
            v_visto := v_visto || ' trava';
        END IF;
        IF dblink_is_busy(p_nome) = 0 THEN
            RETURN btrim(v_visto);
        END IF;
        PERFORM pg_sleep(0.01);
    END LOOP;
    RAISE EXCEPTION 'session % did not finish', p_nome;
END
$$;

-- Waits until a session waits for an advisory lock.
CREATE FUNCTION pg_temp.espera_trava(p_pid integer)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    FOR i IN 1 .. 800 LOOP
        IF EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = p_pid AND l.locktype = 'advisory' AND NOT l.granted) THEN
            RETURN;
        END IF;
        PERFORM pg_sleep(0.025);
    END LOOP;
    RAISE EXCEPTION 'session % never waited for the login''s turn', p_pid;
END
$$;

CREATE TEMPORARY TABLE t_sessao (nome text PRIMARY KEY, pid integer);
INSERT INTO t_sessao VALUES ('qualidade', pg_temp.abre('qualidade', 'cq_qualidade', false)),
                            ('qualidade2', pg_temp.abre('qualidade2', 'cq_qualidade', false)),
                            ('supervisor', pg_temp.abre('supervisor', 'cq_supervisor', false));

DO $$
DECLARE
    pid_q   integer := (SELECT pid FROM t_sessao WHERE nome = 'qualidade');
    pid_q2  integer := (SELECT pid FROM t_sessao WHERE nome = 'qualidade2');
    pid_s   integer := (SELECT pid FROM t_sessao WHERE nome = 'supervisor');
    v       text;
BEGIN
    -- Failures count even when the caller rolls its transaction back.
    FOR i IN 1 .. 3 LOOP
        v := pg_temp.executa('qualidade', pg_temp.tentativa(false));
        ASSERT v = '28P01: Papel da aplicação ou senha inválidos.', v;
    END LOOP;
    PERFORM pg_temp.executa('qualidade', 'BEGIN');
    v := pg_temp.executa('qualidade', pg_temp.tentativa(false));
    ASSERT v LIKE '28P01:%', v;
    PERFORM pg_temp.executa('qualidade', 'ROLLBACK');
    ASSERT pg_temp.valor('qualidade', 'SELECT norda.espera_tentativa_papel()') = '1.00',
        pg_temp.valor('qualidade', 'SELECT norda.espera_tentativa_papel()');

    -- Another login is not slowed by them: no wait, no sleep.
    ASSERT pg_temp.valor('supervisor', 'SELECT norda.espera_tentativa_papel()') = '0.00';
    PERFORM dblink_send_query('supervisor', pg_temp.tentativa(true));
    v := pg_temp.observa('supervisor', pid_s);
    ASSERT v = '', format('another login''s attempt was seen: %s', v);
    ASSERT pg_temp.resultado('supervisor') IS NULL;

    -- The failing login's next attempt sleeps before its check.
    PERFORM dblink_send_query('qualidade', pg_temp.tentativa(false));
    v := pg_temp.observa('qualidade', pid_q);
    ASSERT v = 'sono', format('the attempt after four failures was seen: %s', v);
    ASSERT pg_temp.resultado('qualidade') LIKE '28P01:%';

    -- One attempt of a login at a time: while the first is in its
    -- transaction the second waits; another login's attempt does not.
    ASSERT pg_temp.executa('qualidade', 'BEGIN; ' || pg_temp.tentativa(true)) IS NULL;
    PERFORM dblink_send_query('qualidade2', pg_temp.tentativa(true));
    PERFORM pg_temp.espera_trava(pid_q2);
    ASSERT pg_temp.executa('supervisor', pg_temp.tentativa(true)) IS NULL;
    ASSERT pg_temp.executa('qualidade', 'COMMIT') IS NULL;
    ASSERT pg_temp.resultado('qualidade2') IS NULL;
    ASSERT pg_temp.valor('qualidade2', 'SELECT norda.papel_habilitado()') = 't';
    ASSERT pg_temp.valor('qualidade2', 'SELECT norda.espera_tentativa_papel()') = '0.00',
        'a success clears the failures';
END
$$;

-- Ten failures in a row lock the login out, the right password included,
-- until an administrator lifts it. The first eight are recorded directly.
SELECT norda_tentativa.registra('u:cq_qualidade', false) FROM generate_series(1, 8);

DO $$
DECLARE
    v text;
BEGIN
    FOR i IN 1 .. 2 LOOP
        v := pg_temp.executa('qualidade', pg_temp.tentativa(false));
        ASSERT v = '28P01: Papel da aplicação ou senha inválidos.', v;
    END LOOP;
    v := pg_temp.executa('qualidade2', pg_temp.tentativa(true));
    ASSERT v = '28000: Acesso bloqueado: o usuário cq_qualidade errou 10 vezes seguidas a senha do papel da aplicação. Peça ao administrador do sistema que libere o acesso.',
        v;
    ASSERT pg_temp.valor('supervisor', 'SELECT norda.papel_habilitado()') = 't', 'another login stays usable';
    ASSERT (SELECT string_agg(usuario || '=' || falhas, ',') FROM norda.logins_bloqueados()) = 'cq_qualidade=10';
    ASSERT pg_read_file(current_setting('data_directory') || '/../server.log')
           LIKE '%habilita_papel: usuário bloqueado recusado (usuário cq_qualidade%',
        'the refused lock-out is not in the server log';

    ASSERT norda.desbloqueia_login('cq_qualidade') = 10;
    ASSERT NOT EXISTS (SELECT 1 FROM norda.logins_bloqueados());
    ASSERT pg_temp.executa('qualidade2', pg_temp.tentativa(true)) IS NULL;
    ASSERT pg_temp.valor('qualidade2', 'SELECT norda.papel_habilitado()') = 't';
END
$$;

SELECT dblink_disconnect(nome) FROM t_sessao;
