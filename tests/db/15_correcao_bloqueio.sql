-- Corrections of a block from the label block detail: a supervisor's right,
-- with the codes checked as the dialog checks them, and never a rewrite of
-- history: the block record changes and the correction files the values it
-- replaced, with who and when.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

CREATE FUNCTION pg_temp.falha(p_sql text)
    RETURNS text
    LANGUAGE plpgsql
AS $$
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'ok' USING ERRCODE = 'P0003';
EXCEPTION
    WHEN SQLSTATE 'P0003' THEN
        RETURN NULL;
    WHEN OTHERS THEN
        RETURN SQLSTATE || ': ' || SQLERRM;
END
$$;

-- Every history record and block record as it is now.
CREATE TEMPORARY TABLE t_antes AS
    SELECT (SELECT string_agg(CAST(row_to_json(h) AS text), E'\n' ORDER BY id_hist_bloqueio_lote_entrada)
              FROM norda_pcp.hist_bloqueio_lote_entrada h) AS historico,
           (SELECT string_agg(CAST(row_to_json(b) AS text), E'\n' ORDER BY id_bloqueio_lote_entrada)
              FROM norda_pcp.bloqueio_lote_entrada b) AS bloqueios,
           CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0)) AS inicio;
GRANT SELECT ON t_antes TO PUBLIC;

-- The plant user may not correct a block from the label detail.
SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', :'senha');
DO $$
DECLARE
    v text := pg_temp.falha('SELECT norda_pcp.corrige_bloqueio(8, 3, 7, ''BO-301-B'', ''Reescrito.'')');
BEGIN
    ASSERT v = '42501: permission denied for function corrige_bloqueio', format('plant user: %s', COALESCE(v, 'success'));
END
$$;
RESET SESSION AUTHORIZATION;

SET SESSION AUTHORIZATION cq_supervisor;
SELECT norda.habilita_papel('norda_user', :'senha');

-- Codes the dialog refuses are refused here too; each refusal stores nothing.
DO $$
DECLARE
    c record;
    v text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('inactive sector',         4, 1, 'Setor Responsável Manutenção inativo no sistema.'),
            ('sector with null ATIVO',  5, 1, 'Setor Responsável Laboratório Externo inativo no sistema.'),
            ('unknown sector',          99, 1, 'Setor Responsável inválido ou não cadastrado.'),
            ('no sector',               NULL, 1, 'Setor Responsável inválido ou não cadastrado.'),
            ('inactive reason',         1, 4, 'Motivo Bloqueio Bloqueio preventivo (descontinuado) inativo no sistema.'),
            ('release reason',          1, 5, 'Motivo Bloqueio Análise laboratorial aprovada não é do tipo de Bloqueio.'),
            ('inactive release reason', 1, 7, 'Motivo Bloqueio % inativo no sistema.'),
            ('unknown reason',          1, 99, 'Motivo Bloqueio inválido ou não cadastrado.')
        ) AS t (caso, setor, motivo, esperado)
    LOOP
        v := pg_temp.falha(format('SELECT norda_pcp.corrige_bloqueio(8, %s, %s, ''BO-301-B'', ''x'')',
                                  COALESCE(CAST(c.setor AS text), 'NULL'), c.motivo));
        ASSERT v LIKE '22023: ' || c.esperado, format('%s: %s', c.caso, COALESCE(v, 'success'));
    END LOOP;
    v := pg_temp.falha('SELECT norda_pcp.corrige_bloqueio(8, 1, 1, '' '', ''x'')');
    ASSERT v = '22023: OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo "Número Documento".', v;
    v := pg_temp.falha('SELECT norda_pcp.corrige_bloqueio(999, 1, 1, ''X'', ''x'')');
    ASSERT v = 'P0002: Bloqueio 999 não cadastrado.', v;
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pcp.correcao_bloqueio_lote_entrada), 'a refusal filed a correction';
    ASSERT (SELECT string_agg(CAST(row_to_json(b) AS text), E'\n' ORDER BY id_bloqueio_lote_entrada)
              FROM norda_pcp.bloqueio_lote_entrada b) = (SELECT bloqueios FROM t_antes),
        'a refusal changed a block record';
