-- Online accounting check: a label block movement dated on or before its
-- company's accounting closing day fails with CTB_ONLINE, whether it adds,
-- changes or removes history or changes a label's block flag; the failed
-- session's inconsistencies can be recorded after the rollback and cleared.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\ir apoio/papel_de_teste.psql

-- Blocks one label the way the block routine does (block record, history
-- record, flag; as the owner, whoever calls it) and always rolls it back;
-- returns the error text, or null when the block went through.
CREATE FUNCTION pg_temp.tenta_bloquear(p_etiqueta bigint, p_empresa integer)
    RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
AS $$
DECLARE
    v_bloqueio bigint := nextval('norda_pcp.sq_bloqueio_lote_entrada');
BEGIN
    INSERT INTO norda_pcp.bloqueio_lote_entrada
        (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio, numero_documento,
         observacao, usuario_bloqueio, data_bloqueio)
    VALUES (v_bloqueio, p_empresa, 1, 1, 'TESTE-CTB', 'Teste da contabilização.', USER, norda.sysdate());
    INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
        (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado,
         data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento, observacao_parecer)
    VALUES (nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'), p_etiqueta, 1, 1, 1,
            norda.sysdate(), USER, v_bloqueio, 'TESTE-CTB', 'Teste da contabilização.');
    UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = p_etiqueta;
    RAISE EXCEPTION 'ok' USING ERRCODE = 'P0002';
EXCEPTION
    WHEN SQLSTATE 'P0002' THEN
        RETURN NULL;
    WHEN OTHERS THEN
        RETURN SQLERRM;
END
$$;

-- The condition's edge: closed through yesterday lets today pass, closed
-- through today refuses it; no closing row never refuses.
DO $$
DECLARE
    c      record;
    v_erro text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('sem fechamento',       NULL, false),
            ('fechado até ontem',    -1,   false),
            ('fechado até hoje',     0,    true),
            ('fechado até amanhã',   1,    true)
        ) AS t (caso, dias, recusa)
    LOOP
        DELETE FROM norda_fis.fechamento_contabil WHERE codigo_empresa = 1;
        IF c.dias IS NOT NULL THEN
            INSERT INTO norda_fis.fechamento_contabil (codigo_empresa, data_fechamento)
            VALUES (1, CAST(date_trunc('day', norda.sysdate()) AS timestamp(0)) + c.dias);
        END IF;
        v_erro := pg_temp.tenta_bloquear(1, 1);
        IF c.recusa THEN
            ASSERT v_erro LIKE '%CTB_ONLINE%', format('%s: expected a CTB_ONLINE error, got %s', c.caso, v_erro);
        ELSE
            ASSERT v_erro IS NULL, format('%s: unexpected error %s', c.caso, v_erro);
        END IF;
    END LOOP;
    DELETE FROM norda_fis.fechamento_contabil WHERE codigo_empresa = 1;
END
$$;
CALL pkg_inconsistencia_contabil.zera_inconsistencia();

-- The module's flow as the demo user on company 3 (closed in the demo):
-- the selection goes to the key table and commits, the block fails and is
-- rolled back, then the inconsistencies are recorded, read, and cleared.
SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER') \g /dev/null

DELETE FROM norda.clausula_in WHERE chave IN (1, 9);
INSERT INTO norda.clausula_in (chave, numero) VALUES (1, '50');
INSERT INTO norda.clausula_in (chave, numero) VALUES (1, '52');
INSERT INTO norda.clausula_in (chave, numero) VALUES (1, '1');     -- company 1, not closed
INSERT INTO norda.clausula_in (chave, numero) VALUES (9, '11');    -- block of company 3

CREATE TEMPORARY TABLE t_ctb (passo text, erro text);

INSERT INTO t_ctb SELECT 'bloqueio', pg_temp.tenta_bloquear(50, 3);

DO $$
BEGIN
    ASSERT (SELECT erro FROM t_ctb WHERE passo = 'bloqueio') LIKE 'CTB_ONLINE:%',
        format('blocking a label of company 3 must fail the accounting check, got %s',
               (SELECT erro FROM t_ctb WHERE passo = 'bloqueio'));
    ASSERT (SELECT COALESCE(bloqueado, 0) FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 50) = 0,
        'the failed block must leave the label free';
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pcp.bloqueio_lote_entrada WHERE numero_documento = 'TESTE-CTB'),
        'the failed block must leave no block record';
END
$$;

CALL pkg_inconsistencia_contabil.grava_inconsistencia();

DO $$
DECLARE
    v_especies text;
BEGIN
    SELECT string_agg(especie || ':' || chave, ',' ORDER BY especie, chave) INTO v_especies
      FROM norda_fis.inconsistencia_contabilizacao;
    ASSERT v_especies = 'BLOQUEIO:11,ETIQUETA:50,ETIQUETA:52,PERIODO CONTABIL:3',
        format('inconsistencies recorded: %s', v_especies);
    ASSERT NOT EXISTS (SELECT 1 FROM norda_fis.inconsistencia_contabilizacao
                        WHERE codigo_empresa <> 3 OR data IS NULL OR descricao_erro IS NULL),
        'every inconsistency belongs to company 3 and has a date and a description';
    ASSERT (SELECT documento FROM norda_fis.inconsistencia_contabilizacao WHERE especie = 'ETIQUETA' AND chave = 50)
         = '100050';
