-- The label inquiry and the station parameters only read: SELECT on their
-- tables, nothing else.

GRANT SELECT ON
    norda_mat.material, norda_mat.fornecedor, norda_mat.categoria_nota_entrada, norda_mat.nota_saida,
    norda_nfe.nota_fiscal,
    norda_ven.categoria_pedido, norda_ven.item_pedido, norda_ven.item_pedido_lote,
    norda_ven.boletim_ocorrencia_dev_item, norda_ven.requisicao_produto, norda_ven.requisicao_produto_item,
    norda_pec.registro_abate, norda_pec.ordem_compra_gado, norda_pec.carcaca_pesagem,
    norda_pec.motivo_desclassificacao,
    norda_pcp.parametro_lote, norda_pcp.familia_producao, norda_pcp.ordem_producao, norda_pcp.quarteio,
    norda_pcp.motivo_estorno_producao, norda_pcp.lote_entrada_estorno,
    norda_pcp.inventario, norda_pcp.inventario_produto, norda_pcp.inventario_canceladas,
    norda_pcp.historico_anomalia_quartos, norda_pcp.transformacao_produto,
    norda_pcp.transformacao_produto_item, norda_pcp.enderecamento_caixa,
    norda_pcp.parametro_codigo_barras, norda_pcp.item_parametro_codigo_barras,
    norda_pcp.parametro_numero_etiqueta,
    norda_pcp.balanca, norda_pcp.parametro_balanca, norda_pcp.parametro_balanca_item
    TO norda_user;
