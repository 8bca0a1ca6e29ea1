-- The bulk label generator: deterministic volumes, consistent history, and
-- the label table's keys, indexes and the accounting check restored after.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

BEGIN;

CREATE TEMPORARY TABLE t_antes ON COMMIT DROP AS
SELECT (SELECT count(*) FROM pg_index WHERE indrelid = CAST('norda_pcp.lote_entrada' AS regclass)) AS indices,
       (SELECT count(*) FROM pg_constraint
         WHERE conrelid = CAST('norda_pcp.lote_entrada' AS regclass) AND contype = 'f') AS fks,
       (SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada) AS max_id;

-- Keys and indexes of every table the generator fills in bulk.
CREATE TEMPORARY VIEW t_chaves AS
SELECT CAST(t.tabela AS regclass) AS tabela,
       (SELECT count(*) FROM pg_index i WHERE i.indrelid = CAST(t.tabela AS regclass)) AS indices,
       (SELECT count(*) FROM pg_constraint c
         WHERE c.conrelid = CAST(t.tabela AS regclass) AND c.contype = 'f' AND c.convalidated) AS fks
  FROM (VALUES ('norda_pcp.lote_entrada'), ('norda_pcp.lote_entrada_estorno'), ('norda_ven.item_pedido_lote'),
               ('norda_pcp.enderecamento_caixa'), ('norda_pcp.inventario_canceladas'),
               ('norda_pcp.historico_anomalia_quartos')) AS t (tabela);
CREATE TEMPORARY TABLE t_chaves_antes ON COMMIT DROP AS SELECT * FROM t_chaves;

SELECT norda_demo.gera_etiquetas(4000) AS geradas \gset

DO $$
DECLARE
    a t_antes;
