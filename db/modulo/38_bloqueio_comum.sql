-- Steps the block and release routines share. They are not security
-- definers and are not granted to anyone: they run inside the routines,
-- with the routines' rights.
--
-- Locking order, everywhere: block records first, in id order; then labels,
-- in id order. Two stations working on overlapping rows then wait for each
-- other instead of deadlocking, and the second one sees what the first one
-- committed before it decides anything.

-- The server clock in whole seconds, read when the routine has its locks:
-- an operation that waited for another one is stamped after it.
CREATE FUNCTION norda_pcp.momento_operacao()
    RETURNS timestamp(0) without time zone
    LANGUAGE sql VOLATILE
    SET search_path = pg_catalog, pg_temp
    RETURN CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp without time zone))
                AS timestamp(0) without time zone);

-- Records the caller's token of the operation being written, in the
-- operation's own transaction (see norda_pcp.operacao_bloqueio). A null token
-- records nothing: callers that name no operation keep working. A token used
-- before is refused (23505 on pk_operacao_bloqueio): the operation it named
-- was stored already.
CREATE FUNCTION norda_pcp.registra_operacao(p_id_operacao uuid, p_rotina text)
    RETURNS void
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF p_id_operacao IS NULL THEN
        RETURN;
    END IF;
    INSERT INTO norda_pcp.operacao_bloqueio (id_operacao, rotina, usuario, data_operacao)
    VALUES (p_id_operacao, p_rotina, session_user, norda_pcp.momento_operacao());
END
$$;

-- Whether the operation the calling user named with this token was stored
-- (committed). Asked after a lost connection, from a new session.
CREATE FUNCTION norda_pcp.operacao_gravada(p_id_operacao uuid)
    RETURNS boolean
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM norda.exige_papel();
    RETURN EXISTS (SELECT 1
                     FROM norda_pcp.operacao_bloqueio o
                    WHERE o.id_operacao = p_id_operacao
                      AND o.usuario = session_user);
END
$$;

COMMENT ON FUNCTION norda_pcp.operacao_gravada(uuid) IS
    'True when the calling user''s operation named with this token was committed.';

-- A block's document number is required (blanks alone do not count).
CREATE FUNCTION norda_pcp.exige_numero_documento(p_numero_documento text)
    RETURNS void
    LANGUAGE plpgsql IMMUTABLE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF COALESCE(btrim(p_numero_documento, E' \t\r\n'), '') = '' THEN
        RAISE EXCEPTION 'OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo "Número Documento".'
            USING ERRCODE = '22023';
    END IF;
END
$$;

-- A sector given by its code (typed by the user) or by its id, checked with
-- the code field's own messages; returns its id.
CREATE FUNCTION norda_pcp.setor_valido(p_codigo_setor integer, p_id_setor_industria bigint)
    RETURNS bigint
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    r record;
BEGIN
    SELECT s.id_setor_industria, s.descricao, COALESCE(s.ativo, 0) AS ativo INTO r
      FROM norda_pcp.setor_industria s
     WHERE s.codigo_setor = p_codigo_setor
        OR s.id_setor_industria = p_id_setor_industria;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Setor Responsável inválido ou não cadastrado.' USING ERRCODE = '22023';
    END IF;
    IF r.ativo <> 1 THEN
        RAISE EXCEPTION 'Setor Responsável % inativo no sistema.', r.descricao USING ERRCODE = '22023';
    END IF;
    RETURN r.id_setor_industria;
END
$$;

-- A reason of the operation's type (B block, D release) given by code or by
-- id, checked with the code field's own messages; returns its id.
CREATE FUNCTION norda_pcp.motivo_valido(p_codigo_motivo_bloqueio integer, p_id_motivo_bloqueio bigint,
                                        p_tipo text)
    RETURNS bigint
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_campo text := CASE p_tipo WHEN 'D' THEN 'Motivo Desbloqueio' ELSE 'Motivo Bloqueio' END;
    r       record;
BEGIN
    SELECT m.id_motivo_bloqueio, m.descricao, m.tipo, COALESCE(m.ativo, 0) AS ativo INTO r
      FROM norda_pcp.motivo_bloqueio m
     WHERE m.codigo_motivo_bloqueio = p_codigo_motivo_bloqueio
        OR m.id_motivo_bloqueio = p_id_motivo_bloqueio;
    IF NOT FOUND THEN
        RAISE EXCEPTION '% inválido ou não cadastrado.', v_campo USING ERRCODE = '22023';
    END IF;
    IF r.ativo <> 1 THEN
        RAISE EXCEPTION '% % inativo no sistema.', v_campo, r.descricao USING ERRCODE = '22023';
    END IF;
    IF r.tipo IS DISTINCT FROM p_tipo THEN
        RAISE EXCEPTION 'Motivo Bloqueio % não é do tipo de %.', r.descricao,
                        CASE p_tipo WHEN 'D' THEN 'Desbloqueio' ELSE 'Bloqueio' END
            USING ERRCODE = '22023';
    END IF;
    RETURN r.id_motivo_bloqueio;
END
$$;

