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
