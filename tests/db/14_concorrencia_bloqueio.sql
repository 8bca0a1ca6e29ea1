-- Two stations at once, as two real sessions of the plant users (dblink):
-- the first one holds its locks until it commits, the second one waits for
-- them and then either finds nothing left to do or stores nothing and says
-- why. A session that did not pass the role gate may do nothing.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

-- The routines must not need the caller's own rights on what they write.
REVOKE INSERT, UPDATE, DELETE ON norda_pcp.bloqueio_lote_entrada, norda_pcp.hist_bloqueio_lote_entrada FROM norda_user;
REVOKE UPDATE (bloqueado) ON norda_pcp.lote_entrada FROM norda_user;
REVOKE USAGE ON SEQUENCE norda_pcp.sq_bloqueio_lote_entrada, norda_pcp.sq_hist_bloqueio_lote_entrada FROM norda_user;

\ir apoio/sessoes.psql

-- Starts a command in a session and returns once it waits for a lock.
CREATE FUNCTION pg_temp.inicia_esperando(p_nome text, p_pid integer, p_sql text)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM dblink_send_query(p_nome, p_sql);
    FOR i IN 1 .. 800 LOOP
        IF EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = p_pid AND NOT l.granted) THEN
            RETURN;
        END IF;
        PERFORM pg_sleep(0.025);
    END LOOP;
    RAISE EXCEPTION 'session % never waited for a lock', p_nome;
END
$$;

CREATE FUNCTION pg_temp.chaves(p_chave integer, p_numeros bigint[])
    RETURNS text
    LANGUAGE sql
    RETURN format('DELETE FROM norda.clausula_in WHERE chave IN (1, 9, 10); '
                  'INSERT INTO norda.clausula_in (chave, numero) SELECT %s, n FROM unnest(%L::bigint[]) AS n',
                  p_chave, p_numeros);

CREATE TEMPORARY TABLE t_sessao (nome text PRIMARY KEY, pid integer);
INSERT INTO t_sessao VALUES ('qualidade', pg_temp.abre('qualidade', 'cq_qualidade', true)),
                            ('supervisor', pg_temp.abre('supervisor', 'cq_supervisor', true)),
                            ('sem_papel', pg_temp.abre('sem_papel', 'cq_qualidade', false));

CREATE TEMPORARY TABLE t_antes AS
    SELECT max(id_hist_bloqueio_lote_entrada) AS hist FROM norda_pcp.hist_bloqueio_lote_entrada;

DO $$
DECLARE
    pid_sup  integer := (SELECT pid FROM t_sessao WHERE nome = 'supervisor');
    pid_qual integer := (SELECT pid FROM t_sessao WHERE nome = 'qualidade');
    v        text;
    d        text;
