-- Generator of bulk labels over the demo plant, for volume trials:
--   SELECT norda_demo.gera_etiquetas(1000000);
--
-- Label i (1..N) is a pure function of i and N, so a given N always yields
-- the same data:
--   warehouse     i % 4 -> 101, 102 (company 1), 201 (company 2), 301 (company 3)
--   production    spread evenly over 2023-01-01 .. 2024-12-30 in label order
--   kind          by (i / 4) % 100:
--                   70-74 Expedida, 75-79 Vendida, 80-81 Consumida Produção,
--                   82-84 Cancelada, 85-89 Recepcionada (companies 1, 2),
--                   90-92 Devolvida (companies 1, 2), 93 Bloqueada (about 1%),
--                   94 released after a block, 95 traced to raw material
--                   (company 1), anything else Produzida
--   blocks        one open and one released block per warehouse and month of
--                 production, holding that month's blocked / released labels
-- Ids start above 1,000,000 (or above the greatest id); label numbers are
-- 9,000,000,000 + id.

CREATE SCHEMA norda_demo;

CREATE FUNCTION norda_demo.gera_etiquetas(p_quantidade integer)
    RETURNS bigint
    LANGUAGE plpgsql
AS $$
DECLARE
    v_base         bigint;
    v_pallet_base  bigint;
    v_bloq_base    bigint;
    v_fks          text[];
    v_indices      text[];
    v_def          text;
    v_nome         text;