BEGIN
    SELECT * INTO a FROM t_antes;

    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000) = 4000;
    -- kind 93 of every hundred groups of four labels: 10 groups of 4
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000 AND bloqueado = 1) = 40,
        'about 1% of the generated labels must be blocked';
    ASSERT (SELECT count(DISTINCT codigo_almoxarifado) FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000) = 4;
    ASSERT (SELECT min(data_producao) = timestamp '2023-01-01' AND max(data_producao) <= timestamp '2024-12-31'
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000),
        'production dates must span the two years from 2023-01-01';
    ASSERT (SELECT count(*) FROM norda_pec.pesagem_desossa p
              JOIN norda_pcp.lote_entrada le USING (id_lote_entrada)
             WHERE le.id_lote_entrada > 1000000 AND le.cancelado = 1) = 80;

    -- Flags agree with the latest history record; blocked labels sit in
    -- open blocks of their own company, freed ones in released blocks.
    ASSERT NOT EXISTS (
        SELECT 1
          FROM norda_pcp.lote_entrada le
          LEFT JOIN norda_pcp.v_hist_bloqueio_lote_entrada h ON h.id_lote_entrada = le.id_lote_entrada
          LEFT JOIN norda_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = h.id_bloqueio_lote_entrada
          JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
         WHERE le.id_lote_entrada > 1000000
           AND (COALESCE(le.bloqueado, 0) <> COALESCE(h.bloqueado, 0)
                OR (h.id_lote_entrada IS NOT NULL AND b.codigo_empresa <> al.codigo_empresa)
                OR (h.bloqueado = 1 AND b.data_desbloqueio IS NOT NULL)
                OR (h.bloqueado = 0 AND b.data_desbloqueio IS NULL)
                OR h.data_operacao < le.data_producao)),
        'generated history is inconsistent with the labels';

    -- The history sources of the generated labels.
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada le
              JOIN norda_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = le.id_item_pedido_lote
             WHERE le.id_lote_entrada > 1000000 AND le.expedido = 1) = 2400,
        'kinds 20 to 79 are shipped, each under an order item';
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada le
              JOIN norda_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = le.id_item_pedido_lote
              JOIN norda_ven.item_pedido ip ON ip.id_item_pedido = ipl.id_item_pedido
              JOIN norda_mat.nota_saida ns ON ns.sequencial_pedido = ip.sequencial_pedido
              JOIN norda_nfe.nota_fiscal nf ON nf.sequencial_nota_saida = ns.sequencial_nota_saida
             WHERE le.id_lote_entrada > 1000000 AND le.liberado_saida = 1
               AND ipl.data_movimentacao < nf.data_criacao) = 1800,
        'the sold labels are invoiced after they were shipped';
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pcp.lote_entrada le
                         JOIN norda_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = le.id_item_pedido_lote
                         JOIN norda_ven.item_pedido ip ON ip.id_item_pedido = ipl.id_item_pedido
                         JOIN norda_mat.nota_saida ns ON ns.sequencial_pedido = ip.sequencial_pedido
                        WHERE le.id_lote_entrada > 1000000 AND COALESCE(le.liberado_saida, 0) = 0),
        'shipped labels that were not sold have no invoice';
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada_estorno e
              JOIN norda_pcp.lote_entrada le ON le.numero_caixa = e.numero_caixa
             WHERE e.id_lote_entrada > 1000000 AND e.data_estorno < le.data_etiqueta) = 40,
        'kind 96 was reprinted after a reversal';
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada_estorno e
             WHERE e.id_lote_entrada > 1000000
               AND NOT EXISTS (SELECT 1 FROM norda_pcp.lote_entrada le WHERE le.numero_caixa = e.numero_caixa)) = 10,
        'kind 97 of warehouse 101 left a reversed-only number';
    ASSERT (SELECT count(*) FROM norda_pcp.inventario_canceladas WHERE id_lote_entrada > 1000000) = 120;
    ASSERT (SELECT count(*) FROM norda_pcp.enderecamento_caixa WHERE id_lote_entrada > 1000000) = 1333 + 266;
    ASSERT NOT EXISTS (SELECT 1 FROM norda_pec.pesagem_desossa pd
                         JOIN norda_pcp.lote_entrada le USING (id_lote_entrada)
                        WHERE le.id_lote_entrada > 1000000
                          AND (pd.id_ordem_producao IS NULL OR pd.data_movimento <= le.data_saida)),
        'every generated weighing belongs to a production run and follows the label''s exit';
    ASSERT NOT EXISTS (SELECT * FROM t_chaves EXCEPT SELECT * FROM t_chaves_antes),
        'indexes or keys of the bulk tables were not rebuilt';

    -- Keys and indexes are back and the keys hold.
    ASSERT (SELECT count(*) FROM pg_index WHERE indrelid = CAST('norda_pcp.lote_entrada' AS regclass)) = a.indices;
    ASSERT (SELECT count(*) FROM pg_constraint
             WHERE conrelid = CAST('norda_pcp.lote_entrada' AS regclass) AND contype = 'f' AND convalidated) = a.fks;
    ASSERT (SELECT tgenabled FROM pg_trigger WHERE tgname = 'tg_hist_bloqueio_contabilizacao') = 'O',
        'the accounting check must be enabled again';
    ASSERT nextval('norda_pcp.sq_lote_entrada') > (SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada);
END
$$;

-- The same N gives the same data.
CREATE TEMPORARY TABLE t_primeira ON COMMIT DROP AS
SELECT id_lote_entrada - 1000000 AS i, numero_caixa, sequencial_produto, codigo_almoxarifado, data_producao,
       peso, bloqueado, expedido, cancelado
  FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000;
SAVEPOINT repete;
-- Removing history is refused in a closed period; lift company 3's closing
-- for the repeat (rolled back below).
DELETE FROM norda_fis.fechamento_contabil;
DELETE FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pec.pesagem_desossa WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pcp.enderecamento_caixa WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pcp.inventario_canceladas WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pcp.historico_anomalia_quartos WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pcp.transformacao_produto_item WHERE id_lote_entrada > 1000000;
DELETE FROM norda_ven.item_pedido_lote WHERE id_item_pedido_lote > 1000000;
DELETE FROM norda_pcp.lote_entrada_estorno WHERE id_lote_entrada > 1000000;
DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000;
SELECT norda_demo.gera_etiquetas(4000) AS geradas \gset
DO $$
BEGIN
    ASSERT NOT EXISTS (
        SELECT i, sequencial_produto, codigo_almoxarifado, data_producao, peso, bloqueado, expedido, cancelado
          FROM t_primeira
        EXCEPT
        SELECT id_lote_entrada - 1000000, sequencial_produto, codigo_almoxarifado, data_producao, peso,
               bloqueado, expedido, cancelado
          FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000),
        'a second run with the same N produced different labels';
END
$$;

ROLLBACK;