END
$$;

-- Released block 8 (its record carries the release's reason) and open block 5; a
-- single release has no block and nothing to correct.
SELECT norda_pcp.corrige_bloqueio(8, 3, 2, 'BO-301-B2', ' Embalagem violada. ');
SELECT norda_pcp.corrige_bloqueio(5, 2, 3, 'NC-2024-005-R', NULL);
SELECT norda_pcp.corrige_bloqueio(5, 2, 1, 'NC-2024-005-R2', 'Segunda correção.');
SELECT norda_pcp.corrige_bloqueio(NULL, 2, 3, 'X', 'A release without a block has nothing to correct.');
-- Company 2's block, for the reading check below.
SELECT norda_pcp.corrige_bloqueio(9, 1, 2, 'NC-SERRA-001-R', NULL);
RESET SESSION AUTHORIZATION;

DO $$
DECLARE
    v text;
BEGIN
    ASSERT (SELECT string_agg(CAST(row_to_json(h) AS text), E'\n' ORDER BY id_hist_bloqueio_lote_entrada)
              FROM norda_pcp.hist_bloqueio_lote_entrada h) = (SELECT historico FROM t_antes),
        'a correction rewrote history';

    -- The block records take the corrections; who released a block and when stay.
    SELECT string_agg(format('%s:%s/%s/%L/%L/%s/%s', id_bloqueio_lote_entrada, id_setor_industria,
                             id_motivo_bloqueio, numero_documento, observacao, usuario_desbloqueio,
                             data_desbloqueio), ' | ' ORDER BY id_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada IN (5, 8);
    ASSERT v = '5:2/1/''NC-2024-005-R2''/''Segunda correção.''//'
            || ' | 8:3/2/''BO-301-B2''/'' Embalagem violada. ''/cq_supervisor/2024-03-07 10:00:00', v;

    -- Each correction keeps the values it replaced, its user and the server time.
    SELECT string_agg(format('%s:%s/%s/%L/%L -> %s/%s/%L/%L %s %s', c.id_bloqueio_lote_entrada,
                             c.id_setor_industria_anterior, c.id_motivo_bloqueio_anterior,
                             c.numero_documento_anterior, c.observacao_anterior, c.id_setor_industria,
                             c.id_motivo_bloqueio, c.numero_documento, c.observacao, c.usuario,
                             c.data_correcao BETWEEN t.inicio AND LOCALTIMESTAMP(0) + interval '1 second'),
                      ' | ' ORDER BY c.id_correcao_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.correcao_bloqueio_lote_entrada c, t_antes t;
    ASSERT v = '8:1/6/''BO-301-B''/''Item complementar da devolução 301.'' -> 3/2/''BO-301-B2''/'' Embalagem violada. '' cq_supervisor t'
            || ' | 5:3/2/''NC-2024-005''/''Caixas amassadas no carregamento.'' -> 2/3/''NC-2024-005-R''/NULL cq_supervisor t'
            || ' | 5:2/3/''NC-2024-005-R''/NULL -> 2/1/''NC-2024-005-R2''/''Segunda correção.'' cq_supervisor t'
            || ' | 9:1/2/''NC-SERRA-001''/''Embalagem danificada na câmara Serra 01.'' -> 1/2/''NC-SERRA-001-R''/NULL cq_supervisor t',
        v;
END
$$;

-- The plant user reads the corrections of its companies only.
SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', :'senha');
DO $$
BEGIN
    ASSERT (SELECT string_agg(DISTINCT CAST(id_bloqueio_lote_entrada AS text), ',')
              FROM norda_pcp.correcao_bloqueio_lote_entrada) = '5,8';
END
$$;
RESET SESSION AUTHORIZATION;
