-- Indexes of the module's searches on the ERP's tables, chosen from their
-- plans (the ERP's own indexes, on keys and references, come with its
-- tables).

-- A product's labels of a period in one warehouse, read alone instead of
-- intersecting the warehouse's period with every label of the product.
CREATE INDEX ix_lote_entrada_almox_produto
    ON norda_pcp.lote_entrada (codigo_almoxarifado, sequencial_produto, data_producao);
-- The labels list's packing and slaughter date filters.
CREATE INDEX ix_lote_entrada_data_etiqueta ON norda_pcp.lote_entrada (data_etiqueta);
CREATE INDEX ix_lote_entrada_data_abate ON norda_pcp.lote_entrada (data_abate);
-- The label inquiry's traceability details: the labels printed on a day and
-- the slaughter lots of a day.
CREATE INDEX ix_lote_entrada_data_impressa ON norda_pcp.lote_entrada (data_impressa);
CREATE INDEX ix_lote_abate_data ON norda_pec.lote_abate (data);
