-- What the demo user (an INHERIT member of norda_user) may and may not do,
-- before and after the application role gate, and the gate itself.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

\ir apoio/papel_de_teste.psql

-- A correction in each of companies 1 and 2, so that the corrections table
-- has rows to read (or not) below.
INSERT INTO norda_pcp.correcao_bloqueio_lote_entrada
    (id_bloqueio_lote_entrada, codigo_empresa, data_correcao, usuario, id_setor_industria_anterior,
     id_motivo_bloqueio_anterior, numero_documento_anterior, id_setor_industria, id_motivo_bloqueio, numero_documento)
VALUES (1, 1, '2024-03-05 11:00:00', 'cq_supervisor', 1, 1, 'NC-2024-01', 1, 1, 'NC-2024-001'),
       (9, 2, '2024-03-06 12:00:00', 'cq_supervisor', 1, 2, 'NC-SERRA-01', 1, 2, 'NC-SERRA-001');

-- Returns the SQLSTATE a statement fails with, or null when it runs. What it
-- did is rolled back either way.
CREATE FUNCTION pg_temp.estado(p_sql text)
    RETURNS text
    LANGUAGE plpgsql
AS $$
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'ok' USING ERRCODE = 'P0002';
EXCEPTION
    WHEN SQLSTATE 'P0002' THEN
        RETURN NULL;
    WHEN OTHERS THEN
        RETURN SQLSTATE;
END
$$;

-- The number a query returns.
CREATE FUNCTION pg_temp.numero(p_sql text)
    RETURNS bigint
    LANGUAGE plpgsql
AS $$
DECLARE
    v bigint;
BEGIN
    EXECUTE p_sql INTO v;
    RETURN v;
END
$$;

-- Rows of each table or view the application role reads, per session state.
CREATE TEMPORARY TABLE t_leituras (estado text, relacao text, linhas bigint, outra_empresa bigint);
GRANT INSERT, SELECT ON t_leituras TO PUBLIC;
CREATE FUNCTION pg_temp.registra_leituras(p_estado text)
    RETURNS void
    LANGUAGE plpgsql
AS $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT CAST(cl.oid AS regclass) AS relacao
          FROM pg_class cl
          JOIN pg_namespace n ON n.oid = cl.relnamespace
         WHERE cl.relkind IN ('r', 'v')
           AND n.nspname LIKE 'norda%' AND n.nspname <> 'norda_sessao'
           AND has_table_privilege('norda_user', cl.oid, 'SELECT')
           AND NOT (cl.oid = ANY (CAST(norda.visoes_do_proprietario() AS oid[])))
    LOOP
        INSERT INTO t_leituras VALUES (p_estado, CAST(c.relacao AS text),
                                       pg_temp.numero(format('SELECT count(*) FROM %s', c.relacao)), NULL);
    END LOOP;
    -- Rows of company 2, on which cq_qualidade has no right.
    INSERT INTO t_leituras VALUES
        (p_estado, 'etiquetas da empresa 2', NULL,
         (SELECT count(*) FROM norda_pcp.lote_entrada WHERE codigo_almoxarifado = 201)),
        (p_estado, 'bloqueios da empresa 2', NULL,
         (SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada WHERE codigo_empresa = 2)),
        (p_estado, 'correções da empresa 2', NULL,
         (SELECT count(*) FROM norda_pcp.correcao_bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 9)),
        (p_estado, 'histórico da empresa 2', NULL,
         (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada IN (41, 42))),
        (p_estado, 'histórico atual da empresa 2', NULL,
         (SELECT count(*) FROM norda_pcp.v_hist_bloqueio_lote_entrada WHERE id_lote_entrada IN (41, 42))),
        (p_estado, 'almoxarifados da empresa 2', NULL,
         (SELECT count(*) FROM norda_mat.v_almoxarifado WHERE codigo_empresa = 2)),
        (p_estado, 'empresa 2', NULL, (SELECT count(*) FROM norda_fis.empresa WHERE codigo_empresa = 2)),
        (p_estado, 'parâmetros da empresa 2', NULL,
         (SELECT count(*) FROM norda_ven.parametros WHERE codigo_empresa = 2));
END
$$;

