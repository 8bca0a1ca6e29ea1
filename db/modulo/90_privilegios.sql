-- What the application role may do: read the ERP's data, use the
-- session-private tables and call the server routines. It writes no ERP
-- table itself: blocks, releases and corrections are security-definer
-- routines that check the caller, so the history stays append-only and its
-- user and time are the server's. What it reads is further limited by the
-- row-level policies (see the row security file).

GRANT USAGE ON SCHEMA norda, norda_pcp, norda_ven, norda_mat, norda_fis, norda_fin, norda_pec, norda_nfe,
                      pkg_norda, pkg_erro, pkg_inconsistencia_contabil, pkg_parametros, pkg_lote_abate
    TO norda_user;

-- Reference data.
GRANT SELECT ON
    norda_fis.empresa, norda_fis.pais, norda_fis.fechamento_contabil,
    norda_fin.cliente,
    norda_mat.almoxarifado, norda_mat.v_almoxarifado, norda_mat.camara,
    norda_mat.endereco_almoxarifado, norda_mat.nota_entrada,
    norda_pec.destino_abate, norda_pec.lote_abate, norda_pec.pesagem_desossa,
    norda_ven.produto, norda_ven.entidade, norda_ven.recepcao_produto, norda_ven.item_recepcao_produto,
    norda_ven.ordem_venda, norda_ven.pedido, norda_ven.boletim_ocorrencia_dev,
    norda_ven.lote_devolucao, norda_ven.item_lote_devolucao, norda_ven.parametros,
    norda_pcp.setor_industria, norda_pcp.motivo_bloqueio, norda_pcp.linha_producao,
    norda_pcp.tabela_pcp, norda_pcp.item_tabela_pcp, norda_pcp.pallet,
    norda_pcp.recepcao_item_rastreado,
    norda_pcp.v_hist_bloqueio_lote_entrada,
    norda_pcp.correcao_bloqueio_lote_entrada,
    norda.empresas_permitidas,
    pkg_erro.mensagem_restricao
    TO norda_user;

-- Labels, blocks and their history: read only (no row locks, no LOCK TABLE
-- beyond ACCESS SHARE).
GRANT SELECT ON norda_pcp.lote_entrada, norda_pcp.bloqueio_lote_entrada, norda_pcp.hist_bloqueio_lote_entrada
    TO norda_user;

-- Session-private tables (their views; the rows' own tables stay hidden).
GRANT SELECT, INSERT, UPDATE, DELETE ON norda.clausula_in, norda.norda_session,
                                        norda_fis.inconsistencia_contabilizacao
    TO norda_user;

-- Routines: only the application role and the owner run them.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA norda, norda_pcp, pkg_norda, pkg_erro, pkg_inconsistencia_contabil,
                                          pkg_parametros, pkg_lote_abate
    FROM PUBLIC;
REVOKE EXECUTE ON ALL PROCEDURES IN SCHEMA norda, pkg_norda, pkg_inconsistencia_contabil FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA norda, norda_pcp, pkg_norda, pkg_erro, pkg_inconsistencia_contabil,
                                        pkg_parametros, pkg_lote_abate
    TO norda_user;
GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA norda, pkg_norda, pkg_inconsistencia_contabil TO norda_user;

-- Oracle compatibility helpers are for everyone.
GRANT SELECT ON public.dual TO PUBLIC;

-- Anyone may try the role password: a user outside the role gets the
-- routine's own message instead of a bare permission error.
GRANT EXECUTE ON FUNCTION norda.habilita_papel(text, text) TO PUBLIC;

-- Steps inside the block and release routines: reached only through them.
REVOKE EXECUTE ON FUNCTION norda_pcp.momento_operacao(),
                           norda_pcp.registra_operacao(uuid, text),
                           norda_pcp.exige_numero_documento(text),
                           norda_pcp.setor_valido(integer, bigint),
                           norda_pcp.motivo_valido(integer, bigint, text),
                           norda_pcp.trava_bloqueio(bigint, boolean),
                           norda_pcp.trava_etiquetas_retidas(bigint[], bigint[]),
                           norda_pcp.libera_etiquetas_retidas(bigint[], bigint[], bigint, bigint, text, text,
                                                              timestamp without time zone),
                           norda_pcp.corrige_registro_bloqueio(norda_pcp.bloqueio_lote_entrada, bigint, bigint, text,
                                                               text, text)
    FROM norda_user;

-- Correcting a block's sector and reason is a supervisor's right (granted to
-- norda_supervisor with the routine); unlocking a login is the administrator's.
REVOKE EXECUTE ON FUNCTION norda_pcp.corrige_bloqueio(bigint, bigint, bigint, text, text, uuid),
                           norda.logins_bloqueados(),
                           norda.desbloqueia_login(text)
    FROM norda_user;

-- A plant user may not end or interrupt another station's session of the
-- same login (the server allows it by default). Changing the built-in
-- functions' rights needs a superuser; without one the load says so.
DO $$
BEGIN
    IF (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
        REVOKE EXECUTE ON FUNCTION pg_catalog.pg_terminate_backend(integer, bigint),
                                   pg_catalog.pg_cancel_backend(integer)
            FROM PUBLIC;
    ELSE
        RAISE WARNING 'pg_terminate_backend and pg_cancel_backend stay open to every user: revoke EXECUTE from PUBLIC as a superuser.';
    END IF;
END
$$;
