-- The accounting check's refusal gets a SQLSTATE of its own, QC001, instead
-- of the generic P0001 it shared with "the rows changed since the search":
-- the module tells a closed accounting period by its code, not by searching
-- the message. The message is the one the check always gave.
CREATE OR REPLACE FUNCTION norda_pcp.verifica_periodo_contabil(p_etiquetas bigint[], p_dias timestamp[])
    RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    r      record;
    v_msg  text;
BEGIN
    FOR r IN
        SELECT al.codigo_empresa, f.data_fechamento, count(DISTINCT m.id_lote_entrada) AS etiquetas
          FROM unnest(p_etiquetas, p_dias) AS m (id_lote_entrada, dia)
          JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = m.id_lote_entrada
          JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
          JOIN norda_fis.fechamento_contabil f ON f.codigo_empresa = al.codigo_empresa
         WHERE CAST(m.dia AS date) <= CAST(f.data_fechamento AS date)
         GROUP BY al.codigo_empresa, f.data_fechamento
         ORDER BY al.codigo_empresa
    LOOP
        PERFORM pkg_inconsistencia_contabil.registra_pendencia(r.codigo_empresa);
        v_msg := concat_ws('; ', v_msg,
                           format('empresa %s com período encerrado até %s (%s etiqueta(s))',
                                  r.codigo_empresa, to_char(r.data_fechamento, 'DD/MM/YYYY'), r.etiquetas));
    END LOOP;

    IF v_msg IS NOT NULL THEN
        RAISE EXCEPTION 'CTB_ONLINE: movimentação de bloqueio não contabilizada, %', v_msg
            USING ERRCODE = 'QC001',
                  HINT = 'Consulte as inconsistências contábeis da sessão.';
    END IF;
END
$$;