END
$$;

-- Recording twice does not duplicate.
CALL pkg_inconsistencia_contabil.grava_inconsistencia();
DO $$
BEGIN
    ASSERT (SELECT count(*) FROM norda_fis.inconsistencia_contabilizacao) = 4;
END
$$;

CALL pkg_inconsistencia_contabil.zera_inconsistencia();
DELETE FROM norda_fis.inconsistencia_contabilizacao;

-- Once cleared, recording finds nothing pending.
CALL pkg_inconsistencia_contabil.grava_inconsistencia();
DO $$
BEGIN
    ASSERT NOT EXISTS (SELECT 1 FROM norda_fis.inconsistencia_contabilizacao),
        'nothing may be recorded after zera_inconsistencia';
    ASSERT NOT EXISTS (SELECT 1 FROM pkg_inconsistencia_contabil.empresas_pendentes()),
        'no pending company may remain';
END
$$;

CALL pkg_inconsistencia_contabil.zera_inconsistencia();
RESET SESSION AUTHORIZATION;

-- Every change is a movement, whoever makes it (here the owner): releases,
-- corrections and removals of history and changes of the block flag, by
-- the day of the record (before and after the change) or, for the flag, of
-- the change. Company 3 is closed through 2099; company 1 is closed through
-- yesterday for these cases, so its demo history (2024) is closed while
-- today is open.
CREATE FUNCTION pg_temp.erro_de(p_sql text)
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
        RETURN SQLERRM;
END
$$;

INSERT INTO norda_fis.fechamento_contabil (codigo_empresa, data_fechamento)
VALUES (1, CAST(date_trunc('day', norda.sysdate()) AS timestamp(0)) - 1);
-- A record of today in company 1, to change afterwards.
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario, numero_documento)
VALUES (2, 1, 1, 1, norda.sysdate(), 'cq_qualidade', 'HOJE');

DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('release a label of company 3',
             $q$INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, id_setor_industria, id_motivo_bloqueio,
                    bloqueado, data_operacao, usuario, id_bloqueio_lote_entrada) VALUES (51, 1, 5, 0, norda.sysdate(), USER, 11)$q$,
             true),
            ('correct a history text of company 3',
             'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET observacao_parecer = ''x'' WHERE id_lote_entrada = 51', true),
            ('remove history of company 3',
             'DELETE FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada = 51', true),
            ('flag a label of company 3 free',
             'UPDATE norda_pcp.lote_entrada SET bloqueado = 0 WHERE id_lote_entrada = 51', true),
            ('flag a label of company 3 blocked (null before)',
             'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 50', true),
            ('change a label of company 3 but its flag',
             'UPDATE norda_pcp.lote_entrada SET peso = 1, bloqueado = COALESCE(bloqueado, 0) WHERE id_lote_entrada = 50', false),
            ('correct a 2024 record of company 1',
             'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET numero_documento = ''x'' WHERE id_lote_entrada = 10', true),
            ('date a record of today back into the closed period',
             'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET data_operacao = ''2024-01-01'' WHERE numero_documento = ''HOJE''', true),
            ('correct a record of today in company 1',
             'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET observacao_parecer = ''x'' WHERE numero_documento = ''HOJE''', false),
            ('flag a label of company 1 today',
             'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 1', false),
            ('flag a label of company 2 (no closing)',
             'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 40', false)
        ) AS t (caso, comando, recusa)
    LOOP
        v := pg_temp.erro_de(c.comando);
        IF c.recusa THEN
            ASSERT v LIKE 'CTB_ONLINE:%', format('%s: expected a CTB_ONLINE error, got %s', c.caso, v);
        ELSE
            ASSERT v IS NULL, format('%s: unexpected error %s', c.caso, v);
        END IF;
    END LOOP;
    -- The message counts labels, not rows.
    ASSERT pg_temp.erro_de('UPDATE norda_pcp.hist_bloqueio_lote_entrada SET observacao_parecer = ''x''
                             WHERE id_lote_entrada IN (10, 12, 20)')
           LIKE '%empresa 1 com período encerrado até % (3 etiqueta(s))';
END
$$;
CALL pkg_inconsistencia_contabil.zera_inconsistencia();

-- The refusal has a SQLSTATE of its own, QC001, and keeps its message, also
-- through the block routine the module calls.
SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER') \g /dev/null
DELETE FROM norda.clausula_in WHERE chave IN (1, 9);
INSERT INTO norda.clausula_in (chave, numero) VALUES (1, '50');
DO $$
DECLARE
    v_estado text;
    v_msg    text;
BEGIN
    BEGIN
        PERFORM norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'TESTE-QC001', NULL, 3, 0);
    EXCEPTION
        WHEN OTHERS THEN
            GET STACKED DIAGNOSTICS v_estado = RETURNED_SQLSTATE, v_msg = MESSAGE_TEXT;
    END;
    ASSERT v_estado = 'QC001', format('expected SQLSTATE QC001, got %s: %s', v_estado, v_msg);
    ASSERT v_msg = 'CTB_ONLINE: movimentação de bloqueio não contabilizada, empresa 3 com período '
                   'encerrado até 31/12/2099 (1 etiqueta(s))', v_msg;
END
$$;
CALL pkg_inconsistencia_contabil.zera_inconsistencia();
RESET SESSION AUTHORIZATION;