SET SESSION AUTHORIZATION cq_qualidade;

-- Before the gate: every ERP table and view reads empty, and a setting typed
-- by hand changes nothing.
DO $$ BEGIN PERFORM pg_temp.registra_leituras('sem papel'); END $$;
SET norda.papel = 'norda_user';
DO $$ BEGIN PERFORM pg_temp.registra_leituras('papel digitado'); END $$;
DO $$
BEGIN
    ASSERT pg_temp.estado('SELECT norda.exige_papel()') = '42501', 'exige_papel must refuse before the gate';
END
$$;

DO $$ BEGIN PERFORM norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER'); END $$;
DO $$ BEGIN PERFORM pg_temp.registra_leituras('com papel'); END $$;

DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT * FROM t_leituras WHERE estado IN ('sem papel', 'papel digitado') LOOP
        ASSERT COALESCE(r.linhas, r.outra_empresa) = 0,
            format('%s, %s: %s rows, expected none', r.estado, r.relacao, COALESCE(r.linhas, r.outra_empresa));
    END LOOP;
    FOR r IN SELECT * FROM t_leituras WHERE estado = 'com papel' AND linhas IS NOT NULL LOOP
        ASSERT r.linhas > 0, format('with the role, %s reads nothing', r.relacao);
    END LOOP;
    FOR r IN SELECT * FROM t_leituras WHERE estado = 'com papel' AND outra_empresa IS NOT NULL LOOP
        ASSERT r.outra_empresa = 0, format('with the role, %s: %s rows, expected none', r.relacao, r.outra_empresa);
    END LOOP;
    ASSERT pg_temp.estado('SELECT norda.exige_papel()') IS NULL, 'exige_papel must pass after the gate';
    -- The companies the user may work with stay readable.
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada WHERE codigo_almoxarifado IN (101, 301)) > 0;
    ASSERT (SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada WHERE codigo_empresa = 3) = 1;
END
$$;

