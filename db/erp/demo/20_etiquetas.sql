-- Demo labels. NUMERO_CAIXA is 100000 + id except the pair 13/14, which
-- share one number. Block flags here already match the history loaded by the
-- blocks file (labels blocked there are 1 here).

INSERT INTO norda_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
     id_camara, id_pallet, id_tabela_pcp, id_ordem_venda, id_linha_producao,
     data_producao, data_abate, data_etiqueta, peso,
     bloqueado, expedido, cancelado, liberado_saida,
     id_item_pedido_lote, id_item_recepcao_produto, id_item_lote_devolucao,
     codigo_sif, id_recepcao_origem, id_rastreio_origem)
VALUES
    -- company 1, warehouse 101/102
    -- 1 Produzida: traceability text on its order line, sales order to the EU, on pallet 8001
    (1, '100001', 1, 101, 1101, 11, 8001, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:15:00', 25.350, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 2 Produzida without production line (no order line for its product either)
    (2, '100002', 3, 101, 1101, 11, NULL, 5001, NULL, NULL, '2024-03-01', NULL, '2024-03-01 08:20:00', 18.200, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 3 Recepcionada; block flag null
    (3, '100003', 1, 101, 1102, 11, NULL, NULL, NULL, NULL, '2024-02-28', '2024-02-27', '2024-02-28 14:00:00', 30.000, NULL, 0, 0, 0, NULL, 6101, NULL, NULL, NULL, NULL),
    -- 4 Expedida; released-for-exit flag null
    (4, '100004', 2, 102, 1301, 13, NULL, 5001, 7002, 1, '2024-03-01', '2024-02-29', '2024-03-01 09:00:00', 22.500, 0, 1, 0, NULL, 70001, NULL, NULL, NULL, NULL, NULL),
    -- 5 Vendida
    (5, '100005', 2, 102, 1301, 13, NULL, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 09:05:00', 21.800, 0, 1, 0, 1, 70002, NULL, NULL, NULL, NULL, NULL),
    -- 6 Devolvida (return report 301)
    (6, '100006', 1, 101, 1201, 12, NULL, 5001, NULL, 1, '2024-03-01', '2024-02-29', '2024-03-01 09:10:00', 24.900, 0, 0, 0, 0, NULL, NULL, 501, NULL, NULL, NULL),
    -- 7 Consumida Produção (cancelled, with a deboning weighing)
    (7, '100007', 4, 101, 1201, 12, NULL, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 07:40:00', 35.000, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 8 Cancelada
    (8, '100008', 4, 101, 1201, 12, NULL, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 07:45:00', 33.400, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 9 Requisitada (received, shipped without a shipping order item)
    (9, '100009', 5, 101, 1102, 11, NULL, NULL, NULL, NULL, '2024-03-03', NULL, '2024-03-03 10:00:00', 12.000, 0, 1, 0, 0, NULL, 6102, NULL, NULL, NULL, NULL),
    -- 10 Bloqueada (block 1, open)
    (10, '100010', 1, 101, 1101, 11, 8001, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:30:00', 26.100, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 11 no status: shipped without shipping item and without reception
    (11, '100011', 6, 101, 1102, 11, NULL, NULL, NULL, 1, '2024-03-02', NULL, '2024-03-02 11:00:00', 15.750, 0, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 12 Bloqueada although cancelled (block 1)
    (12, '100012', 4, 101, 1201, 12, NULL, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 07:50:00', 34.200, 1, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 13, 14 Produzida, one label number on two labels
    (13, '100013', 7, 101, 1101, 11, 8002, 5001, NULL, 1, '2024-03-02', '2024-03-01', '2024-03-02 09:30:00', 19.000, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    (14, '100013', 7, 101, 1101, 11, 8002, 5001, NULL, 1, '2024-03-02', '2024-03-01', '2024-03-02 09:31:00', 19.500, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 15 Produzida, traced to raw material 6201 of receiving order 6001
    (15, '100015', 8, 101, 1102, 11, 8002, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 10:00:00', 14.300, 0, 0, 0, 0, NULL, NULL, NULL, NULL, 6001, 6201),
    -- 16 Produzida, blank traceability text on its order line
    (16, '100016', 2, 101, 1101, 11, NULL, 5001, NULL, 1, '2024-03-01', '2024-02-29', '2024-03-01 10:15:00', 20.650, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 17 Produzida, long traceability text; sales order with an inactive destination
    (17, '100017', 4, 101, 1201, 12, NULL, 5002, 7004, 2, '2024-03-02', '2024-03-01', '2024-03-02 08:00:00', 36.800, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 18 Recepcionada although in a return lot
    (18, '100018', 3, 101, 1102, 11, NULL, NULL, NULL, NULL, '2024-02-28', '2024-02-27', '2024-02-28 15:00:00', 17.900, 0, 0, 0, 0, NULL, 6101, 504, NULL, NULL, NULL),
    -- 19 Produzida with a SIF of its own
    (19, '100019', 1, 101, 1101, 11, NULL, 5001, NULL, 1, '2024-03-01', '2024-02-29', '2024-03-01 10:30:00', 23.450, 0, 0, 0, 0, NULL, NULL, NULL, 9999, NULL, NULL),
    -- 20, 21 Bloqueada (block 1), on pallet 8001
    (20, '100020', 1, 101, 1101, 11, 8001, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:35:00', 25.000, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    (21, '100021', 2, 101, 1101, 11, 8001, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:40:00', 22.100, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 22 Produzida: blocked by block 1, then released alone from the labels list
    (22, '100022', 1, 101, 1101, 11, 8001, 5001, 7001, 1, '2024-03-01', '2024-02-29', '2024-03-01 08:45:00', 24.700, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 23, 24 Produzida: block 2 released whole
    (23, '100023', 5, 101, 1102, 11, 8003, NULL, NULL, 2, '2024-03-03', '2024-03-02', '2024-03-03 07:00:00', 11.200, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    (24, '100024', 6, 101, 1102, 11, 8003, NULL, NULL, 2, '2024-03-03', '2024-03-02', '2024-03-03 07:05:00', 16.400, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 25 Bloqueada: block 3 released, then blocked again by block 4
    (25, '100025', 7, 101, 1101, 11, NULL, 5001, NULL, 1, '2024-03-01', '2024-02-29', '2024-03-01 11:00:00', 18.800, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 26 Produzida: block 5 and its single release in the same second
    (26, '100026', 8, 101, 1102, 11, NULL, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 12:00:00', 13.100, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 27 Bloqueada (block 5)
    (27, '100027', 8, 101, 1102, 11, NULL, 5002, NULL, 2, '2024-03-02', '2024-03-01', '2024-03-02 12:05:00', 13.900, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 30, 31 returned under report 301, blocked by return block 6 (open)
    (30, '100030', 1, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 08:00:00', 27.300, 1, 0, 0, 0, NULL, NULL, 501, NULL, NULL, NULL),
    (31, '100031', 1, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 08:05:00', 26.800, 1, 0, 0, 0, NULL, NULL, 501, NULL, NULL, NULL),
    -- 32 to 34 returned under report 302, return block 7 released in part (32 freed)
    (32, '100032', 2, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 09:00:00', 21.000, 0, 0, 0, 0, NULL, NULL, 502, NULL, NULL, NULL),
    (33, '100033', 2, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 09:05:00', 21.600, 1, 0, 0, 0, NULL, NULL, 502, NULL, NULL, NULL),
    (34, '100034', 2, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 09:10:00', 20.900, 1, 0, 0, 0, NULL, NULL, 502, NULL, NULL, NULL),
    -- 35 returned under report 301, return block 8 released whole
    (35, '100035', 3, 101, 1201, 12, NULL, NULL, NULL, 1, '2024-02-26', '2024-02-25', '2024-02-26 10:00:00', 17.200, 0, 0, 0, 0, NULL, NULL, 504, NULL, NULL, NULL),
    -- company 2, warehouse 201 (return blocking off)
    (40, '100040', 1, 201, 2101, 21, NULL, 5003, NULL, 4, '2024-03-04', '2024-03-03', '2024-03-04 08:00:00', 25.900, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 41 Bloqueada (block 9)
    (41, '100041', 5, 201, 2101, 21, NULL, 5003, NULL, 4, '2024-03-04', '2024-03-03', '2024-03-04 08:10:00', 12.700, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 42 returned under report 303, blocked by return block 10
    (42, '100042', 1, 201, 2101, 21, NULL, NULL, NULL, 4, '2024-02-27', '2024-02-26', '2024-02-27 08:00:00', 26.300, 1, 0, 0, 0, NULL, NULL, 503, NULL, NULL, NULL),
    -- 43 Produzida on an inactive line
    (43, '100043', 6, 201, 2101, 21, NULL, NULL, NULL, 6, '2024-03-04', NULL, '2024-03-04 09:00:00', 15.100, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 44 Expedida to China
    (44, '100044', 1, 201, 2101, 21, NULL, 5003, 7003, 4, '2024-03-04', '2024-03-03', '2024-03-04 08:20:00', 24.600, 0, 1, 0, 0, 70003, NULL, NULL, NULL, NULL, NULL),
    -- company 3, warehouse 301 (accounting closed)
    (50, '100050', 6, 301, 3101, 31, NULL, 5004, NULL, 5, '2024-03-05', '2024-03-04', '2024-03-05 08:00:00', 16.000, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    -- 51 Bloqueada (block 11)
    (51, '100051', 6, 301, 3101, 31, NULL, 5004, NULL, 5, '2024-03-05', '2024-03-04', '2024-03-05 08:05:00', 16.200, 1, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    (52, '100052', 7, 301, 3101, 31, NULL, NULL, NULL, NULL, '2024-03-05', NULL, '2024-03-05 08:10:00', 18.100, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
    (53, '100053', 7, 301, 3101, 31, NULL, NULL, NULL, NULL, '2024-03-05', NULL, '2024-03-05 08:15:00', 18.300, 0, 0, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO norda_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, data_movimento, peso, usuario) VALUES
    (1, 7, '2024-03-04 13:00:00', 34.800, 'cq_supervisor');

-- Everyday stock around the notable labels: produced, free labels of March
-- 2024 in every warehouse (ids 100 to 159).
INSERT INTO norda_pcp.lote_entrada
    (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
     id_camara, id_pallet, id_tabela_pcp, id_ordem_venda, id_linha_producao,
     data_producao, data_abate, data_etiqueta, peso, bloqueado, expedido, cancelado, liberado_saida)
SELECT 99 + i,
       CAST(100099 + i AS text),
       w.produtos[1 + i % 3],
       w.almoxarifado,
       w.endereco,
       w.camara,
       NULL,
       w.tabela_pcp,
       CASE WHEN i % 5 = 0 THEN w.ordem_venda END,
       w.linha,
       CAST(date '2024-03-10' + i % 10 AS timestamp(0)),
       CAST(date '2024-03-09' + i % 10 AS timestamp(0)),
       CAST(date '2024-03-10' + i % 10 AS timestamp(0)) + make_interval(hours => 6 + i % 12, mins => (i * 7) % 60),
       CAST(10 + (i * 37) % 200 / 10.0 AS numeric(14,3)),
       0, 0, 0, 0
  FROM generate_series(1, 60) AS i
  JOIN (VALUES (1, 30, 101, 1101, 11, 5001, 7002, 1, ARRAY[1, 2, 7]),
               (31, 45, 201, 2101, 21, 5003, 7003, 4, ARRAY[1, 5, 1]),
               (46, 60, 301, 3101, 31, 5004, NULL, 5, ARRAY[6, 6, 7]))
       AS w (de, ate, almoxarifado, endereco, camara, tabela_pcp, ordem_venda, linha, produtos)
    ON i BETWEEN w.de AND w.ate;

DO $$
BEGIN
    PERFORM setval('norda_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada));
END
$$;
