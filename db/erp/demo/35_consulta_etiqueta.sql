-- Demo data of the label inquiry: every source of a label's history, the
-- traceability of quarters and cuts, addressing moves, reversed labels and
-- the barcode layouts. The labels of the lists keep their status; the new
-- labels 60 to 69 live in warehouses 102 and 201 (see db/README.md).

-- ---- reference data ---------------------------------------------------------------

INSERT INTO norda_mat.material (codigo_material, descricao) VALUES
    (20001, 'Picanha bovina'), (20002, 'Contrafilé bovino'), (20003, 'Alcatra bovina'),
    (20004, 'Costela bovina'), (20005, 'Fígado bovino'), (20006, 'Coxão mole bovino'),
    (20007, 'Patinho bovino'), (20008, 'Músculo bovino'), (20009, 'Quarto traseiro bovino');

INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
    (9, 1009, 'Quarto Traseiro Bovino com Osso');

UPDATE norda_ven.produto
   SET codigo_material = 20000 + sequencial_produto,
       tipo_classificacao = CASE WHEN sequencial_produto IN (4, 9) THEN 'CCO'
                                 WHEN sequencial_produto = 5 THEN 'MIU'
                                 ELSE 'CSO' END;

INSERT INTO norda_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social) VALUES
    (501, 1, 'Fazenda Boa Esperança Ltda'),
    (502, 2, 'Frigorífico Parceiro Sul S.A.'),
    (503, 3, 'Cooperativa Vale do Rio');

INSERT INTO norda_mat.categoria_nota_entrada (codigo_categoria, descricao) VALUES
    (1, 'Compra de matéria-prima'),
    (2, 'Devolução de venda');

INSERT INTO norda_ven.categoria_pedido (codigo_categoria_pedido, descricao) VALUES
    (1, 'Venda mercado interno'),
    (2, 'Exportação'),
    (3, 'Transferência entre filiais');

INSERT INTO norda_pcp.familia_producao (id_familia_producao, codigo_familia, descricao) VALUES
    (1, 10, 'Cortes Bovinos'),
    (2, 20, 'Quartos Bovinos'),
    (3, 30, 'Miúdos Bovinos');

UPDATE norda_pcp.tabela_pcp SET id_familia_producao = CASE id_tabela_pcp WHEN 5002 THEN 2 ELSE 1 END;

-- 5005 quarters its own slaughter and debones part of it; 5006 debones
-- quarters bought from third parties. Order 5002 has two product lines.
INSERT INTO norda_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, id_linha_producao, codigo_empresa,
                                  id_familia_producao) VALUES
    (5005, 'OP Quarteio e Desossa 29/02/2024', '2024-02-29 00:00:00', 2, 1, 2),
    (5006, 'OP Desossa Terceiros 03/03/2024', '2024-03-03 00:00:00', 1, 1, 1);

INSERT INTO norda_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto, rastreabilidade, data_etiqueta) VALUES
    (5005, 9, NULL, '2024-02-29 06:00:00'),
    (5005, 6, NULL, NULL),
    (5006, 2, 'desossa terceiros', NULL);

INSERT INTO norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, descricao, data_abertura) VALUES
    (1, 5006, 'Desossa de quartos de terceiros', '2024-03-04 06:00:00'),
    (2, 5005, 'Desossa de quartos próprios', '2024-03-01 06:00:00'),
    (3, 5002, 'Desossa de costela', '2024-03-04 06:00:00');

INSERT INTO norda_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, descricao) VALUES
    (1, 1, 'L240301', 'Lote Desossa 01/03'),
    (2, 1, 'L240302', NULL);

UPDATE norda_pcp.pallet SET situacao = CASE id_pallet WHEN 8001 THEN 'I' WHEN 8002 THEN 'C' ELSE 'E' END;

UPDATE norda_pec.lote_abate SET id_destino_abate = CASE id_lote_abate WHEN 1 THEN 1 WHEN 2 THEN 2 END;

-- Offal of order 5003 (company 2, 04/03/2024): lot 4 qualifies; lot 5 has no
-- carcass weighing, lot 6 was bought for company 1.
INSERT INTO norda_pec.lote_abate (id_lote_abate, codigo_empresa, data, sequencia, propriedade_rural, cidade, uf,
                                  id_destino_abate) VALUES
    (4, 2, '2024-03-04 00:00:00', 1, 'Fazenda Santa Luzia', 'Lages', 'SC', NULL),
    (5, 2, '2024-03-04 00:00:00', 2, 'Sítio Ribeirão', 'Lages', 'SC', NULL),
    (6, 1, '2024-03-04 00:00:00', 1, 'Fazenda Boa Esperança', 'Campo Grande', 'MS', NULL);