-- Locks one block record of a company the session user may work with. A
-- block of another company is answered as one that does not exist, and is
-- not locked: the user learns nothing of it. With p_exige_aberto, a block
-- released in the meantime is refused with who released it and when, so
-- that the user searches again.
CREATE FUNCTION norda_pcp.trava_bloqueio(p_id_bloqueio_lote_entrada bigint, p_exige_aberto boolean)
    RETURNS norda_pcp.bloqueio_lote_entrada
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    b norda_pcp.bloqueio_lote_entrada;
BEGIN
    SELECT * INTO b
      FROM norda_pcp.bloqueio_lote_entrada x
     WHERE x.id_bloqueio_lote_entrada = p_id_bloqueio_lote_entrada
       AND norda.permissao_empresa(x.codigo_empresa) = 1
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Bloqueio % não cadastrado.', p_id_bloqueio_lote_entrada USING ERRCODE = 'P0002';
    END IF;
    IF p_exige_aberto AND b.data_desbloqueio IS NOT NULL THEN
        RAISE EXCEPTION 'ATENÇÃO! O bloqueio do documento % já foi desbloqueado por % em %. Nada foi gravado: pesquise novamente.',
                        COALESCE(b.numero_documento, CAST(b.id_bloqueio_lote_entrada AS text)),
                        COALESCE(b.usuario_desbloqueio, 'usuário desconhecido'), to_char(b.data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS')
            USING ERRCODE = 'P0001';
    END IF;
    RETURN b;
END
$$;

-- The labels the given blocks still hold: a label whose latest history
-- record (greatest DATA_OPERACAO, then greatest id) is a block row of one of
-- them and that is still blocked; with p_etiquetas, only those labels.
--
-- trava_etiquetas_retidas locks every label that may be such a label, in id
-- order, and checks the company right on them; the caller holds the block
-- records' locks already. libera_etiquetas_retidas, run after it, writes one
-- release row per held label (the block's id and its own document number;
-- ids from the sequence in block, then label order) and frees the label; it
-- returns how many labels it released.
CREATE FUNCTION norda_pcp.trava_etiquetas_retidas(p_bloqueios bigint[], p_etiquetas bigint[])
    RETURNS void
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_empresas integer[];
BEGIN
    SELECT array_agg(DISTINCT al.codigo_empresa) INTO v_empresas
      FROM (SELECT le.codigo_almoxarifado
              FROM norda_pcp.lote_entrada le
             WHERE le.id_lote_entrada IN (SELECT h.id_lote_entrada
                                            FROM norda_pcp.hist_bloqueio_lote_entrada h
                                           WHERE h.id_bloqueio_lote_entrada = ANY (p_bloqueios)
                                             AND h.bloqueado = 1
                                             AND (p_etiquetas IS NULL OR h.id_lote_entrada = ANY (p_etiquetas)))
               AND le.bloqueado = 1
             ORDER BY le.id_lote_entrada
               FOR UPDATE) l
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = l.codigo_almoxarifado;

    PERFORM norda.exige_empresas(v_empresas);
END
$$;

CREATE FUNCTION norda_pcp.libera_etiquetas_retidas(p_bloqueios bigint[], p_etiquetas bigint[],
                                                   p_id_setor_industria bigint, p_id_motivo_bloqueio bigint,
                                                   p_parecer text, p_usuario text,
                                                   p_momento timestamp(0) without time zone)
    RETURNS bigint
    LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_total bigint;
BEGIN
    -- Its own statement, so its own snapshot: taken after the locks, it sees
    -- what a station that held them before us committed.
    WITH retidas AS (
        SELECT b.id_bloqueio_lote_entrada, b.numero_documento, h.id_lote_entrada
          FROM norda_pcp.bloqueio_lote_entrada b
          JOIN norda_pcp.hist_bloqueio_lote_entrada h ON h.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada
          JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = h.id_lote_entrada
         WHERE b.id_bloqueio_lote_entrada = ANY (p_bloqueios)
           AND h.bloqueado = 1
           AND le.bloqueado = 1
           AND (p_etiquetas IS NULL OR h.id_lote_entrada = ANY (p_etiquetas))
           AND NOT EXISTS (SELECT 1
                             FROM norda_pcp.hist_bloqueio_lote_entrada p
                            WHERE p.id_lote_entrada = h.id_lote_entrada
                              AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                                  > (h.data_operacao, h.id_hist_bloqueio_lote_entrada))
         ORDER BY b.id_bloqueio_lote_entrada, h.id_lote_entrada
    ), liberadas AS (
        INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
               (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado,
                data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento, observacao_parecer)
        SELECT nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'), r.id_lote_entrada, p_id_setor_industria,
               p_id_motivo_bloqueio, 0, p_momento, p_usuario, r.id_bloqueio_lote_entrada, r.numero_documento,
               p_parecer
          FROM retidas r
        RETURNING id_lote_entrada
    )
    UPDATE norda_pcp.lote_entrada le
       SET bloqueado = 0
      FROM liberadas l
     WHERE le.id_lote_entrada = l.id_lote_entrada;
    GET DIAGNOSTICS v_total = ROW_COUNT;
    RETURN v_total;
END
$$;

REVOKE ALL ON FUNCTION norda_pcp.momento_operacao(),
                       norda_pcp.registra_operacao(uuid, text),
                       norda_pcp.exige_numero_documento(text),
                       norda_pcp.setor_valido(integer, bigint),
                       norda_pcp.motivo_valido(integer, bigint, text),
                       norda_pcp.trava_bloqueio(bigint, boolean),
                       norda_pcp.trava_etiquetas_retidas(bigint[], bigint[]),
                       norda_pcp.libera_etiquetas_retidas(bigint[], bigint[], bigint, bigint, text, text,
                                                          timestamp without time zone)
    FROM PUBLIC;

REVOKE ALL ON FUNCTION norda_pcp.operacao_gravada(uuid) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norda_pcp.operacao_gravada(uuid) TO norda_user;
