-- What the module's layer put on the ERP's tables says so in the catalog, so
-- that whoever looks after those tables for the rest of the ERP (psql's \d+,
-- a schema browser) sees which indexes, triggers, policies and columns are
-- the quality-control module's, and which migration brought them.

COMMENT ON INDEX norda_pcp.ix_lote_entrada_almox_produto IS
    'Quality-control module (db/modulo/18): a product''s labels of a period in one warehouse.';
COMMENT ON INDEX norda_pcp.ix_lote_entrada_data_etiqueta IS
    'Quality-control module (db/modulo/18): the labels list''s packing date filter.';
COMMENT ON INDEX norda_pcp.ix_lote_entrada_data_abate IS
    'Quality-control module (db/modulo/18): the labels list''s slaughter date filter.';
COMMENT ON INDEX norda_pcp.ix_lote_entrada_data_impressa IS
    'Quality-control module (db/modulo/18): the label inquiry''s labels printed on a day.';
COMMENT ON INDEX norda_pec.ix_lote_abate_data IS
    'Quality-control module (db/modulo/18): the label inquiry''s slaughter lots of a day.';

COMMENT ON COLUMN norda_pcp.hist_bloqueio_lote_entrada.codigo_empresa IS
    'Quality-control module (db/modulo/19): company of the label''s warehouse, set by trigger tg_hist_bloqueio_empresa; compared by the row policy.';
COMMENT ON TRIGGER tg_hist_bloqueio_empresa ON norda_pcp.hist_bloqueio_lote_entrada IS
    'Quality-control module (db/modulo/19): sets codigo_empresa from the label''s warehouse, whatever the writer gives.';

COMMENT ON TRIGGER tg_hist_bloqueio_contabilizacao ON norda_pcp.hist_bloqueio_lote_entrada IS
    'Quality-control module (db/modulo/35): online accounting check (CTB_ONLINE) of added block history.';
COMMENT ON TRIGGER tg_hist_bloqueio_contabilizacao_alt ON norda_pcp.hist_bloqueio_lote_entrada IS
    'Quality-control module (db/modulo/35): online accounting check (CTB_ONLINE) of changed block history.';
COMMENT ON TRIGGER tg_hist_bloqueio_contabilizacao_exc ON norda_pcp.hist_bloqueio_lote_entrada IS
    'Quality-control module (db/modulo/35): online accounting check (CTB_ONLINE) of removed block history.';
COMMENT ON TRIGGER tg_lote_entrada_contabilizacao ON norda_pcp.lote_entrada IS
    'Quality-control module (db/modulo/35): online accounting check (CTB_ONLINE) of a changed block flag.';

-- The row policies of the ERP's tables, whichever tables they are on.
DO $$
DECLARE
    p record;
BEGIN
    FOR p IN
        SELECT pol.polname, CAST(pol.polrelid AS regclass) AS tabela
          FROM pg_policy pol
         WHERE pol.polname IN ('pl_empresa_sessao', 'pl_papel_habilitado')
         ORDER BY 2, 1
    LOOP
        EXECUTE format('COMMENT ON POLICY %I ON %s IS %L', p.polname, p.tabela,
                       CASE p.polname
                           WHEN 'pl_empresa_sessao'
                           THEN 'Quality-control module (db/modulo/92): rows of the session user''s companies, once the session passed norda.habilita_papel; owners and superusers are exempt.'
                           ELSE 'Quality-control module (db/modulo/92): every row, once the session passed norda.habilita_papel; owners and superusers are exempt.'
                       END);
    END LOOP;
END
$$;