INSERT INTO norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_lote_abate, data_compra) VALUES
    (1, 2, 4, '2024-03-01 00:00:00'),
    (2, 2, 5, '2024-03-01 00:00:00'),
    (3, 1, 6, '2024-03-01 00:00:00');

INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso, data_pesagem) VALUES
    (1, 4, 255.400, '2024-03-04 07:00:00'),
    (2, 4, 248.900, '2024-03-04 07:05:00'),
    (3, 6, 260.000, '2024-03-04 07:10:00');

-- Slaughter records: the side's destination, else side A's, else the lot's.
INSERT INTO norda_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia_abate, procedencia_final,
                                      procedencia_final_b) VALUES
    (1, 1, 101, 1, 2),
    (2, 1, 102, 1, NULL),
    (3, 2, 201, NULL, NULL),
    (4, 3, 301, 2, 2);

INSERT INTO norda_pec.motivo_desclassificacao (sigla, descricao) VALUES
    ('HEM', 'Hematoma'), ('BIL', 'Contaminação biliar'), ('ABC', 'Abscesso'), ('FRA', 'Fratura'),
    ('EDE', 'Edema'), ('PAR', 'Parasitose'), ('CAL', 'Calo ósseo'), ('CIS', 'Cisticercose');

INSERT INTO norda_pcp.motivo_estorno_producao (id_motivo_estorno, descricao) VALUES
    (1, 'Erro de apontamento de produção'),
    (2, 'Etiqueta reimpressa');

-- ---- invoices ---------------------------------------------------------------------

-- Receptions: 6001's invoice is posted (Recepção with its invoice), 6002's
-- is not posted yet, 6003 came from a cancelled outbound invoice and its
-- supplier's invoice of that number has another series.
UPDATE norda_mat.nota_entrada SET codigo_categoria = 2;

INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, data_emissao,
                                    codigo_fornecedor, codigo_categoria, lancada) VALUES
    (4004, 1, 45001, '1', 'NFE', '2024-02-27 00:00:00', 501, 1, 1),
    (4005, 1, 45002, '1', 'NFE', '2024-03-02 00:00:00', 502, 1, 0),
    (4006, 2, 45003, '2', 'NFE', '2024-03-03 00:00:00', 503, 1, 1);

UPDATE norda_ven.pedido
   SET codigo_categoria_pedido = CASE sequencial_pedido WHEN 9001 THEN 2 ELSE 1 END,
       data_faturamento = CASE sequencial_pedido WHEN 9001 THEN timestamp '2024-03-02 17:00:00'
                                                 WHEN 9002 THEN timestamp '2024-03-03 11:00:00' END;

-- Order 9001 has two invoices, one with its electronic invoice and one
-- whose date falls back to the order's; 77103 was cancelled and its goods
-- received back (reception 6003).
INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, especie, sequencial_pedido,
                                  codigo_categoria_pedido, codigo_cliente, data_emissao, data_cancelamento) VALUES
    (77001, 1, 5501, '1', 'NFE', 9001, 2, 1001, '2024-03-02 16:00:00', NULL),
    (77011, 1, 5502, '1', 'NFE', 9001, 2, 1002, '2024-03-02 16:30:00', NULL),
    (77002, 1, 5503, '1', 'NFE', 9002, 1, 1002, '2024-03-03 11:00:00', NULL),
    (77103, 2, 6603, '3', 'NFE', NULL, 3, 1003, '2024-03-02 10:00:00', '2024-03-03 18:00:00');

INSERT INTO norda_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, chave_acesso, situacao, data_criacao) VALUES
    (1, 77001, '35240301234567000189550010000055011000000011', 'A', '2024-03-02 16:05:00'),
    (2, 77103, '42240302345678000190550030000066031000000025', 'C', '2024-03-02 10:02:00');

UPDATE norda_ven.recepcao_produto
   SET serie_nota_entrada = '1',
       sequencial_nota_saida = CASE id_recepcao_produto WHEN 6003 THEN 77103 END;

-- Received quarters (labels 64 and 65), the first with its traced origin.
INSERT INTO norda_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto) VALUES
    (6104, 6001, 9),
    (6105, 6002, 9);

INSERT INTO norda_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, documento, lote, sif,
                                               id_item_recepcao_produto) VALUES
    (6204, 6001, 'NF-45001', 'L2024-0226', 4567, 6104);

