-- Generator of bulk labels over the demo plant, for volume trials:
--   SELECT norda_demo.gera_etiquetas(1000000);            -- laid out as made
--   SELECT norda_demo.gera_etiquetas(1000000, 'uniforme'); -- worst case
--
-- Label i (1..N) is a pure function of i and N, so a given N always yields
-- the same data:
--   warehouse     i % 4 -> 101, 102 (company 1), 201 (company 2), 301 (company 3)
--   production    spread evenly over 2023-01-01 .. 2024-12-30 in label order
--   kind          by (i / 4) % 100:
--                   20-29 and 70-74 Expedida (shipped), 30-69 and 75-79
--                   Vendida (shipped and invoiced), 80-81 Consumida Produção,
--                   82-84 Cancelada (by an inventory count), 85-89
--                   Recepcionada (companies 1, 2: one reception per
--                   warehouse and month), 90-92 Devolvida
--                   (companies 1, 2), 93 Bloqueada (about 1%), 94 released
--                   after a block, 95 traced to raw material (company 1),
--                   96 reprinted after a production reversal (a reversed
--                   label with the same number), 97 in warehouse 101 also a
--                   reversed-only number (8,000,000,000 + id), 0-19 and the
--                   rest Produzida (in stock)
--   blocks        one open and one released block per warehouse and month of
--                 production, holding that month's blocked / released labels
--   history       shipping under one customer order per warehouse, month and
--                 kind, the invoiced ones with an invoice and its electronic
--                 invoice; deboning weighings in one production run per
--                 order and month; inventory counts per warehouse and month;
--                 addressing moves for a third of the labels (a second,
--                 earlier one for one in fifteen); two quarter
--                 disqualifications on some bone-in labels; store
--                 transformations of a few labels of warehouse 101
-- Ids start above 1,000,000 (or above the greatest id of the live and the
-- reversed labels); label numbers are 9,000,000,000 + id.
--
-- Layout on disk: 'producao' (default) stores the labels as a plant writes
-- them, a day at a time with each warehouse's and line's labels of that day
-- together, so a warehouse's labels of a period share pages; 'uniforme'
-- stores them in id order, every page holding all four warehouses, the
-- worst case for a search by warehouse. The rows are the same either way.

CREATE SCHEMA norda_demo;

-- Foreign keys and secondary indexes of the tables the generator fills in
-- bulk are dropped for the inserts and rebuilt after (the rebuild validates
-- the keys in one pass). Returns the statements that rebuild them.
CREATE FUNCTION norda_demo.suspende_chaves(p_tabelas regclass[])
    RETURNS text[]
    LANGUAGE plpgsql
AS $$
DECLARE
    v_refaz  text[];
    v_nome   text;
    v_tab    regclass;
BEGIN
    SELECT COALESCE(array_agg(d ORDER BY ordem, d), CAST(ARRAY[] AS text[]))
      INTO v_refaz
      FROM (SELECT 1 AS ordem, pg_get_indexdef(i.indexrelid) AS d
              FROM pg_index i
             WHERE i.indrelid = ANY (p_tabelas) AND NOT i.indisprimary
            UNION ALL
            SELECT 2, format('ALTER TABLE %s ADD CONSTRAINT %I %s', CAST(c.conrelid AS regclass), c.conname,
                             pg_get_constraintdef(c.oid))
              FROM pg_constraint c
             WHERE c.conrelid = ANY (p_tabelas) AND c.contype = 'f') AS x;

    FOR v_tab, v_nome IN
        SELECT c.conrelid, c.conname FROM pg_constraint c WHERE c.conrelid = ANY (p_tabelas) AND c.contype = 'f'
    LOOP
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', v_tab, v_nome);
    END LOOP;
    FOR v_nome IN
        SELECT CAST(i.indexrelid AS regclass) FROM pg_index i
         WHERE i.indrelid = ANY (p_tabelas) AND NOT i.indisprimary
    LOOP
        EXECUTE format('DROP INDEX %s', v_nome);
    END LOOP;
    RETURN v_refaz;
END
$$;

