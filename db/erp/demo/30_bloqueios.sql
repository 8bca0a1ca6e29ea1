-- Demo blocks and their history. Every label's block flag equals the
-- BLOQUEADO of its latest history record.
--
--  block  company  document      state
--   1     1        NC-2024-001   open; label 22 released alone since
--   2     1        NC-2024-002   released whole
--   3     1        NC-2024-003   released; its label 25 blocked again by 4
--   4     1        NC-2024-004   open
--   5     1        NC-2024-005   open; label 26 released alone in the block's second
--   6     1        BO-301        return block, open, nothing released
--   7     1        BO-302        return block, released in part (32 freed; 33, 34 held)
--   8     1        BO-301-B      return block, released whole
--   9     2        NC-SERRA-001  open
--  10     2        BO-303        return block, open
--  11     3        NC-CAMPO-001  open
--
-- Released blocks carry the release's sector and reason, as a release
-- leaves them.

INSERT INTO norda_pcp.bloqueio_lote_entrada
    (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio, id_boletim_ocorrencia_dev,
     numero_documento, observacao, usuario_bloqueio, data_bloqueio,
     parecer_desbloqueio, usuario_desbloqueio, data_desbloqueio)
VALUES
    (1, 1, 1, 1, NULL, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.', 'cq_qualidade', '2024-03-05 10:00:00',
     NULL, NULL, NULL),
    (2, 1, 1, 5, NULL, 'NC-2024-002', 'Embalagens com vácuo perdido no lote da linha 2.', 'cq_qualidade', '2024-03-04 09:00:00',
     'Análise laboratorial sem alterações; lote liberado.', 'cq_supervisor', '2024-03-05 16:00:00'),
    (3, 1, 2, 6, NULL, 'NC-2024-003', 'Etiqueta ilegível.', 'cq_qualidade', '2024-03-02 08:00:00',
     'Etiqueta reimpressa e conferida.', 'cq_qualidade', '2024-03-03 08:30:00'),
    (4, 1, 1, 3, NULL, 'NC-2024-004', 'Suspeita de contaminação cruzada na desossa.', 'cq_supervisor', '2024-03-07 14:00:00',
     NULL, NULL, NULL),
    (5, 1, 3, 2, NULL, 'NC-2024-005', 'Caixas amassadas no carregamento.', 'cq_qualidade', '2024-03-08 10:00:00',
     NULL, NULL, NULL),
    (6, 1, 1, 1, 301, 'BO-301', 'Devolução integral: cliente relatou temperatura inadequada.', 'cq_qualidade', '2024-03-06 15:00:00',
     NULL, NULL, NULL),
    (7, 1, 1, 5, 302, 'BO-302', 'Devolução parcial: embalagens violadas.', 'cq_qualidade', '2024-03-07 15:00:00',
     'Liberada a etiqueta 100032 após reinspeção.', 'cq_supervisor', '2024-03-08 09:00:00'),
    (8, 1, 1, 6, 301, 'BO-301-B', 'Item complementar da devolução 301.', 'cq_qualidade', '2024-03-06 16:00:00',
     'Produto reinspecionado e liberado.', 'cq_supervisor', '2024-03-07 10:00:00'),
    (9, 2, 1, 2, NULL, 'NC-SERRA-001', 'Embalagem danificada na câmara Serra 01.', 'cq_supervisor', '2024-03-06 11:00:00',
     NULL, NULL, NULL),
    (10, 2, 1, 1, 303, 'BO-303', 'Devolução parcial do restaurante.', 'cq_supervisor', '2024-03-08 11:00:00',
     NULL, NULL, NULL),
    (11, 3, 2, 3, NULL, 'NC-CAMPO-001', 'Análise microbiológica pendente.', 'cq_supervisor', '2024-03-06 12:00:00',
     NULL, NULL, NULL);

-- Label 25's records were keyed out of time order (the block 4 record has
-- the smallest id): its latest record is the one with the greatest date.
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado,
     data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento, observacao_parecer)