BEGIN
    IF p_quantidade IS NULL OR p_quantidade <= 0 THEN
        RETURN 0;
    END IF;

    PERFORM set_config('maintenance_work_mem', '256MB', true);

    SELECT greatest(1000000, COALESCE(max(id_lote_entrada), 0)) INTO v_base FROM norda_pcp.lote_entrada;
    SELECT greatest(100000, COALESCE(max(id_pallet), 0)) INTO v_pallet_base FROM norda_pcp.pallet;
    SELECT greatest(1000, COALESCE(max(id_bloqueio_lote_entrada), 0)) INTO v_bloq_base FROM norda_pcp.bloqueio_lote_entrada;

    -- Bulk insert without per-row foreign-key checks and index upkeep: drop
    -- them and rebuild after (the rebuild validates the keys in one pass).
    SELECT array_agg(format('ALTER TABLE norda_pcp.lote_entrada ADD CONSTRAINT %I %s',
                            c.conname, pg_get_constraintdef(c.oid)))
      INTO v_fks
      FROM pg_constraint c
     WHERE c.conrelid = CAST('norda_pcp.lote_entrada' AS regclass)
       AND c.contype = 'f';
    SELECT array_agg(pg_get_indexdef(i.indexrelid))
      INTO v_indices
      FROM pg_index i
     WHERE i.indrelid = CAST('norda_pcp.lote_entrada' AS regclass)
       AND NOT i.indisprimary;

    FOR v_nome IN
        SELECT c.conname FROM pg_constraint c
         WHERE c.conrelid = CAST('norda_pcp.lote_entrada' AS regclass) AND c.contype = 'f'
    LOOP
        EXECUTE format('ALTER TABLE norda_pcp.lote_entrada DROP CONSTRAINT %I', v_nome);
    END LOOP;
    FOR v_nome IN
        SELECT CAST(i.indexrelid AS regclass) FROM pg_index i
         WHERE i.indrelid = CAST('norda_pcp.lote_entrada' AS regclass) AND NOT i.indisprimary
    LOOP
        EXECUTE format('DROP INDEX %s', v_nome);
    END LOOP;

    -- Generated history is past history: the online accounting check would
    -- refuse it for the closed company.
    ALTER TABLE norda_pcp.hist_bloqueio_lote_entrada DISABLE TRIGGER tg_hist_bloqueio_contabilizacao;

    INSERT INTO norda_pcp.pallet (id_pallet, data_abertura)
    SELECT v_pallet_base + 1 + k,
           CAST(timestamp '2023-01-01 06:00:00' + make_interval(days => CAST(CAST(k AS bigint) * 40 * 730 / p_quantidade AS integer))
                AS timestamp(0))
      FROM generate_series(0, (p_quantidade - 1) / 40) AS k;

    INSERT INTO norda_pcp.lote_entrada
        (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_endereco_almoxarifado,
         id_camara, id_pallet, id_tabela_pcp, id_ordem_venda, id_linha_producao,
         data_producao, data_abate, data_etiqueta, peso,
         bloqueado, expedido, cancelado, liberado_saida,
         id_item_pedido_lote, id_item_recepcao_produto, id_item_lote_devolucao,
         codigo_sif, id_recepcao_origem, id_rastreio_origem)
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
           CASE WHEN c.k BETWEEN 70 AND 79 THEN 1 ELSE 0 END,
           CASE WHEN c.k BETWEEN 80 AND 84 THEN 1 ELSE 0 END,
           CASE WHEN c.k BETWEEN 75 AND 79 THEN 1 ELSE 0 END,
           CASE WHEN c.k BETWEEN 70 AND 79 THEN v_base + g.i END,
           CASE WHEN c.k BETWEEN 85 AND 89 THEN a.item_recepcao END,
           CASE WHEN c.k BETWEEN 90 AND 92 THEN a.item_devolucao END,
           CASE WHEN c.j % 200 = 17 THEN 8888 END,
           CASE WHEN c.k = 95 AND a.empresa = 1 THEN 6001 END,
           CASE WHEN c.k = 95 AND a.empresa = 1 THEN 6201 + c.j % 2 END
      FROM generate_series(CAST(1 AS bigint), p_quantidade) AS g (i)
     CROSS JOIN LATERAL (
           SELECT g.i % 4 AS w,
                  g.i / 4 AS j,
                  (g.i / 4) % 100 AS k,
                  CAST(timestamp '2023-01-01' + make_interval(days => CAST(CAST(g.i - 1 AS bigint) * 730 / p_quantidade AS integer))
                       AS timestamp(0)) AS producao
           ) AS c
      JOIN (VALUES (0, 101, 1, 1101, 11, NULL, NULL, NULL, 6101, 501),
                   (1, 102, 1, 1301, 13, NULL, NULL, NULL, 6102, 502),
                   (2, 201, 2, 2101, 21, 5003, 7003, 4, 6103, 503),
                   (3, 301, 3, 3101, 31, 5004, NULL, 5, NULL, NULL))
           AS a (w, almoxarifado, empresa, endereco, camara, tabela_pcp, ordem_venda, linha, item_recepcao, item_devolucao)
        ON a.w = c.w;

    INSERT INTO norda_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, data_movimento, peso, usuario)
    SELECT le.id_lote_entrada, le.id_lote_entrada, le.data_etiqueta + interval '2 days', le.peso - 0.2, 'cq_supervisor'
      FROM norda_pcp.lote_entrada le
     WHERE le.id_lote_entrada > v_base
       AND le.cancelado = 1
       AND ((le.id_lote_entrada - v_base) / 4) % 100 IN (80, 81);

    -- Blocks: per warehouse and production month, block 2m+0 stays open and
    -- block 2m+1 was released. Labels of kind 93 sit in the open one, kind 94
    -- in the released one.
    CREATE TEMPORARY TABLE tmp_bloqueio_gerado ON COMMIT DROP AS
    SELECT le.id_lote_entrada,
           al.codigo_empresa,
           CAST(v_bloq_base + 1
                + 2 * ((le.id_lote_entrada - v_base) % 4 * 100
                       + (extract(year FROM le.data_producao) - 2023) * 12 + extract(month FROM le.data_producao) - 1)
                + CASE WHEN ((le.id_lote_entrada - v_base) / 4) % 100 = 94 THEN 1 ELSE 0 END AS bigint) AS id_bloqueio,
           ((le.id_lote_entrada - v_base) / 4) % 100 = 94 AS liberado,
           CAST(date_trunc('month', le.data_producao) + interval '1 month 8 hours' AS timestamp(0)) AS data_bloqueio,
           le.codigo_almoxarifado,
           to_char(le.data_producao, 'YYYY-MM') AS mes
      FROM norda_pcp.lote_entrada le
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
     WHERE le.id_lote_entrada > v_base
       AND ((le.id_lote_entrada - v_base) / 4) % 100 IN (93, 94);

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

    ALTER TABLE norda_pcp.hist_bloqueio_lote_entrada ENABLE TRIGGER tg_hist_bloqueio_contabilizacao;
    DROP TABLE tmp_bloqueio_gerado;

    FOREACH v_def IN ARRAY COALESCE(v_indices, CAST(ARRAY[] AS text[])) LOOP
        EXECUTE v_def;
    END LOOP;
    FOREACH v_def IN ARRAY COALESCE(v_fks, CAST(ARRAY[] AS text[])) LOOP
        EXECUTE v_def;
    END LOOP;

    PERFORM setval('norda_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada));
    PERFORM setval('norda_pcp.sq_bloqueio_lote_entrada',
                   (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada));

    RETURN p_quantidade;
END
$$;

COMMENT ON FUNCTION norda_demo.gera_etiquetas(integer) IS
    'Adds N deterministic labels (with blocks and history) over the demo plant.';