-- With the role: what may and may not be done. Writes of labels, blocks and
-- history are the routines' alone.
DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('flag a label blocked',         'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 1', '42501'),
            ('flag another company''s label', 'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 40', '42501'),
            ('change a label''s weight',     'UPDATE norda_pcp.lote_entrada SET peso = 1 WHERE id_lote_entrada = 1', '42501'),
            ('create a label',               'INSERT INTO norda_pcp.lote_entrada (numero_caixa, sequencial_produto, codigo_almoxarifado) VALUES (''X'', 1, 101)', '42501'),
            ('delete a label',               'DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 1', '42501'),
            ('write a block record',
             'INSERT INTO norda_pcp.bloqueio_lote_entrada (codigo_empresa, id_setor_industria, id_motivo_bloqueio, numero_documento, usuario_bloqueio, data_bloqueio) VALUES (1, 1, 1, ''T'', USER, norda.sysdate())', '42501'),
            ('write a history record',
             'INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario) VALUES (1, 1, 1, 1, ''2100-01-01'', USER)', '42501'),
            ('release a block record',
             'UPDATE norda_pcp.bloqueio_lote_entrada SET data_desbloqueio = norda.sysdate(), usuario_desbloqueio = USER WHERE id_bloqueio_lote_entrada = 1', '42501'),
            ('rewrite history',              'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET usuario = ''cq_supervisor'', data_operacao = ''2000-01-01''', '42501'),
            ('delete history',               'DELETE FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada = 1', '42501'),
            ('delete a block record',        'DELETE FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1', '42501'),
            ('lock history rows',            'SELECT 1 FROM norda_pcp.hist_bloqueio_lote_entrada FOR UPDATE', '42501'),
            ('lock labels for share',        'SELECT 1 FROM norda_pcp.lote_entrada FOR SHARE', '42501'),
            ('lock the history',             'LOCK TABLE norda_pcp.hist_bloqueio_lote_entrada IN ACCESS EXCLUSIVE MODE', '42501'),
            ('lock the labels',              'LOCK TABLE norda_pcp.lote_entrada IN SHARE ROW EXCLUSIVE MODE', '42501'),
            ('lock the blocks',              'LOCK TABLE norda_pcp.bloqueio_lote_entrada IN EXCLUSIVE MODE', '42501'),
            ('use the block sequence',       'SELECT nextval(''norda_pcp.sq_bloqueio_lote_entrada'')', '42501'),
            ('end another session',          'SELECT pg_terminate_backend(pg_backend_pid() + 1)', '42501'),
            ('cancel another session',       'SELECT pg_cancel_backend(pg_backend_pid() + 1)', '42501'),
            ('change reference data',        'UPDATE norda_pcp.setor_industria SET ativo = 1', '42501'),
            ('change accounting closings',   'DELETE FROM norda_fis.fechamento_contabil', '42501'),
            ('record a passed gate',         'INSERT INTO norda.sessao_habilitada (pid, inicio_processo, usuario, papel) VALUES (1, now(), USER, ''norda_user'')', '42501'),
            ('forget failed attempts',       'SELECT setval(''norda_tentativa.sq_vaga_00'', 0)', '42501'),
            ('read the failure counters',    'SELECT pg_sequence_last_value(''norda_tentativa.sq_vaga_00'')', '42501'),
            ('unlock a login',               'SELECT norda.desbloqueia_login(''cq_qualidade'')', '42501'),
            ('list locked-out logins',       'SELECT count(*) FROM norda.logins_bloqueados()', '42501'),
            ('ask the gate''s wait',         'SELECT norda.espera_tentativa_papel()', NULL),
            ('correct a block''s codes',     'SELECT norda_pcp.corrige_bloqueio(1, 1, 1, ''NC-2024-001'', NULL)', '42501'),
            ('use the key table',            'INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 1)', NULL),
            ('read the password hashes',     'SELECT count(*) FROM norda.papel_senha', '42501'),
            ('read the passed gates',        'SELECT count(*) FROM norda.sessao_habilitada', '42501'),
            ('read other users'' rights',    'SELECT count(*) FROM norda.usuario_empresa', '42501'),
            ('read other sessions'' rows',   'SELECT count(*) FROM norda_sessao.clausula_in', '42501'),
            ('call the routines',            'SELECT pkg_erro.mensagem_erro(''x''), pkg_norda.get_empresa(), norda.permissao_empresa(1)', NULL)
        ) AS t (caso, comando, esperado)
    LOOP
        v := pg_temp.estado(c.comando);
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('%s: SQLSTATE %s, expected %s', c.caso, COALESCE(v, 'none'), COALESCE(c.esperado, 'none'));
    END LOOP;

    -- USER in records is the login name, not the application role.
    ASSERT (SELECT USER) = 'cq_qualidade';
    ASSERT NOT (SELECT rolsuper OR rolcreaterole OR rolcreatedb OR rolbypassrls
                  FROM pg_roles WHERE rolname = 'cq_qualidade'),
        'the demo user must hold no administrative attribute';
    ASSERT NOT (SELECT rolcanlogin OR rolsuper OR rolbypassrls FROM pg_roles WHERE rolname = 'norda_user'),
        'the application role must not log in nor bypass the policies';
END
$$;
RESET SESSION AUTHORIZATION;

-- Every table the role reads carries a policy, and every view runs with the
-- caller's rights unless it is one of the few that filter for themselves.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT CAST(c.oid AS regclass) AS relacao, c.relkind, c.relrowsecurity,
               EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid) AS com_politica,
               COALESCE('security_invoker=true' = ANY (c.reloptions), false) AS do_chamador
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname LIKE 'norda%'
           AND c.relkind IN ('r', 'p', 'v')
           AND has_table_privilege('norda_user', c.oid, 'SELECT, INSERT, UPDATE, DELETE')
    LOOP
        IF r.relkind = 'v' THEN
            ASSERT r.do_chamador OR r.relacao = ANY (norda.visoes_do_proprietario()),
                format('view %s runs with its owner''s rights', r.relacao);
        ELSE
            ASSERT r.relrowsecurity AND r.com_politica, format('table %s has no row-level policy', r.relacao);
        END IF;
    END LOOP;
END
$$;

