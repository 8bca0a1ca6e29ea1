-- The return block detail's release: the labels of key 10 that the block
-- still holds, in one step of possibly several. The block record is
-- overwritten with every step's sector, reason, opinion, user and time,
-- whether it was open or not, so it always carries the latest step.
--
-- Two stations ticking overlapping labels of the same block: the second one
-- waits for the first, then finds some of its labels already released and
-- stores nothing, naming who released them and when (the block record's
-- latest step).

CREATE FUNCTION norda_pcp.desbloqueia_devolucao(p_id_bloqueio_lote_entrada bigint,
                                                p_codigo_setor integer,
                                                p_codigo_motivo_bloqueio integer,
                                                p_parecer_desbloqueio text,
                                                p_id_operacao uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_setor      bigint;
    v_motivo     bigint;
    v_parecer    text := NULLIF(p_parecer_desbloqueio, '');
    v_usuario    text := session_user;
    v_momento    timestamp(0) without time zone;
    v_etiquetas  bigint[];
    v_alteradas  bigint;
    b            norda_pcp.bloqueio_lote_entrada;
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'desbloqueia_devolucao');
    v_setor := norda_pcp.setor_valido(p_codigo_setor, NULL);
    v_motivo := norda_pcp.motivo_valido(p_codigo_motivo_bloqueio, NULL, 'D');

    SELECT array_agg(DISTINCT c.numero ORDER BY c.numero) INTO v_etiquetas
      FROM norda.clausula_in c
     WHERE c.chave = 10 AND c.numero IS NOT NULL;
    IF v_etiquetas IS NULL THEN
        RAISE EXCEPTION 'ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!'
            USING ERRCODE = '22023';
    END IF;

    b := norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, false);
    PERFORM norda_pcp.trava_etiquetas_retidas(ARRAY[p_id_bloqueio_lote_entrada], v_etiquetas);

    -- Every ticked label must still be held by this block.
    SELECT count(*) INTO v_alteradas
      FROM unnest(v_etiquetas) AS e (id_lote_entrada)
     WHERE NOT EXISTS (SELECT 1
                         FROM norda_pcp.hist_bloqueio_lote_entrada h
                         JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = h.id_lote_entrada
                        WHERE h.id_lote_entrada = e.id_lote_entrada
                          AND h.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada
                          AND h.bloqueado = 1
                          AND le.bloqueado = 1
                          AND NOT EXISTS (SELECT 1
                                            FROM norda_pcp.hist_bloqueio_lote_entrada p
                                           WHERE p.id_lote_entrada = h.id_lote_entrada
                                             AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                                                 > (h.data_operacao, h.id_hist_bloqueio_lote_entrada)));
    IF v_alteradas > 0 THEN
        IF b.data_desbloqueio IS NOT NULL THEN
            RAISE EXCEPTION 'ATENÇÃO! % etiqueta(s) selecionada(s) já foi(ram) desbloqueada(s) por % em %. Nada foi gravado: pesquise novamente.',
                            v_alteradas, COALESCE(b.usuario_desbloqueio, 'usuário desconhecido'),
                            to_char(b.data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS')
                USING ERRCODE = 'P0001';
        END IF;
        RAISE EXCEPTION 'ATENÇÃO! % etiqueta(s) selecionada(s) não está(ão) mais bloqueada(s) por este bloqueio. Nada foi gravado: pesquise novamente.',
                        v_alteradas
            USING ERRCODE = 'P0001';
    END IF;

    v_momento := norda_pcp.momento_operacao();

    -- The document number stays the block's own.
    UPDATE norda_pcp.bloqueio_lote_entrada x
       SET id_setor_industria = v_setor,
           id_motivo_bloqueio = v_motivo,
           parecer_desbloqueio = v_parecer,
           usuario_desbloqueio = v_usuario,
           data_desbloqueio = v_momento
     WHERE x.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada;

    PERFORM norda_pcp.libera_etiquetas_retidas(ARRAY[p_id_bloqueio_lote_entrada], v_etiquetas, v_setor, v_motivo,
                                               v_parecer, v_usuario, v_momento);
END
$$;

COMMENT ON FUNCTION norda_pcp.desbloqueia_devolucao(bigint, integer, integer, text, uuid) IS
    'Releases the labels of key 10 that a return block still holds; the block record takes this step''s data.';

REVOKE ALL ON FUNCTION norda_pcp.desbloqueia_devolucao(bigint, integer, integer, text, uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.desbloqueia_devolucao(bigint, integer, integer, text, uuid) TO norda_user;