-- ---- the new labels ---------------------------------------------------------------

INSERT INTO norda_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
     id_camara, id_pallet, id_tabela_pcp, id_ordem_venda, id_linha_producao,
     data_producao, data_abate, data_etiqueta, peso,
     bloqueado, expedido, cancelado, liberado_saida,
     id_item_pedido_lote, id_item_recepcao_produto, id_item_lote_devolucao,
     codigo_sif, id_recepcao_origem, id_rastreio_origem, procedencia)
VALUES
    -- 60 Recepcionada in company 2: reception 6003 from a cancelled outbound invoice
    (60, '100060', 1, 201, 2101, 21, NULL, NULL, NULL, NULL, '2024-03-04', NULL, '2024-03-04 07:30:00', 23.100, 0, 0, 0, 0, NULL, 6103, NULL, NULL, NULL, NULL, NULL),
    -- 61 bone-in quarter of order 5005 with seven disqualifications; market by its quartering
    (61, '100061', 9, 102, 1301, 13, NULL, 5005, NULL, 2, '2024-02-29', '2024-02-29', '2024-02-29 09:00:00', 64.300, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 62 company 2, number with the factory code (100062 + 01)
    (62, '10006201', 1, 201, 2101, 21, NULL, 5003, NULL, 4, '2024-03-04', '2024-03-03', '2024-03-04 10:00:00', 24.800, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 64, 65 quarters received from third parties, consumed by deboning run 1 (order 5006)
    (64, '100064', 9, 102, 1301, 13, NULL, NULL, NULL, NULL, '2024-02-28', '2024-02-26', '2024-02-28 16:00:00', 61.900, 0, 0, 1, 0, NULL, 6104, NULL, NULL, NULL, NULL, NULL),
    (65, '100065', 9, 102, 1301, 13, NULL, NULL, NULL, NULL, '2024-03-03', '2024-03-01', '2024-03-03 08:30:00', 59.400, 0, 0, 1, 0, NULL, 6105, NULL, NULL, NULL, NULL, NULL),
    -- 66 boneless cut of order 5006: traced to those receptions
    (66, '100066', 2, 102, 1301, 13, NULL, 5006, NULL, 1, '2024-03-04', NULL, '2024-03-04 11:00:00', 20.300, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 1),
    -- 67, 68 own-slaughter quarters of order 5005, consumed by deboning run 2
    (67, '100067', 9, 102, 1301, 13, NULL, 5005, NULL, 2, '2024-02-29', '2024-02-29', '2024-02-29 09:10:00', 63.000, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (68, '100068', 9, 102, 1301, 13, NULL, 5005, NULL, 2, '2024-02-29', '2024-02-29', '2024-02-29 09:20:00', 60.700, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 69 boneless cut of order 5005, printed on 29/02 like label 1
    (69, '100069', 6, 102, 1301, 13, NULL, 5005, NULL, 2, '2024-03-01', '2024-02-29', '2024-03-01 07:30:00', 18.600, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- What every label carries: validity, pieces, tare and the day it was
-- printed (the slaughter day for 1 and 69). Label 11 has no tare.
UPDATE norda_pcp.lote_entrada
   SET data_validade = data_producao + interval '90 days',
       quantidade = CASE WHEN sequencial_produto = 9 THEN 1 ELSE 1 + id_lote_entrada % 3 END,
       tara_total = CASE WHEN id_lote_entrada = 11 THEN NULL ELSE 0.450 END,
       data_impressa = CASE WHEN id_lote_entrada IN (1, 69) THEN timestamp '2024-02-29 00:00:00'
                            ELSE CAST(date_trunc('day', data_etiqueta) AS timestamp(0)) END;

UPDATE norda_pcp.lote_entrada SET id_parametro_lote = 1 WHERE id_lote_entrada IN (1, 10, 20, 21, 22);
UPDATE norda_pcp.lote_entrada SET id_parametro_lote = 2 WHERE id_lote_entrada IN (13, 14);

-- Quarterings: 61 (side A of record 1: UE), 67 (side B of record 2, none
-- of its own: side A's UE), 68 (record 3 without destinations: the lot's
-- CHN); 61 was first quartered under order 5001 from record 4 (CHN), and
-- that quartering was reversed.
INSERT INTO norda_pcp.quarteio (id_quarteio, id_tabela_pcp, id_lote_entrada, id_registro_abate, banda, peso,
                                data_estorno) VALUES
    (1, 5005, 61, 1, 1, 64.300, NULL),
    (2, 5005, 67, 2, 2, 63.000, NULL),
    (3, 5005, 68, 3, 2, 60.700, NULL),
    (4, 5001, 61, 4, 1, 64.300, '2024-02-29 08:55:00');

-- ---- the history sources ----------------------------------------------------------

-- Reversed labels: 70 a production reversal (reversed-only number), 71 taken
-- with a return report, 72 with a reception, 73 an earlier print of 100002.
INSERT INTO norda_pcp.lote_entrada_estorno
    (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
     id_camara, id_tabela_pcp, id_linha_producao, data_producao, data_abate, data_etiqueta, peso, tara_total,
     quantidade, bloqueado, expedido, cancelado, liberado_saida,
     data_estorno, usuario_estorno, id_motivo_estorno, id_recepcao_produto, id_boletim_ocorrencia_dev)
VALUES
    (70, '100070', 1, 101, 1101, 11, 5001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:50:00', 25.500, 0.450, 2,
     0, 0, 0, 0, '2024-03-02 10:00:00', 'cq_supervisor', 1, NULL, NULL),
    (71, '100071', 2, 101, 1201, 12, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 09:15:00', 21.300, 0.450, 1,
     0, 0, 0, 0, '2024-03-08 09:30:00', 'cq_supervisor', NULL, NULL, 302),
    (72, '100072', 5, 101, 1102, 11, NULL, NULL, '2024-03-03', NULL, '2024-03-03 10:05:00', 11.800, 0.450, 1,
     0, 0, 0, 0, '2024-03-03 15:00:00', 'cq_qualidade', NULL, 6002, NULL),
    (73, '100002', 3, 101, 1101, 11, 5001, NULL, '2024-03-01', NULL, '2024-03-01 08:10:00', 18.150, 0.450, 1,
     0, 0, 0, 0, '2024-03-01 08:18:00', 'cq_qualidade', 2, NULL, NULL);

-- Shipping: 4 (not invoiced), 5 (two invoices), 44.
INSERT INTO norda_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto, quantidade) VALUES
    (1, 9004, 2, 10.000),
    (2, 9001, 2, 25.000),
    (3, 9003, 1, 8.000);

INSERT INTO norda_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, peso, data_movimentacao, usuario_criacao) VALUES
    (70001, 1, 22.500, '2024-03-02 14:00:00', 'expedicao01'),
    (70002, 2, 21.800, '2024-03-02 14:10:00', 'expedicao01'),
    (70003, 3, 24.600, '2024-03-05 09:00:00', 'expedicao02');

-- Return report items behind the return lots.
INSERT INTO norda_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev,
                                                   sequencial_produto, quantidade) VALUES
    (601, 301, 1, 3.000),
    (602, 302, 2, 3.000),
    (603, 303, 1, 1.000),
    (604, 301, 3, 2.000);

UPDATE norda_ven.item_lote_devolucao SET id_boletim_ocorrencia_dev_item = id_item_lote_devolucao + 100;

-- Requisition 801 took label 9, scanned twice (two identical events).
INSERT INTO norda_ven.requisicao_produto (id_requisicao_produto, codigo_empresa, codigo_almoxarifado, data_movimento,
                                          usuario) VALUES
    (801, 1, 101, '2024-03-03 15:00:00', 'almox01');

INSERT INTO norda_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, id_lote_entrada,
                                               usuario) VALUES
    (8011, 801, 9, 'almox01'),
    (8012, 801, 9, 'almox01');

-- Inventories that cancelled labels 8 and 53.
INSERT INTO norda_pcp.inventario (id_inventario, codigo_almoxarifado, data_inicio_contagem, data_fim_contagem) VALUES
    (901, 101, '2024-03-04 06:00:00', '2024-03-04 18:30:00'),
    (902, 301, '2024-03-06 06:00:00', '2024-03-06 12:00:00');

INSERT INTO norda_pcp.inventario_produto (id_inventario_produto, id_inventario, sequencial_produto) VALUES
    (9011, 901, 4),
    (9021, 902, 7);

INSERT INTO norda_pcp.inventario_canceladas (id_inventario_produto, id_lote_entrada) VALUES
    (9011, 8),
    (9021, 53);

-- Deboning weighings: label 7 in run 3; the quarters in runs 1 and 2.
UPDATE norda_pec.pesagem_desossa SET id_ordem_producao = 3 WHERE id_pesagem_desossa = 1;

INSERT INTO norda_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, data_movimento, peso, usuario,
                                       id_ordem_producao) VALUES
    (2, 64, '2024-03-04 08:00:00', 61.250, 'desossa01', 1),
    (3, 65, '2024-03-04 08:05:00', 58.900, 'desossa01', 1),
    (4, 67, '2024-03-01 07:00:00', 62.400, 'desossa02', 2),
    (5, 68, '2024-03-01 07:10:00', 60.150, 'desossa02', 2);

