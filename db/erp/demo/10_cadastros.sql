-- Demo plant: reference data of three companies.
--   1 Frigorífico Vale Verde  - return blocking on
--   2 Carnes Serra Azul       - return blocking off
--   3 Abatedouro Campo Alto   - no sales parameters row; accounting closed
--                               (see the closing file)

INSERT INTO norda_fis.empresa (codigo_empresa, razao_social, nome_fantasia, sif) VALUES
    (1, 'Frigorífico Vale Verde Ltda', 'Vale Verde', 1234),
    (2, 'Carnes Serra Azul S.A.', 'Serra Azul', 2345),
    (3, 'Abatedouro Campo Alto Ltda', 'Campo Alto', 3456);

INSERT INTO norda_fis.pais (id_pais, nome, sigla) VALUES
    (1, 'Brasil', 'BRA'),
    (2, 'Alemanha', 'DEU'),
    (3, 'China', 'CHN');

INSERT INTO norda_ven.parametros (codigo_empresa, ativa_bloqueio_devolucao) VALUES
    (1, 1),
    (2, 0);

INSERT INTO norda_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES
    (101, 1, 'Câmaras Frias Matriz'),
    (102, 1, 'Expedição Matriz'),
    (201, 2, 'Estoque Serra Azul'),
    (301, 3, 'Estoque Campo Alto');

-- Chamber ids equal their codes, as the filters of the labels list expect.
INSERT INTO norda_mat.camara (id_camara, codigo_camara, numero_camara, descricao, codigo_almoxarifado) VALUES
    (11, 11, 1, 'Câmara 01 Resfriados', 101),
    (12, 12, 2, 'Câmara 02 Congelados', 101),
    (13, 13, 3, 'Túnel de Expedição', 102),
    (21, 21, 1, 'Câmara Serra 01', 201),
    (31, 31, 1, 'Câmara Campo 01', 301);

INSERT INTO norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, codigo_almoxarifado, id_camara) VALUES
    (1101, 'Rua A - Nível 1', 101, 11),
    (1102, 'Rua A - Nível 2', 101, 11),
    (1201, 'Rua C - Nível 1', 101, 12),
    (1301, 'Doca 1', 102, 13),
    (2101, 'Rua S1 - Nível 1', 201, 21),
    (3101, 'Rua C1 - Nível 1', 301, 31);

INSERT INTO norda_pcp.pallet (id_pallet, data_abertura) VALUES
    (8001, '2024-03-01 08:00:00'),
    (8002, '2024-03-02 09:30:00'),
    (8003, '2024-03-05 07:15:00');

-- Sector 40 is inactive, sector 50 has no flag (reads as inactive).
INSERT INTO norda_pcp.setor_industria (id_setor_industria, codigo_setor, descricao, ativo) VALUES
    (1, 10, 'Qualidade', 1),
    (2, 20, 'Produção', 1),
    (3, 30, 'Expedição', 1),
    (4, 40, 'Manutenção', 0),
    (5, 50, 'Laboratório Externo', NULL);

INSERT INTO norda_pcp.motivo_bloqueio (id_motivo_bloqueio, codigo_motivo_bloqueio, descricao, tipo, ativo) VALUES
    (1, 1, 'Temperatura fora do padrão', 'B', 1),
    (2, 2, 'Embalagem danificada', 'B', 1),
    (3, 3, 'Suspeita de contaminação', 'B', 1),
    (4, 4, 'Bloqueio preventivo (descontinuado)', 'B', 0),
    (5, 11, 'Análise laboratorial aprovada', 'D', 1),
    (6, 12, 'Reinspeção aprovada', 'D', 1),
    (7, 13, 'Liberação por prazo (descontinuada)', 'D', 0);

-- Lines 3 and 6 are inactive; line 5 has no SIF of its own (its company's
-- applies).
INSERT INTO norda_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, sif, ativa) VALUES
    (1, 'Desossa Bovinos', 1, 1234, 1),
    (2, 'Abate Bovinos', 1, 1235, 1),
    (3, 'Miúdos', 1, 1234, 0),
    (4, 'Desossa Serra', 2, 2345, 1),
    (5, 'Embalagem Campo Alto', 3, NULL, 1),
    (6, 'Cortes Especiais Serra', 2, 2345, 0);

INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
    (1, 1001, 'Picanha Bovina Resfriada'),
    (2, 1002, 'Contrafilé Bovino Resfriado'),
    (3, 1003, 'Alcatra Bovina Resfriada'),
    (4, 1004, 'Costela Bovina Congelada'),
    (5, 1005, 'Fígado Bovino Congelado'),
    (6, 1006, 'Coxão Mole Bovino'),
    (7, 1007, 'Patinho Bovino'),
    (8, 1008, 'Músculo Bovino');

INSERT INTO norda_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, id_linha_producao, codigo_empresa) VALUES
    (5001, 'OP Desossa 01/03/2024', '2024-03-01 00:00:00', 1, 1),
    (5002, 'OP Abate Exportação 02/03/2024', '2024-03-02 00:00:00', 2, 1),
    (5003, 'OP Serra 04/03/2024', '2024-03-04 00:00:00', 4, 2),
    (5004, 'OP Campo Alto 05/03/2024', '2024-03-05 00:00:00', 5, 3);

