-- The one rule of a label that may be blocked: free, not shipped and not
-- cancelled (the statuses Produzida, Recepcionada and Devolvida). The labels
-- list shows it in a column the block action reads; the block routine checks
-- it again under the labels' locks.

CREATE FUNCTION norda_pcp.etiqueta_bloqueavel(p_bloqueado integer, p_expedido integer,
                                             p_cancelado integer)
    RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
-- A label with an unknown shipping or cancelling state is not blocked.
RETURN COALESCE(COALESCE(p_bloqueado, 0) = 0 AND p_expedido = 0 AND p_cancelado = 0, false);

COMMENT ON FUNCTION norda_pcp.etiqueta_bloqueavel(integer, integer, integer) IS
    'Quality-control module (db/modulo/97): whether a label (bloqueado, expedido, cancelado) may be blocked.';

REVOKE ALL ON FUNCTION norda_pcp.etiqueta_bloqueavel(integer, integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.etiqueta_bloqueavel(integer, integer, integer) TO norda_user;

-- The block routine checks by that rule.
CREATE OR REPLACE FUNCTION norda_pcp.executa_bloqueio_desbloqueio(p_id_setor_industria bigint,
                                                       p_id_motivo_bloqueio bigint,
                                                       p_tipo_operacao text,
                                                       p_numero_documento text,
                                                       p_observacao_parecer text,
                                                       p_codigo_empresa numeric,
                                                       p_tipo_operacao_documento integer,
                                                       p_id_operacao uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    -- The dialog only sends B or D; a null type blocks, as it always did.
    v_tipo       text := COALESCE(p_tipo_operacao, 'B');
    v_documento  text := NULLIF(p_numero_documento, '');
    v_observacao text := NULLIF(p_observacao_parecer, '');
    v_usuario    text := session_user;
    v_momento    timestamp(0) without time zone;
    v_empresa    integer;
    v_empresas   integer[];
    v_chaves     bigint;
    v_etiquetas  bigint[];
    v_alteradas  bigint;
    v_bloqueio   bigint;
    v_bloqueios  bigint[];
    v_desconhecido bigint;
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'executa_bloqueio_desbloqueio');

    IF v_tipo NOT IN ('B', 'D') THEN
        RAISE EXCEPTION 'Tipo de operação inválido: %. Use B (bloqueio) ou D (desbloqueio).', v_tipo
            USING ERRCODE = '22023';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM norda_pcp.setor_industria s
                    WHERE s.id_setor_industria = p_id_setor_industria AND COALESCE(s.ativo, 0) = 1) THEN
        RAISE EXCEPTION 'OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. Por favor verifique.'
            USING ERRCODE = '22023';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM norda_pcp.motivo_bloqueio m
                    WHERE m.id_motivo_bloqueio = p_id_motivo_bloqueio AND COALESCE(m.ativo, 0) = 1
                      AND m.tipo = v_tipo) THEN
        RAISE EXCEPTION 'OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique.'
            USING ERRCODE = '22023';
    END IF;

    -- C: release whole blocks (key 9).
    IF v_tipo = 'D' AND COALESCE(p_tipo_operacao_documento, 0) <> 0 THEN
        IF NOT EXISTS (SELECT 1 FROM norda.clausula_in c WHERE c.chave = 9 AND c.numero IS NOT NULL) THEN
            RAISE EXCEPTION 'ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!'
                USING ERRCODE = '22023';
        END IF;

        -- Only blocks of the user's companies are locked; a key that is none
        -- (no block, or another company's) is answered as an unknown block.
        SELECT array_agg(b.id_bloqueio_lote_entrada ORDER BY b.id_bloqueio_lote_entrada)
          INTO v_bloqueios
          FROM (SELECT x.id_bloqueio_lote_entrada
                  FROM norda_pcp.bloqueio_lote_entrada x
                 WHERE x.id_bloqueio_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 9)
                   AND norda.permissao_empresa(x.codigo_empresa) = 1
                 ORDER BY x.id_bloqueio_lote_entrada
                   FOR UPDATE) b;
        v_bloqueios := COALESCE(v_bloqueios, '{}');
        SELECT min(c.numero) INTO v_desconhecido
          FROM norda.clausula_in c
         WHERE c.chave = 9 AND c.numero IS NOT NULL AND NOT (c.numero = ANY (v_bloqueios));
        IF v_desconhecido IS NOT NULL THEN
            RAISE EXCEPTION 'Bloqueio % não cadastrado.', v_desconhecido USING ERRCODE = 'P0002';
        END IF;

        PERFORM norda_pcp.trava_etiquetas_retidas(v_bloqueios, NULL);
        v_momento := norda_pcp.momento_operacao();

        -- An already released block keeps its data; its remaining labels are
        -- still released below.
        UPDATE norda_pcp.bloqueio_lote_entrada b
           SET id_setor_industria = p_id_setor_industria,
               id_motivo_bloqueio = p_id_motivo_bloqueio,
               parecer_desbloqueio = v_observacao,
               usuario_desbloqueio = v_usuario,
               data_desbloqueio = v_momento
         WHERE b.id_bloqueio_lote_entrada = ANY (v_bloqueios)
           AND b.data_desbloqueio IS NULL;

        PERFORM norda_pcp.libera_etiquetas_retidas(v_bloqueios, NULL, p_id_setor_industria, p_id_motivo_bloqueio,
                                                   v_observacao, v_usuario, v_momento);
        RETURN;
    END IF;

    -- A and B: the labels of key 1.
    IF v_tipo = 'B' THEN
        PERFORM norda_pcp.exige_numero_documento(v_documento);
        v_empresa := CAST(p_codigo_empresa AS integer);
        PERFORM norda.exige_empresa(v_empresa);
    END IF;

    SELECT count(DISTINCT c.numero) INTO v_chaves
      FROM norda.clausula_in c
     WHERE c.chave = 1 AND c.numero IS NOT NULL;
    IF v_chaves = 0 THEN
        RAISE EXCEPTION 'ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!'
            USING ERRCODE = '22023';
    END IF;

    -- Locked in id order; the locked rows are the labels' latest versions.
    -- A block needs a label the rule says may be blocked.
    SELECT array_agg(l.id_lote_entrada ORDER BY l.id_lote_entrada),
           array_agg(DISTINCT al.codigo_empresa),
           count(*) FILTER (WHERE NOT norda_pcp.etiqueta_bloqueavel(l.bloqueado, l.expedido, l.cancelado))
      INTO v_etiquetas, v_empresas, v_alteradas
      FROM (SELECT le.id_lote_entrada, le.codigo_almoxarifado, le.bloqueado, le.expedido, le.cancelado
              FROM norda_pcp.lote_entrada le
             WHERE le.id_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 1)
             ORDER BY le.id_lote_entrada
               FOR UPDATE) l
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = l.codigo_almoxarifado;

    -- The block record keeps v_empresa, the company asked for; the labels'
    -- companies are checked apart.
    PERFORM norda.exige_empresas(v_empresas);

    IF v_tipo = 'D' THEN
        -- A release from the labels list needs a blocked label whose current
        -- block has no document number (those go by their document). Its own
        -- statement: the history as it is now that the labels are locked.
        SELECT count(*) INTO v_alteradas
          FROM unnest(v_etiquetas) AS e (id_lote_entrada)
          JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = e.id_lote_entrada
          LEFT JOIN norda_pcp.hist_bloqueio_lote_entrada h
            ON h.id_lote_entrada = e.id_lote_entrada
           AND NOT EXISTS (SELECT 1
                             FROM norda_pcp.hist_bloqueio_lote_entrada p
                            WHERE p.id_lote_entrada = h.id_lote_entrada
                              AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                                  > (h.data_operacao, h.id_hist_bloqueio_lote_entrada))
         WHERE NOT (COALESCE(le.bloqueado, 0) = 1 AND NULLIF(h.numero_documento, '') IS NULL);
    END IF;

    -- Keys that are no label at all count as changed too.
    v_alteradas := COALESCE(v_alteradas, 0) + v_chaves - COALESCE(cardinality(v_etiquetas), 0);
    IF v_alteradas > 0 THEN
        RAISE EXCEPTION 'ATENÇÃO! % etiqueta(s) selecionada(s) foi(ram) alterada(s) por outro usuário desde a pesquisa e não pode(m) ser %. Nada foi gravado: pesquise novamente.',
                        v_alteradas, CASE v_tipo WHEN 'B' THEN 'bloqueada(s)' ELSE 'desbloqueada(s)' END
            USING ERRCODE = 'P0001';
    END IF;

    v_momento := norda_pcp.momento_operacao();

    IF v_tipo = 'B' THEN
        INSERT INTO norda_pcp.bloqueio_lote_entrada
               (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio,
                numero_documento, observacao, usuario_bloqueio, data_bloqueio)
        VALUES (nextval('norda_pcp.sq_bloqueio_lote_entrada'), v_empresa, p_id_setor_industria, p_id_motivo_bloqueio,
                v_documento, v_observacao, v_usuario, v_momento)
        RETURNING id_bloqueio_lote_entrada INTO v_bloqueio;
    END IF;

    -- A release from the labels list belongs to no block: v_bloqueio stays null.
    INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
           (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado,
            data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento, observacao_parecer)
    SELECT nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'), e.id_lote_entrada, p_id_setor_industria,
           p_id_motivo_bloqueio, CASE v_tipo WHEN 'B' THEN 1 ELSE 0 END, v_momento, v_usuario, v_bloqueio,
           v_documento, v_observacao
      FROM unnest(v_etiquetas) AS e (id_lote_entrada);

    UPDATE norda_pcp.lote_entrada le
       SET bloqueado = CASE v_tipo WHEN 'B' THEN 1 ELSE 0 END
     WHERE le.id_lote_entrada = ANY (v_etiquetas);
END
$$;
