-- The document block detail's release: the whole open block at once, with a
-- sector and reason typed by code.
--
-- The codes are checked here with the code fields' own rules and messages:
-- the button may be pressed before a typed code was ever checked. A block
-- released by another station in the meantime is refused with who released
-- it and when; nothing is stored, and the user searches again.

CREATE FUNCTION norda_pcp.desbloqueia_documento(p_id_bloqueio_lote_entrada bigint,
                                                p_codigo_setor integer,
                                                p_codigo_motivo_bloqueio integer,
                                                p_parecer_desbloqueio text,
                                                p_id_operacao uuid DEFAULT NULL)
    RETURNS void
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_setor    bigint;
    v_motivo   bigint;
    v_parecer  text := NULLIF(p_parecer_desbloqueio, '');
    v_usuario  text := session_user;
    v_momento  timestamp(0) without time zone;
BEGIN
    PERFORM norda.exige_papel();
    PERFORM norda_pcp.registra_operacao(p_id_operacao, 'desbloqueia_documento');
    v_setor := norda_pcp.setor_valido(p_codigo_setor, NULL);
    v_motivo := norda_pcp.motivo_valido(p_codigo_motivo_bloqueio, NULL, 'D');

    PERFORM norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada, true);
    PERFORM norda_pcp.trava_etiquetas_retidas(ARRAY[p_id_bloqueio_lote_entrada], NULL);
    v_momento := norda_pcp.momento_operacao();

    -- The document number stays the block's own.
    UPDATE norda_pcp.bloqueio_lote_entrada b
       SET id_setor_industria = v_setor,
           id_motivo_bloqueio = v_motivo,
           parecer_desbloqueio = v_parecer,
           usuario_desbloqueio = v_usuario,
           data_desbloqueio = v_momento
     WHERE b.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada;

    PERFORM norda_pcp.libera_etiquetas_retidas(ARRAY[p_id_bloqueio_lote_entrada], NULL, v_setor, v_motivo,
                                               v_parecer, v_usuario, v_momento);
END
$$;

COMMENT ON FUNCTION norda_pcp.desbloqueia_documento(bigint, integer, integer, text, uuid) IS
    'Releases an open block and every label it still holds; sector and reason by code.';

REVOKE ALL ON FUNCTION norda_pcp.desbloqueia_documento(bigint, integer, integer, text, uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.desbloqueia_documento(bigint, integer, integer, text, uuid) TO norda_user;