-- Traceability texts: present, blank, long (reformatted beyond 20
-- characters) and null; product 3 has no line on order 5001.
INSERT INTO norda_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto, rastreabilidade) VALUES
    (5001, 1, 'lote a-15'),
    (5001, 2, '   '),
    (5001, 7, 'lote a-16'),
    (5002, 4, 'lote especial exportacao 2024 uniao europeia'),
    (5002, 8, NULL),
    (5003, 1, NULL),
    (5003, 5, 'serra-0324'),
    (5004, 6, NULL);

INSERT INTO norda_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo) VALUES
    (1, 'UE', 'União Europeia', 'D', 1),
    (2, 'CHN', 'China', 'D', 1),
    (3, 'RUS', 'Rússia', 'D', 0),
    (4, 'HAL', 'Abate Halal', 'H', 1);

INSERT INTO norda_ven.ordem_venda (id_ordem_venda, codigo_empresa, descricao, id_destino_abate, pais_destino, data_criacao) VALUES
    (7001, 1, 'OV Exportação União Europeia 001', 1, 2, '2024-02-20 10:00:00'),
    (7002, 1, 'OV Mercado Interno 002', NULL, 1, '2024-02-21 11:00:00'),
    (7003, 2, 'OV Exportação China 003', 2, 3, '2024-02-22 09:00:00'),
    (7004, 1, 'OV Rússia 004 (destino inativo)', 3, 1, '2024-02-23 15:00:00');

INSERT INTO norda_ven.entidade (id_entidade, nome, cidade, uf) VALUES
    (1, 'Fazenda Boa Esperança Ltda', 'Campo Grande', 'MS'),
    (2, 'Frigorífico Parceiro Sul S.A.', 'Chapecó', 'SC'),
    (3, 'Cooperativa Vale do Rio', 'Rio Verde', 'GO');

INSERT INTO norda_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, numero_nota_entrada, id_entidade) VALUES
    (6001, 1, '2024-02-28 07:30:00', 45001, 1),
    (6002, 1, '2024-03-03 08:00:00', 45002, 2),
    (6003, 2, '2024-03-04 06:45:00', 45003, 3);

INSERT INTO norda_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto) VALUES
    (6101, 6001, 1),
    (6102, 6002, 5),
    (6103, 6003, 1);

INSERT INTO norda_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, documento, lote, sif) VALUES
    (6201, 6001, 'NF-45001', 'L2024-0228', 4567),
    (6202, 6001, 'NF-45001', 'L2024-0229', 4567),
    (6203, 6002, 'NF-45002', 'LS-77', 5678);

INSERT INTO norda_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cidade, uf) VALUES
    (1001, 'Supermercados Aurora Ltda', 'Aurora', 'Dourados', 'MS'),
    (1002, 'Distribuidora Horizonte S.A.', 'Horizonte Carnes', 'Cuiabá', 'MT'),
    (1003, 'Restaurante Sabor da Serra ME', 'Sabor da Serra', 'Gramado', 'RS');

INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, data_emissao) VALUES
    (9001, 1, 1001, '2024-02-25 10:00:00'),
    (9002, 1, 1002, '2024-02-26 14:30:00'),
    (9003, 2, 1003, '2024-02-27 09:15:00'),
    (9004, 1, 1001, '2024-03-10 16:00:00');

INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie, data_emissao) VALUES
    (4001, 1, 880001, '1', 'NFE', '2024-03-06 00:00:00'),
    (4002, 1, 880002, '1', 'NFE', '2024-03-07 00:00:00'),
    (4003, 2, 880003, '2', 'NFE', '2024-03-08 00:00:00');

-- Return reports: 301 integral, 302 and 303 partial, 304 without customer
-- order and without physical return.
INSERT INTO norda_ven.boletim_ocorrencia_dev
    (id_boletim_ocorrencia_dev, codigo_empresa, data, codigo_cliente, sequencial_pedido, operacao,
     gera_recepcao_fisica, sequencial_nota_entrada, sequencial_nota_saida, id_armazem_exportacao, id_remessa_armazenagem)
VALUES
    (301, 1, '2024-03-06 00:00:00', 1001, 9001, 'I', 1, 4001, 77001, NULL, NULL),
    (302, 1, '2024-03-07 00:00:00', 1002, 9002, 'P', 1, 4002, 77002, NULL, NULL),
    (303, 2, '2024-03-08 00:00:00', 1003, 9003, 'P', 1, 4003, 77003, 12, 34),
    (304, 1, '2024-03-09 00:00:00', 1001, NULL, 'P', 0, NULL, NULL, NULL, NULL);

INSERT INTO norda_ven.lote_devolucao (id_lote_devolucao, id_boletim_ocorrencia_dev) VALUES
    (401, 301),
    (402, 302),
    (403, 303);

INSERT INTO norda_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao, sequencial_produto) VALUES
    (501, 401, 1),
    (502, 402, 2),
    (503, 403, 1),
    (504, 401, 3);

INSERT INTO norda_pec.lote_abate (id_lote_abate, codigo_empresa, data, sequencia, propriedade_rural, cidade, uf) VALUES
    (1, 1, '2024-02-29 00:00:00', 1, 'Fazenda Boa Esperança', 'Campo Grande', 'MS'),
    (2, 1, '2024-02-29 00:00:00', 2, 'Sítio Dois Irmãos', 'Terenos', 'MS'),
    (3, 1, '2024-03-01 00:00:00', 1, NULL, 'Sidrolândia', 'MS');
