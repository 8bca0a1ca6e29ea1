-- Corrections of a block's texts and codes. Two operations, as two dialogs
-- have them:
--
-- corrige_bloqueio (label block detail): the block record's sector, reason,
-- document number and observation, and the same four values on every history
-- record of that block, block and release rows alike.
--
-- corrige_bloqueio_documento (document and return block details): an open
-- block's document number, observation and opinion, and the document number
-- and observation of the block rows that still hold a label. A block
-- released in the meantime is refused with who released it and when.

CREATE FUNCTION norda_pcp.corrige_bloqueio(p_id_bloqueio_lote_entrada bigint,
                                           p_id_setor_industria bigint,
                                           p_id_motivo_bloqueio bigint,
                                           p_numero_documento text,
                                           p_observacao text,
                                           p_id_operacao uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_documento  text := NULLIF(p_numero_documento, '');
    v_observacao text := NULLIF(p_observacao, '');
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'corrige_bloqueio');
    -- A history record of a single release has no block: nothing to correct.
    IF p_id_bloqueio_lote_entrada IS NULL THEN
        RETURN;
    END IF;
    PERFORM norda_pcp.exige_numero_documento(v_documento);
    PERFORM norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, false);

    UPDATE norda_pcp.bloqueio_lote_entrada b
       SET id_setor_industria = p_id_setor_industria,
           id_motivo_bloqueio = p_id_motivo_bloqueio,
           numero_documento = v_documento,
           observacao = v_observacao
     WHERE b.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada;

    UPDATE norda_pcp.hist_bloqueio_lote_entrada h
       SET id_setor_industria = p_id_setor_industria,
           id_motivo_bloqueio = p_id_motivo_bloqueio,
           numero_documento = v_documento,
           observacao_parecer = v_observacao
     WHERE h.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada;
END
$$;

COMMENT ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid) IS
    'Corrects a block''s sector, reason, document number and observation, on the block and all its history.';

CREATE FUNCTION norda_pcp.corrige_bloqueio_documento(p_id_bloqueio_lote_entrada bigint,
                                                     p_numero_documento text,
                                                     p_observacao text,
                                                     p_parecer_desbloqueio text,
                                                     p_id_operacao uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_documento  text := NULLIF(p_numero_documento, '');
    v_observacao text := NULLIF(p_observacao, '');
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'corrige_bloqueio_documento');
    PERFORM norda_pcp.exige_numero_documento(v_documento);
    PERFORM norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, true);

    UPDATE norda_pcp.bloqueio_lote_entrada b
       SET numero_documento = v_documento,
           observacao = v_observacao,
           parecer_desbloqueio = NULLIF(p_parecer_desbloqueio, '')
     WHERE b.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada;

    UPDATE norda_pcp.hist_bloqueio_lote_entrada h
       SET numero_documento = v_documento,
           observacao_parecer = v_observacao
      FROM norda_pcp.lote_entrada le
     WHERE h.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada
       AND h.bloqueado = 1
       AND le.id_lote_entrada = h.id_lote_entrada
       AND le.bloqueado = 1
       AND NOT EXISTS (SELECT 1
                         FROM norda_pcp.hist_bloqueio_lote_entrada p
                        WHERE p.id_lote_entrada = h.id_lote_entrada
                          AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                              > (h.data_operacao, h.id_hist_bloqueio_lote_entrada));
END
$$;

COMMENT ON FUNCTION norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid) IS
    'Corrects an open block''s document number, observation and opinion, and the block rows still holding labels.';

REVOKE ALL ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid),
                       norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid),
                          norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid)
    TO norda_user;