UPDATE norda_pcp.lote_entrada le
   SET data_saida = pd.data_movimento - interval '20 minutes'
  FROM norda_pec.pesagem_desossa pd
 WHERE pd.id_lote_entrada = le.id_lote_entrada;

-- Quarter disqualifications: seven on 61 (only six show), two on 13 and
-- one on 14 (both number 100013).
INSERT INTO norda_pcp.historico_anomalia_quartos (id_historico_anomalia_quartos, id_lote_entrada, sigla, data, usuario) VALUES
    (1, 61, 'HEM', '2024-02-29 09:30:00', 'inspecao01'),
    (2, 61, 'BIL', '2024-02-29 09:31:00', 'inspecao01'),
    (3, 61, 'ABC', '2024-02-29 09:32:00', 'inspecao01'),
    (4, 61, 'FRA', '2024-02-29 09:33:00', 'inspecao01'),
    (5, 61, 'EDE', '2024-02-29 09:34:00', 'inspecao01'),
    (6, 61, 'PAR', '2024-02-29 09:35:00', 'inspecao01'),
    (7, 61, 'CAL', '2024-03-01 07:00:00', 'inspecao02'),
    (8, 13, 'HEM', '2024-03-02 10:00:00', 'inspecao01'),
    (9, 13, 'CIS', '2024-03-02 10:05:00', 'inspecao01'),
    (10, 14, 'FRA', '2024-03-02 10:10:00', 'inspecao01');