VALUES
    (1, 25, 1, 3, 1, '2024-03-07 14:00:00', 'cq_supervisor', 4, 'NC-2024-004', 'Suspeita de contaminação cruzada na desossa.'),
    (2, 25, 2, 2, 1, '2024-03-02 08:00:00', 'cq_qualidade', 3, 'NC-2024-003', 'Etiqueta ilegível.'),
    (3, 25, 2, 6, 0, '2024-03-03 08:30:00', 'cq_qualidade', 3, 'NC-2024-003', 'Etiqueta reimpressa e conferida.'),
    (4, 23, 2, 2, 1, '2024-03-04 09:00:00', 'cq_qualidade', 2, 'NC-2024-002', 'Embalagens com vácuo perdido no lote da linha 2.'),
    (5, 24, 2, 2, 1, '2024-03-04 09:00:00', 'cq_qualidade', 2, 'NC-2024-002', 'Embalagens com vácuo perdido no lote da linha 2.'),
    (6, 23, 1, 5, 0, '2024-03-05 16:00:00', 'cq_supervisor', 2, 'NC-2024-002', 'Análise laboratorial sem alterações; lote liberado.'),
    (7, 24, 1, 5, 0, '2024-03-05 16:00:00', 'cq_supervisor', 2, 'NC-2024-002', 'Análise laboratorial sem alterações; lote liberado.'),
    (8, 10, 1, 1, 1, '2024-03-05 10:00:00', 'cq_qualidade', 1, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.'),
    (9, 12, 1, 1, 1, '2024-03-05 10:00:00', 'cq_qualidade', 1, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.'),
    (10, 20, 1, 1, 1, '2024-03-05 10:00:00', 'cq_qualidade', 1, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.'),
    (11, 21, 1, 1, 1, '2024-03-05 10:00:00', 'cq_qualidade', 1, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.'),
    (12, 22, 1, 1, 1, '2024-03-05 10:00:00', 'cq_qualidade', 1, 'NC-2024-001', 'Temperatura acima de 7 °C na câmara 01.'),
    -- released alone from the labels list: no block id, no document
    (13, 22, 1, 6, 0, '2024-03-06 11:00:00', 'cq_qualidade', NULL, NULL, 'Reinspeção de temperatura aprovada.'),
    (14, 30, 1, 1, 1, '2024-03-06 15:00:00', 'cq_qualidade', 6, 'BO-301', 'Devolução integral: cliente relatou temperatura inadequada.'),
    (15, 31, 1, 1, 1, '2024-03-06 15:00:00', 'cq_qualidade', 6, 'BO-301', 'Devolução integral: cliente relatou temperatura inadequada.'),
    (16, 35, 1, 1, 1, '2024-03-06 16:00:00', 'cq_qualidade', 8, 'BO-301-B', 'Item complementar da devolução 301.'),
    (17, 35, 1, 6, 0, '2024-03-07 10:00:00', 'cq_supervisor', 8, 'BO-301-B', 'Produto reinspecionado e liberado.'),
    (18, 32, 1, 2, 1, '2024-03-07 15:00:00', 'cq_qualidade', 7, 'BO-302', 'Devolução parcial: embalagens violadas.'),
    (19, 33, 1, 2, 1, '2024-03-07 15:00:00', 'cq_qualidade', 7, 'BO-302', 'Devolução parcial: embalagens violadas.'),
    (20, 34, 1, 2, 1, '2024-03-07 15:00:00', 'cq_qualidade', 7, 'BO-302', 'Devolução parcial: embalagens violadas.'),
    (21, 32, 1, 5, 0, '2024-03-08 09:00:00', 'cq_supervisor', 7, 'BO-302', 'Liberada a etiqueta 100032 após reinspeção.'),
    (22, 26, 3, 2, 1, '2024-03-08 10:00:00', 'cq_qualidade', 5, 'NC-2024-005', 'Caixas amassadas no carregamento.'),
    (23, 27, 3, 2, 1, '2024-03-08 10:00:00', 'cq_qualidade', 5, 'NC-2024-005', 'Caixas amassadas no carregamento.'),
    -- same second as record 22: the greater id is the latest
    (24, 26, 3, 6, 0, '2024-03-08 10:00:00', 'cq_qualidade', NULL, NULL, 'Caixa trocada na hora; produto íntegro.'),
    (25, 41, 1, 2, 1, '2024-03-06 11:00:00', 'cq_supervisor', 9, 'NC-SERRA-001', 'Embalagem danificada na câmara Serra 01.'),
    (26, 42, 1, 1, 1, '2024-03-08 11:00:00', 'cq_supervisor', 10, 'BO-303', 'Devolução parcial do restaurante.'),
    (27, 51, 2, 3, 1, '2024-03-06 12:00:00', 'cq_supervisor', 11, 'NC-CAMPO-001', 'Análise microbiológica pendente.');

DO $$
BEGIN
    PERFORM setval('norda_pcp.sq_bloqueio_lote_entrada',
                   (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada));
    PERFORM setval('norda_pcp.sq_hist_bloqueio_lote_entrada',
                   (SELECT max(id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada));
END
$$;