-- The gate is tied to this server process and its session user: a record of
-- the same pid from an earlier process, or made for another user, does not
-- pass it.
SET SESSION AUTHORIZATION cq_qualidade;
DO $$ BEGIN PERFORM norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER'); END $$;
RESET SESSION AUTHORIZATION;
UPDATE norda.sessao_habilitada SET inicio_processo = inicio_processo - interval '1 hour'
 WHERE pid = pg_backend_pid();
SET SESSION AUTHORIZATION cq_qualidade;
DO $$
BEGIN
    ASSERT NOT norda.papel_habilitado(), 'a record of an earlier process with this pid must not pass';
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada) = 0;
END
$$;
DO $$ BEGIN PERFORM norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER'); END $$;
RESET SESSION AUTHORIZATION;
SET SESSION AUTHORIZATION cq_supervisor;
DO $$
BEGIN
    ASSERT NOT norda.papel_habilitado(), 'cq_qualidade''s gate must not pass for cq_supervisor';
END
$$;
RESET SESSION AUTHORIZATION;

-- Failed attempts: one answer whatever failed, logged by the server, and
-- each attempt after failures waits longer; a success clears them.
SELECT norda.desbloqueia_login('cq_qualidade') \g /dev/null
SET SESSION AUTHORIZATION cq_qualidade;
CREATE TEMPORARY TABLE t_tentativas (caso text, estado text, mensagem text, espera numeric);
DO $$
DECLARE
    c       record;
    v_est   text;
    v_msg   text;
    v_esp   numeric;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('certa',              'norda_user',    'SENHA0DE0TESTE0COM029CARACTER'),
            ('nome em maiúsculas', 'NORDA_USER',    'SENHA0DE0TESTE0COM029CARACTER'),
            ('errada',             'norda_user',    'SENHA0DE0TESTE0COM029CARACTEX'),
            ('vazia',              'norda_user',    ''),
            ('nula',               'norda_user',    NULL),
            ('papel sem senha',    'cq_supervisor', 'SENHA0DE0TESTE0COM029CARACTER'),
            ('papel inexistente',  'papel_marcador_de_log_9f3a', 'SENHA0DE0TESTE0COM029CARACTER'),
            ('certa depois de falhas', 'norda_user', 'SENHA0DE0TESTE0COM029CARACTER'),
            ('depois do sucesso',  'norda_user',    'SENHA0DE0TESTE0COM029CARACTEX')
        ) AS t (caso, papel, senha)
    LOOP
        v_est := NULL;
        v_msg := NULL;
        v_esp := norda.espera_tentativa_papel();
        BEGIN
            PERFORM norda.habilita_papel(c.papel, c.senha);
        EXCEPTION
            WHEN OTHERS THEN
                v_est := SQLSTATE;
                v_msg := SQLERRM;
        END;
        INSERT INTO t_tentativas VALUES (c.caso, v_est, v_msg, v_esp);
    END LOOP;
END
$$;
RESET SESSION AUTHORIZATION;

DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT * FROM t_tentativas LOOP
        IF r.caso LIKE 'certa%' OR r.caso = 'nome em maiúsculas' THEN
            ASSERT r.estado IS NULL, format('%s: refused with %s', r.caso, r.mensagem);
        ELSE
            ASSERT r.estado = '28P01' AND r.mensagem = 'Papel da aplicação ou senha inválidos.',
                format('%s: %s %s', r.caso, r.estado, r.mensagem);
        END IF;
    END LOOP;
    -- 0.25 s per failure in a row before the attempt; the success cleared them.
    ASSERT (SELECT string_agg(format('%s=%s', caso, espera), ', ') FROM t_tentativas)
         = 'certa=0.00, nome em maiúsculas=0.00, errada=0.00, vazia=0.25, nula=0.50, papel sem senha=0.75, '
           'papel inexistente=1.00, certa depois de falhas=1.25, depois do sucesso=0.00',
        (SELECT string_agg(format('%s=%s', caso, espera), ', ') FROM t_tentativas);
    -- The log names the attempt (the server log sits beside the data folder).
    ASSERT pg_read_file(current_setting('data_directory') || '/../server.log')
           LIKE '%habilita_papel: tentativa recusada (papel "papel_marcador_de_log_9f3a", usuário cq_qualidade%',
        'the refused attempt is not in the server log';
END
$$;