BEGIN
    -- Both block label 1 (the second also label 2): the second stores nothing.
    ASSERT pg_temp.executa('qualidade', pg_temp.chaves(1, ARRAY[1])) IS NULL;
    ASSERT pg_temp.executa('supervisor', pg_temp.chaves(1, ARRAY[2, 1])) IS NULL;
    v := pg_temp.executa('qualidade', 'BEGIN; SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, ''B'', ''EST-1'', ''Primeira estação.'', 1, 0)');
    ASSERT v IS NULL, v;
    PERFORM pg_temp.inicia_esperando('supervisor', pid_sup,
        'SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 2, ''B'', ''EST-2'', ''Segunda estação.'', 1, 0)');
    ASSERT pg_temp.executa('qualidade', 'COMMIT') IS NULL;
    v := pg_temp.resultado('supervisor');
    ASSERT v = 'P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) foi(ram) alterada(s) por outro usuário desde a pesquisa e não pode(m) ser bloqueada(s). Nada foi gravado: pesquise novamente.',
        format('second block of the same label: %s', COALESCE(v, 'success'));
    ASSERT (SELECT string_agg(format('%s:%s/%s/%s', h.id_lote_entrada, h.bloqueado, h.numero_documento, h.usuario), ',')
              FROM norda_pcp.hist_bloqueio_lote_entrada h
             WHERE h.id_hist_bloqueio_lote_entrada > (SELECT hist FROM t_antes))
         = '1:1/EST-1/cq_qualidade', 'only the first station''s block row';
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pcp.bloqueio_lote_entrada WHERE numero_documento = 'EST-2');
    ASSERT (SELECT string_agg(id_lote_entrada || '=' || bloqueado, ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (1, 2)) = '1=1,2=0';

    -- Both release block 4 (label 25) at once: the label's release row is
    -- written once, and the block keeps the first station's release.
    ASSERT pg_temp.executa('qualidade', pg_temp.chaves(9, ARRAY[4])) IS NULL;
    ASSERT pg_temp.executa('supervisor', pg_temp.chaves(9, ARRAY[4])) IS NULL;
    v := pg_temp.executa('qualidade', 'BEGIN; SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 5, ''D'', NULL, ''Liberação da primeira estação.'', 1, 1)');
    ASSERT v IS NULL, v;
    PERFORM pg_temp.inicia_esperando('supervisor', pid_sup,
        'SELECT norda_pcp.executa_bloqueio_desbloqueio(2, 6, ''D'', NULL, ''Liberação da segunda estação.'', 1, 1)');
    ASSERT pg_temp.executa('qualidade', 'COMMIT') IS NULL;
    v := pg_temp.resultado('supervisor');
    ASSERT v IS NULL, v;
    ASSERT (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada
             WHERE id_lote_entrada = 25 AND id_bloqueio_lote_entrada = 4 AND bloqueado = 0) = 1,
        'label 25 released twice';
    ASSERT (SELECT parecer_desbloqueio = 'Liberação da primeira estação.' AND usuario_desbloqueio = 'cq_qualidade'
              FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 4);

    -- The document detail releases block 5 while another station releases it
    -- from the documents tab: refused with who released it and when.
    ASSERT pg_temp.executa('supervisor', pg_temp.chaves(9, ARRAY[5])) IS NULL;
    v := pg_temp.executa('supervisor', 'BEGIN; SELECT norda_pcp.executa_bloqueio_desbloqueio(2, 6, ''D'', NULL, ''Liberado pela aba de documentos.'', 1, 1)');
    ASSERT v IS NULL, v;
    PERFORM pg_temp.inicia_esperando('qualidade', pid_qual,
        'SELECT norda_pcp.desbloqueia_documento(5, 10, 11, ''Liberado pelo detalhe do documento.'')');
    ASSERT pg_temp.executa('supervisor', 'COMMIT') IS NULL;
    v := pg_temp.resultado('qualidade');
    SELECT to_char(data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS') INTO d
      FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 5;
    ASSERT v = format('P0001: ATENÇÃO! O bloqueio do documento NC-2024-005 já foi desbloqueado por cq_supervisor em %s. Nada foi gravado: pesquise novamente.', d),
        format('document released meanwhile: %s', COALESCE(v, 'success'));
    ASSERT (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada
             WHERE id_lote_entrada = 27 AND bloqueado = 0) = 1;
    ASSERT (SELECT parecer_desbloqueio FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 5)
         = 'Liberado pela aba de documentos.';

    -- Two stations tick overlapping labels of return block 6 (30, 31): the
    -- second one, holding 31 only, stores nothing and names the first.
    ASSERT pg_temp.executa('supervisor', pg_temp.chaves(10, ARRAY[30, 31])) IS NULL;
    ASSERT pg_temp.executa('qualidade', pg_temp.chaves(10, ARRAY[31])) IS NULL;
    v := pg_temp.executa('supervisor', 'BEGIN; SELECT norda_pcp.desbloqueia_devolucao(6, 10, 11, ''Devolução analisada inteira.'')');
    ASSERT v IS NULL, v;
    PERFORM pg_temp.inicia_esperando('qualidade', pid_qual,
        'SELECT norda_pcp.desbloqueia_devolucao(6, 20, 12, ''Etiqueta 31 analisada à parte.'')');
    ASSERT pg_temp.executa('supervisor', 'COMMIT') IS NULL;
    v := pg_temp.resultado('qualidade');
    SELECT to_char(data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS') INTO d
      FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 6;
    ASSERT v = format('P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) já foi(ram) desbloqueada(s) por cq_supervisor em %s. Nada foi gravado: pesquise novamente.', d),
        format('overlapping return release: %s', COALESCE(v, 'success'));
    ASSERT (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada
             WHERE id_lote_entrada = 31 AND bloqueado = 0) = 1;
    ASSERT (SELECT parecer_desbloqueio FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 6)
         = 'Devolução analisada inteira.';

    -- Without the role gate nothing runs.
    ASSERT pg_temp.executa('sem_papel', pg_temp.chaves(1, ARRAY[2])) IS NULL;
    FOREACH v IN ARRAY ARRAY[
        'SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, ''B'', ''SEM-PAPEL'', NULL, 1, 0)',
        'SELECT norda_pcp.desbloqueia_documento(9, 10, 11, ''Sem o papel da aplicação.'')',
        'SELECT norda_pcp.desbloqueia_devolucao(6, 10, 11, ''Sem o papel da aplicação.'')',
        'SELECT norda_pcp.corrige_bloqueio(1, 1, 1, ''SEM-PAPEL'', NULL)',
        'SELECT norda_pcp.corrige_bloqueio_documento(1, ''SEM-PAPEL'', NULL, NULL)']
    LOOP
        d := pg_temp.executa('sem_papel', v);
        ASSERT d LIKE '42501: %', format('%s without the role gate: %s', v, COALESCE(d, 'success'));
    END LOOP;
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pcp.bloqueio_lote_entrada WHERE numero_documento = 'SEM-PAPEL');
END
$$;

SELECT dblink_disconnect(nome) FROM t_sessao;
