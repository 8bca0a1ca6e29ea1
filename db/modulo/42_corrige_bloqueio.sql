-- Corrections of a block's texts and codes. Two operations, as two dialogs
-- have them:
--
-- corrige_bloqueio (label block detail): the block record's sector, reason,
-- document number and observation; open or released. A supervisor's right
-- (norda_supervisor), not the plant user's.
--
-- corrige_bloqueio_documento (document and return block details): an open
-- block's document number, observation and opinion. A block released in the
-- meantime is refused with who released it and when.
--
-- Neither rewrites history: the labels' history records keep what was
-- recorded at each event. A correction changes the block record and files
-- the values it replaced, with the user and the server's time, in
-- norda_pcp.correcao_bloqueio_lote_entrada.

-- Writes a correction into a block record the caller holds locked, filing
-- the record's earlier values first.
CREATE FUNCTION norda_pcp.corrige_registro_bloqueio(b norda_pcp.bloqueio_lote_entrada,
                                                    p_id_setor_industria bigint,
                                                    p_id_motivo_bloqueio bigint,
                                                    p_numero_documento text,
                                                    p_observacao text,
                                                    p_parecer_desbloqueio text)
    RETURNS void
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    INSERT INTO norda_pcp.correcao_bloqueio_lote_entrada
           (id_correcao_bloqueio_lote_entrada, id_bloqueio_lote_entrada, codigo_empresa, data_correcao, usuario,
            id_setor_industria_anterior, id_motivo_bloqueio_anterior, numero_documento_anterior,
            observacao_anterior, parecer_desbloqueio_anterior,
            id_setor_industria, id_motivo_bloqueio, numero_documento, observacao, parecer_desbloqueio)
    VALUES (nextval('norda_pcp.sq_correcao_bloqueio_lote_entrada'), b.id_bloqueio_lote_entrada, b.codigo_empresa,
            norda_pcp.momento_operacao(), session_user,
            b.id_setor_industria, b.id_motivo_bloqueio, b.numero_documento, b.observacao, b.parecer_desbloqueio,
            p_id_setor_industria, p_id_motivo_bloqueio, p_numero_documento, p_observacao, p_parecer_desbloqueio);

    UPDATE norda_pcp.bloqueio_lote_entrada x
       SET id_setor_industria = p_id_setor_industria,
           id_motivo_bloqueio = p_id_motivo_bloqueio,
           numero_documento = p_numero_documento,
           observacao = p_observacao,
           parecer_desbloqueio = p_parecer_desbloqueio
     WHERE x.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada;
END
$$;

REVOKE ALL ON FUNCTION norda_pcp.corrige_registro_bloqueio(norda_pcp.bloqueio_lote_entrada, bigint, bigint, text,
                                                           text, text)
    FROM PUBLIC;

-- Sector and reason are ids (the dialog looked the codes up), checked here as
-- the dialog's code fields check them: an active sector, an active block
-- reason.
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
    v_setor      bigint;
    v_motivo     bigint;
    b            norda_pcp.bloqueio_lote_entrada;
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'corrige_bloqueio');
    -- A history record of a single release has no block: nothing to correct.
    IF p_id_bloqueio_lote_entrada IS NULL THEN
        RETURN;
    END IF;
    PERFORM norda_pcp.exige_numero_documento(v_documento);
    v_setor := norda_pcp.setor_valido(NULL, p_id_setor_industria);
    v_motivo := norda_pcp.motivo_valido(NULL, p_id_motivo_bloqueio, 'B');
    b := norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, false);
    PERFORM norda_pcp.corrige_registro_bloqueio(b, v_setor, v_motivo, v_documento, v_observacao,
                                                b.parecer_desbloqueio);
END
$$;

COMMENT ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid) IS
    'Corrects a block''s sector, reason, document number and observation (supervisors); history is kept.';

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
    b            norda_pcp.bloqueio_lote_entrada;
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'corrige_bloqueio_documento');
    PERFORM norda_pcp.exige_numero_documento(v_documento);
    b := norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, true);
    PERFORM norda_pcp.corrige_registro_bloqueio(b, b.id_setor_industria, b.id_motivo_bloqueio, v_documento,
                                                NULLIF(p_observacao, ''), NULLIF(p_parecer_desbloqueio, ''));
END
$$;

COMMENT ON FUNCTION norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid) IS
    'Corrects an open block''s document number, observation and opinion; history is kept.';

REVOKE ALL ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid),
                       norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid) TO norda_supervisor;
GRANT EXECUTE ON FUNCTION norda_pcp.corrige_bloqueio_documento(bigint, text, text, text, uuid) TO norda_user;