-- Store transformations: 951 closed, 952 still open (its date shows).
INSERT INTO norda_pcp.transformacao_produto (id_transformacao_produto, codigo_empresa, codigo_almoxarifado_destino,
                                             produto_origem, data, data_fechamento) VALUES
    (951, 1, 102, 6, '2024-03-06 09:00:00', '2024-03-06 17:45:00'),
    (952, 1, 102, 8, '2024-03-07 10:00:00', NULL);

INSERT INTO norda_pcp.transformacao_produto_item (id_transformacao_produto_item, id_transformacao_produto,
                                                  id_lote_entrada, quantidade_conferida) VALUES
    (9511, 951, 24, 12),
    (9521, 952, 19, 3);

-- Addressing moves: label 1 moved twice (the second without a chamber of
-- its own), label 10 once into a chamber without an address.
INSERT INTO norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, id_endereco_almoxarifado, id_camara,
                                           data, data_saida, usuario) VALUES
    (1, 1, 1101, 11, '2024-03-01 08:30:00', '2024-03-03 07:00:00', 'camara01'),
    (2, 1, 1102, NULL, '2024-03-03 07:00:00', NULL, 'camara02'),
    (3, 10, NULL, 12, '2024-03-01 09:00:00', NULL, 'camara01');

-- ---- barcode layouts --------------------------------------------------------------

-- Length 6: the number typed alone. Length 14: filler, number, factory
-- code, weight. Length 22: product, number, weight, production day, no
-- factory code. Length 26: the same with a ten-digit number (the bulk
-- labels' numbers).
INSERT INTO norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) VALUES
    (1, 6, 'Número da caixa'),
    (2, 14, 'Etiqueta interna com código de fábrica'),
    (3, 22, 'Etiqueta de caixa padrão'),
    (4, 26, 'Etiqueta de caixa com número longo');

INSERT INTO norda_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
    (11, 1, 'NUMERO_CAIXA', 1, 6),
    (21, 2, NULL, 1, 2),
    (22, 2, 'NUMERO_CAIXA', 3, 6),
    (23, 2, 'CODIGO_FABRICA', 9, 2),
    (24, 2, 'PESO', 11, 4),
    (31, 3, 'CODIGO_PRODUTO', 1, 4),
    (32, 3, 'NUMERO_CAIXA', 5, 6),
    (33, 3, 'PESO', 11, 6),
    (34, 3, 'DATA_PRODUCAO', 17, 6),
    (41, 4, 'CODIGO_PRODUTO', 1, 4),
    (42, 4, 'NUMERO_CAIXA', 5, 10),
    (43, 4, 'PESO', 15, 6),
    (44, 4, 'DATA_PRODUCAO', 21, 6);

-- Company 2 prints the factory code into its label numbers; company 3 has
-- no row.
INSERT INTO norda_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES
    (1, 0),
    (2, 1);