CREATE FUNCTION norda_demo.gera_etiquetas(p_quantidade integer, p_disposicao text DEFAULT 'producao')
    RETURNS bigint
    LANGUAGE plpgsql
AS $$
DECLARE
    v_base         bigint;
    v_pallet_base  bigint;
    v_bloq_base    bigint;
    v_refaz        text[];
    v_def          text;
    v_verifica     boolean;
    v_tabelas      regclass[] := ARRAY[CAST('norda_pcp.lote_entrada' AS regclass),
                                       CAST('norda_pcp.lote_entrada_estorno' AS regclass),
                                       CAST('norda_ven.item_pedido_lote' AS regclass),
                                       CAST('norda_pcp.enderecamento_caixa' AS regclass),
                                       CAST('norda_pcp.inventario_canceladas' AS regclass),
                                       CAST('norda_pcp.historico_anomalia_quartos' AS regclass)];
BEGIN
    IF p_quantidade IS NULL OR p_quantidade <= 0 THEN
        RETURN 0;
    END IF;
    IF p_disposicao IS NULL OR p_disposicao NOT IN ('producao', 'uniforme') THEN
        RAISE EXCEPTION 'disposição desconhecida: %', p_disposicao USING HINT = 'producao ou uniforme';
    END IF;

    PERFORM set_config('maintenance_work_mem', '256MB', true);

    SELECT greatest(1000000, COALESCE(max(id), 0)) INTO v_base
      FROM (SELECT max(id_lote_entrada) AS id FROM norda_pcp.lote_entrada
            UNION ALL
            SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada_estorno) AS ids;
    SELECT greatest(100000, COALESCE(max(id_pallet), 0)) INTO v_pallet_base FROM norda_pcp.pallet;
    SELECT greatest(1000, COALESCE(max(id_bloqueio_lote_entrada), 0)) INTO v_bloq_base FROM norda_pcp.bloqueio_lote_entrada;

    v_refaz := norda_demo.suspende_chaves(v_tabelas);

    -- Generated history is past history: the online accounting check of the
    -- module's layer, once installed, would refuse it for the closed company.
    v_verifica := EXISTS (SELECT 1 FROM pg_trigger t
                           WHERE t.tgrelid = CAST('norda_pcp.hist_bloqueio_lote_entrada' AS regclass)
                             AND t.tgname = 'tg_hist_bloqueio_contabilizacao');
    IF v_verifica THEN
        ALTER TABLE norda_pcp.hist_bloqueio_lote_entrada DISABLE TRIGGER tg_hist_bloqueio_contabilizacao;
    END IF;

    INSERT INTO norda_pcp.pallet (id_pallet, data_abertura, situacao)
    SELECT v_pallet_base + 1 + k,
           CAST(timestamp '2023-01-01 06:00:00' + make_interval(days => CAST(CAST(k AS bigint) * 40 * 730 / p_quantidade AS integer))
                AS timestamp(0)),
           CASE WHEN k % 10 = 0 THEN 'I' ELSE 'E' END
      FROM generate_series(0, (p_quantidade - 1) / 40) AS k;

    INSERT INTO norda_pcp.lote_entrada
        (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
         id_camara, id_pallet, id_tabela_pcp, id_ordem_venda, id_linha_producao,
         data_producao, data_abate, data_etiqueta, peso,
         bloqueado, expedido, cancelado, liberado_saida,
         id_item_pedido_lote, id_item_recepcao_produto, id_item_lote_devolucao,
         codigo_sif, id_recepcao_origem, id_rastreio_origem,
         data_validade, quantidade, tara_total, data_impressa, data_saida)
    SELECT v_base + g.i,
           CAST(9000000000 + v_base + g.i AS text),
           1 + (c.j * 7 + c.w) % 8,
           a.almoxarifado,
           a.endereco,
           a.camara,
           CASE WHEN c.j % 5 <> 0 THEN v_pallet_base + 1 + (g.i - 1) / 40 END,
           CASE WHEN a.empresa = 1 AND c.j % 50 = 13 THEN NULL
                WHEN a.empresa = 1 THEN 5001 + c.j % 2
                ELSE a.tabela_pcp END,
           CASE WHEN c.j % 3 = 0 THEN
                CASE WHEN a.empresa = 1 THEN 7001 + c.j % 2 ELSE a.ordem_venda END
           END,
           CASE WHEN a.empresa = 1 AND c.j % 50 = 13 THEN NULL
                WHEN a.empresa = 1 THEN 1 + c.j % 2
                ELSE a.linha END,
           c.producao,
           CASE WHEN c.j % 3 <> 2 THEN c.producao - interval '1 day' END,
           c.producao + make_interval(secs => 21600 + (g.i * 37) % 36000),
           CAST(5 + (g.i * 7919) % 25000 / 1000.0 AS numeric(14,3)),
           CASE WHEN c.k = 93 THEN 1 ELSE 0 END,
           CASE WHEN c.enviada THEN 1 ELSE 0 END,
           CASE WHEN c.k BETWEEN 80 AND 84 THEN 1 ELSE 0 END,
           CASE WHEN c.faturada THEN 1 ELSE 0 END,
           CASE WHEN c.enviada THEN v_base + g.i END,
           CASE WHEN c.k BETWEEN 85 AND 89 AND a.empresa IN (1, 2)
                THEN (100000 + c.w * 100 + c.mes) * 10 + 1 + (c.j * 7 + c.w) % 8 END,
           CASE WHEN c.k BETWEEN 90 AND 92 THEN a.item_devolucao END,
           CASE WHEN c.j % 200 = 17 THEN 8888 END,
           CASE WHEN c.k = 95 AND a.empresa = 1 THEN 6001 END,
           CASE WHEN c.k = 95 AND a.empresa = 1 THEN 6201 + c.j % 2 END,
           c.producao + interval '90 days',
           1 + CAST(g.i % 3 AS integer),
           CAST(0.3 + (g.i % 4) * 0.05 AS numeric(14,3)),
           c.producao,
           CASE WHEN c.k IN (80, 81) THEN c.producao + make_interval(days => 2, secs => 20400 + (g.i * 37) % 36000) END
      FROM generate_series(CAST(1 AS bigint), p_quantidade) AS g (i)
     CROSS JOIN LATERAL (
           SELECT g.i % 4 AS w,
                  g.i / 4 AS j,
                  (g.i / 4) % 100 AS k,
                  (g.i / 4) % 100 BETWEEN 20 AND 79 AS enviada,
                  (g.i / 4) % 100 BETWEEN 30 AND 69 OR (g.i / 4) % 100 BETWEEN 75 AND 79 AS faturada,
                  d.producao,
                  CAST((extract(year FROM d.producao) - 2023) * 12 + extract(month FROM d.producao) - 1 AS integer) AS mes
             FROM (SELECT CAST(timestamp '2023-01-01'
                               + make_interval(days => CAST(CAST(g.i - 1 AS bigint) * 730 / p_quantidade AS integer))
                               AS timestamp(0)) AS producao) AS d
           ) AS c
      JOIN (VALUES (0, 101, 1, 1101, 11, NULL, NULL, NULL, 501),
                   (1, 102, 1, 1301, 13, NULL, NULL, NULL, 502),
                   (2, 201, 2, 2101, 21, 5003, 7003, 4, 503),
                   (3, 301, 3, 3101, 31, 5004, NULL, 5, NULL))
           AS a (w, almoxarifado, empresa, endereco, camara, tabela_pcp, ordem_venda, linha, item_devolucao)
        ON a.w = c.w
     ORDER BY CASE WHEN p_disposicao = 'producao' THEN c.producao END,
              CASE WHEN p_disposicao = 'producao' THEN a.almoxarifado END,
              CASE WHEN p_disposicao = 'producao' THEN c.j % 2 END,
              g.i;

    -- Receptions (kinds 85 to 89 of companies 1 and 2): per warehouse and
    -- month one reception from one of the three suppliers with an item per
    -- product. Its invoice was posted (month % 3 = 0), is not posted yet
    -- (1), or the goods came back from a cancelled outbound invoice (2).
    INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, especie,
                                      codigo_categoria_pedido, codigo_cliente, data_emissao, data_cancelamento)
    SELECT 300000 + w * 100 + m, (ARRAY[1, 1, 2])[w + 1], 700000 + w * 100 + m, '3', 'NFE', 3, 1001 + w,
           CAST(timestamp '2022-12-30 10:00:00' + make_interval(months => m) AS timestamp(0)),
           CAST(timestamp '2022-12-31 18:00:00' + make_interval(months => m) AS timestamp(0))
      FROM generate_series(0, 2) AS w
     CROSS JOIN generate_series(0, 23) AS m
     WHERE m % 3 = 2
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, numero_nota_entrada,
                                            id_entidade, serie_nota_entrada, sequencial_nota_saida)
    SELECT 100000 + w * 100 + m, (ARRAY[1, 1, 2])[w + 1],
           CAST(timestamp '2023-01-01 07:00:00' + make_interval(months => m) AS timestamp(0)),
           600000 + w * 100 + m, 1 + (w + m) % 3, '1',
           CASE WHEN m % 3 = 2 THEN 300000 + w * 100 + m END
      FROM generate_series(0, 2) AS w
     CROSS JOIN generate_series(0, 23) AS m
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto)
    SELECT r.id_recepcao_produto * 10 + p, r.id_recepcao_produto, p
      FROM norda_ven.recepcao_produto r
     CROSS JOIN generate_series(1, 8) AS p
     WHERE r.id_recepcao_produto BETWEEN 100000 AND 100299
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, especie,
                                        data_emissao, codigo_fornecedor, codigo_categoria, lancada)
    SELECT r.id_recepcao_produto, r.codigo_empresa, r.numero_nota_entrada, r.serie_nota_entrada, 'NFE',
           r.data_recepcao - interval '1 day', 500 + CAST(r.id_entidade AS integer), 1,
           CASE WHEN r.id_recepcao_produto % 100 % 3 = 0 THEN 1 ELSE 0 END
      FROM norda_ven.recepcao_produto r
     WHERE r.id_recepcao_produto BETWEEN 100000 AND 100299
       AND r.sequencial_nota_saida IS NULL
    ON CONFLICT DO NOTHING;

    -- Views of the generated labels used below: kind, warehouse slot and
    -- month (0 = January 2023).
    CREATE TEMPORARY TABLE tmp_etiqueta_gerada ON COMMIT DROP AS
    SELECT le.id_lote_entrada,
           le.id_lote_entrada - v_base AS i,
           CAST(((le.id_lote_entrada - v_base) / 4) % 100 AS integer) AS k,
           CAST((le.id_lote_entrada - v_base) % 4 AS integer) AS w,
           CAST((extract(year FROM le.data_producao) - 2023) * 12 + extract(month FROM le.data_producao) - 1 AS integer) AS mes,
           al.codigo_empresa
      FROM norda_pcp.lote_entrada le
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
     WHERE le.id_lote_entrada > v_base;

    -- Shipping: one customer order per warehouse, month and kind (2 when
    -- invoiced), with one item; the invoiced ones have an invoice and its
    -- electronic invoice on the third of the next month.
    INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, data_emissao,
                                  codigo_categoria_pedido, data_faturamento)
    SELECT DISTINCT ON (p.id) p.id, p.codigo_empresa, 1001 + p.w % 3, p.inicio, 1 + p.faturado,
           CASE WHEN p.faturado = 1 THEN p.inicio + interval '1 month 2 days 10 hours' END
      FROM (SELECT 200000 + t.w * 1000 + t.mes * 2 + CASE WHEN le.liberado_saida = 1 THEN 1 ELSE 0 END AS id,
                   t.codigo_empresa, t.w, CASE WHEN le.liberado_saida = 1 THEN 1 ELSE 0 END AS faturado,
                   CAST(timestamp '2023-01-01' + make_interval(months => t.mes) AS timestamp(0)) AS inicio
              FROM tmp_etiqueta_gerada t
              JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
             WHERE le.expedido = 1) AS p
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
    SELECT p.sequencial_pedido, p.sequencial_pedido, 1, 1000
      FROM norda_ven.pedido p
     WHERE p.sequencial_pedido BETWEEN 200000 AND 203999
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, especie,
                                      sequencial_pedido, codigo_categoria_pedido, codigo_cliente, data_emissao)
    SELECT p.sequencial_pedido, p.codigo_empresa, CAST(p.sequencial_pedido - 100000 AS integer), '1', 'NFE',
           p.sequencial_pedido, p.codigo_categoria_pedido, p.codigo_cliente, p.data_faturamento - interval '1 hour'
      FROM norda_ven.pedido p
     WHERE p.sequencial_pedido BETWEEN 200000 AND 203999
       AND p.data_faturamento IS NOT NULL
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, situacao, data_criacao)
    SELECT n.sequencial_nota_saida, n.sequencial_nota_saida, 'A', n.data_emissao + interval '5 minutes'
      FROM norda_mat.nota_saida n
     WHERE n.sequencial_nota_saida BETWEEN 200000 AND 203999
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, peso, data_movimentacao, usuario_criacao)
    SELECT le.id_item_pedido_lote,
           200000 + t.w * 1000 + t.mes * 2 + CASE WHEN le.liberado_saida = 1 THEN 1 ELSE 0 END,
           le.peso,
           le.data_etiqueta + interval '1 day',
           'expedicao0' || (1 + t.w % 2)
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE le.expedido = 1;

    -- Deboning: one production run per order and month.
    INSERT INTO norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, descricao, data_abertura)
    SELECT 10000 + (tp.id_tabela_pcp - 5000) * 100 + m,
           tp.id_tabela_pcp,
           'Desossa ' || to_char(timestamp '2023-01-01' + make_interval(months => m), 'MM/YYYY'),
           CAST(timestamp '2023-01-01 06:00:00' + make_interval(months => m) AS timestamp(0))
      FROM norda_pcp.tabela_pcp tp
     CROSS JOIN generate_series(0, 23) AS m
     WHERE tp.id_tabela_pcp BETWEEN 5001 AND 5004
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, data_movimento, peso, usuario,
                                           id_ordem_producao)
    SELECT le.id_lote_entrada, le.id_lote_entrada, le.data_saida + interval '20 minutes', le.peso - 0.2, 'cq_supervisor',
           CASE WHEN le.id_tabela_pcp BETWEEN 5001 AND 5004 THEN 10000 + (le.id_tabela_pcp - 5000) * 100 + t.mes END
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.k IN (80, 81);

    -- Inventory counts: per warehouse and month, one count that cancelled
    -- the labels it did not find (kinds 82 to 84).
    INSERT INTO norda_pcp.inventario (id_inventario, codigo_almoxarifado, data_inicio_contagem, data_fim_contagem)
    SELECT 10000 + w * 100 + m,
           (ARRAY[101, 102, 201, 301])[w + 1],
           CAST(timestamp '2023-02-01 06:00:00' + make_interval(months => m) AS timestamp(0)),
           CAST(timestamp '2023-02-01 18:00:00' + make_interval(months => m) AS timestamp(0))
      FROM generate_series(0, 3) AS w
     CROSS JOIN generate_series(0, 23) AS m
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_pcp.inventario_produto (id_inventario_produto, id_inventario, sequencial_produto)
    SELECT i.id_inventario * 10 + p, i.id_inventario, p
      FROM norda_pcp.inventario i
     CROSS JOIN generate_series(1, 8) AS p
     WHERE i.id_inventario BETWEEN 10000 AND 10399
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_pcp.inventario_canceladas (id_inventario_produto, id_lote_entrada)
    SELECT (10000 + t.w * 100 + t.mes) * 10 + le.sequencial_produto, le.id_lote_entrada
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.k BETWEEN 82 AND 84;

    -- Blocks: per warehouse and production month, block 2m+0 stays open and
    -- block 2m+1 was released. Labels of kind 93 sit in the open one, kind 94
    -- in the released one.
    CREATE TEMPORARY TABLE tmp_bloqueio_gerado ON COMMIT DROP AS
    SELECT le.id_lote_entrada,
           t.codigo_empresa,
           CAST(v_bloq_base + 1 + 2 * (t.w * 100 + t.mes) + CASE WHEN t.k = 94 THEN 1 ELSE 0 END AS bigint) AS id_bloqueio,
           t.k = 94 AS liberado,
           CAST(date_trunc('month', le.data_producao) + interval '1 month 8 hours' AS timestamp(0)) AS data_bloqueio,
           le.codigo_almoxarifado,
           to_char(le.data_producao, 'YYYY-MM') AS mes
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.k IN (93, 94);

    INSERT INTO norda_pcp.bloqueio_lote_entrada
        (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio, numero_documento,
         observacao, usuario_bloqueio, data_bloqueio, parecer_desbloqueio, usuario_desbloqueio, data_desbloqueio)
    SELECT DISTINCT ON (t.id_bloqueio)
           t.id_bloqueio,
           t.codigo_empresa,
           CASE WHEN t.liberado THEN 1 ELSE 1 + t.id_bloqueio % 3 END,
           CASE WHEN t.liberado THEN 5 ELSE 1 + t.id_bloqueio % 3 END,
           format('GER-%s-%s-%s', t.codigo_almoxarifado, t.mes, CASE WHEN t.liberado THEN 'L' ELSE 'A' END),
           'Bloqueio gerado para ensaio de volume.',
           'cq_qualidade',
           t.data_bloqueio,
           CASE WHEN t.liberado THEN 'Liberado após análise laboratorial.' END,
           CASE WHEN t.liberado THEN 'cq_supervisor' END,
           CASE WHEN t.liberado THEN t.data_bloqueio + interval '2 days 7 hours' END
      FROM tmp_bloqueio_gerado t
     ORDER BY t.id_bloqueio;

    INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
        (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario,
         id_bloqueio_lote_entrada, numero_documento, observacao_parecer)
    SELECT e.id_lote_entrada, e.setor, e.motivo, e.bloqueado, e.data_operacao, e.usuario,
           b.id_bloqueio_lote_entrada, b.numero_documento, e.texto
      FROM (SELECT t.id_lote_entrada, t.id_bloqueio, 1 + t.id_bloqueio % 3 AS setor, 1 + t.id_bloqueio % 3 AS motivo,
                   1 AS bloqueado, t.data_bloqueio AS data_operacao, 'cq_qualidade' AS usuario,
                   'Bloqueio gerado para ensaio de volume.' AS texto
              FROM tmp_bloqueio_gerado t
            UNION ALL
            SELECT t.id_lote_entrada, t.id_bloqueio, 1, 5, 0, t.data_bloqueio + interval '2 days 7 hours', 'cq_supervisor',
                   'Liberado após análise laboratorial.'
              FROM tmp_bloqueio_gerado t
             WHERE t.liberado) AS e
      JOIN norda_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = e.id_bloqueio
     ORDER BY e.id_lote_entrada, e.data_operacao;

    IF v_verifica THEN
        ALTER TABLE norda_pcp.hist_bloqueio_lote_entrada ENABLE TRIGGER tg_hist_bloqueio_contabilizacao;
    END IF;

    -- Reversed labels: kind 96 was printed once before, reversed, and
    -- reprinted with the same number; kind 97 of warehouse 101 left a
    -- reversed-only number, reversed by production, by a reception or by a
    -- return report. Their ids follow the live labels'.
    INSERT INTO norda_pcp.lote_entrada_estorno
        (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
         id_camara, id_tabela_pcp, id_linha_producao, data_producao, data_abate, data_etiqueta, peso,
         bloqueado, expedido, cancelado, liberado_saida, data_validade, quantidade, tara_total, data_impressa,
         data_estorno, usuario_estorno, id_motivo_estorno, id_recepcao_produto, id_boletim_ocorrencia_dev)
    SELECT v_base + p_quantidade + t.i,
           CASE WHEN t.k = 96 THEN le.numero_caixa ELSE CAST(8000000000 + v_base + t.i AS text) END,
           le.sequencial_produto, le.codigo_almoxarifado, le.id_endereco_almoxarifado,
           le.id_camara, le.id_tabela_pcp, le.id_linha_producao, le.data_producao, le.data_abate,
           le.data_etiqueta - interval '1 hour', le.peso,
           0, 0, 0, 0, le.data_validade, le.quantidade, le.tara_total, le.data_impressa,
           le.data_etiqueta - interval '30 minutes',
           'cq_supervisor',
           CASE WHEN t.k = 96 THEN 2 WHEN t.i / 4 % 3 = 0 THEN 1 END,
           CASE WHEN t.k = 97 AND t.i / 4 % 3 = 1 THEN 6001 END,
           CASE WHEN t.k = 97 AND t.i / 4 % 3 = 2 THEN 301 END
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.k = 96 OR (t.k = 97 AND t.w = 0);

    -- Addressing moves: a third of the labels were put at their address
    -- half an hour after labelling; one in fifteen stood in the chamber for
    -- twenty minutes before.
    INSERT INTO norda_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, id_endereco_almoxarifado,
                                               id_camara, data, data_saida, usuario)
    SELECT 2 * le.id_lote_entrada, le.id_lote_entrada, le.id_endereco_almoxarifado, le.id_camara,
           le.data_etiqueta + interval '30 minutes', NULL, 'camara0' || (1 + t.w)
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.i % 3 = 0
    UNION ALL
    SELECT 2 * le.id_lote_entrada + 1, le.id_lote_entrada, NULL, le.id_camara,
           le.data_etiqueta + interval '10 minutes', le.data_etiqueta + interval '30 minutes', 'camara0' || (1 + t.w)
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     WHERE t.i % 15 = 0;

    -- Two disqualifications on one in seven bone-in labels in stock.
    INSERT INTO norda_pcp.historico_anomalia_quartos (id_historico_anomalia_quartos, id_lote_entrada, sigla, data, usuario)
    SELECT 2 * le.id_lote_entrada + d, le.id_lote_entrada, (ARRAY['HEM', 'FRA', 'BIL', 'ABC'])[1 + (t.i + d) % 4],
           le.data_etiqueta + make_interval(mins => 5 + d), 'inspecao01'
      FROM tmp_etiqueta_gerada t
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = t.id_lote_entrada
     CROSS JOIN generate_series(0, 1) AS d
     WHERE t.k < 20 AND le.sequencial_produto = 4 AND (t.i / 4) % 7 = 0;

    -- Store transformations: kind 19 of warehouse 101, one per month.
    INSERT INTO norda_pcp.transformacao_produto (id_transformacao_produto, codigo_empresa, codigo_almoxarifado_destino,
                                                 produto_origem, data, data_fechamento)
    SELECT 10000 + m, 1, 102, 6,
           CAST(timestamp '2023-01-28 09:00:00' + make_interval(months => m) AS timestamp(0)),
           CASE WHEN m < 23 THEN CAST(timestamp '2023-01-28 17:00:00' + make_interval(months => m) AS timestamp(0)) END
      FROM generate_series(0, 23) AS m
    ON CONFLICT DO NOTHING;

    INSERT INTO norda_pcp.transformacao_produto_item (id_transformacao_produto_item, id_transformacao_produto,
                                                      id_lote_entrada, quantidade_conferida)
    SELECT t.id_lote_entrada, 10000 + t.mes, t.id_lote_entrada, 1 + CAST(t.i % 5 AS integer)
      FROM tmp_etiqueta_gerada t
     WHERE t.k = 19 AND t.w = 0;

    DROP TABLE tmp_bloqueio_gerado;
    DROP TABLE tmp_etiqueta_gerada;

    FOREACH v_def IN ARRAY v_refaz LOOP
        EXECUTE v_def;
    END LOOP;

    PERFORM setval('norda_pcp.sq_lote_entrada',
                   (SELECT max(id) FROM (SELECT max(id_lote_entrada) AS id FROM norda_pcp.lote_entrada
                                         UNION ALL
                                         SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada_estorno) AS ids));
    PERFORM setval('norda_pcp.sq_bloqueio_lote_entrada',
                   (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada));

    RETURN p_quantidade;
END
$$;

COMMENT ON FUNCTION norda_demo.gera_etiquetas(integer, text) IS
    'Adds N deterministic labels (with blocks and history of every kind) over the demo plant.';
