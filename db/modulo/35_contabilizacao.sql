-- Online accounting check of label block movements.
--
-- Blocking or releasing a label changes the stock that accounting values, so
-- every change of a label's block history or block flag is checked against
-- the accounting closing date of the label's company
-- (norda_fis.fechamento_contabil, the company of the label's warehouse):
--
--     a history record added, changed or removed whose DATA_OPERACAO (before
--     or after the change) falls on or before the day of DATA_FECHAMENTO, and
--     a block flag changed on or before that day, are refused with an error
--     whose message starts with "CTB_ONLINE:".
--
-- The error rolls the operation back, and with it anything written in the
-- transaction. What failed is therefore remembered outside the transaction:
-- the check takes a session-level shared advisory lock (key 1: the constant
-- of pendencia_chave(), key 2: the company code), which a rollback does not
-- release. grava_inconsistencia reads the session's pending companies from
-- those locks and writes their inconsistencies; zera_inconsistencia releases
-- the locks.

-- Inconsistencies of this session (see the session file for the mechanism).
CREATE TABLE norda_sessao.inconsistencia_contabilizacao (
    id_inconsistencia  bigint        GENERATED ALWAYS AS IDENTITY,
    codigo_empresa     integer,
    data               timestamp(0),
    chave              bigint,
    especie            varchar(30),
    documento          varchar(100),
    descricao_erro     varchar(4000),
    sessao             text          NOT NULL DEFAULT norda.sessao_atual(),
    CONSTRAINT pk_inconsistencia_contabilizacao PRIMARY KEY (id_inconsistencia)
);

CREATE INDEX ix_inconsistencia_contab_sessao ON norda_sessao.inconsistencia_contabilizacao (sessao);

CREATE TRIGGER tg_inconsistencia_contab_limpeza
    BEFORE INSERT ON norda_sessao.inconsistencia_contabilizacao
    FOR EACH STATEMENT EXECUTE FUNCTION norda.tg_limpa_sessoes_encerradas();

CREATE VIEW norda_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT i.codigo_empresa, i.data, i.chave, i.especie, i.documento, i.descricao_erro
      FROM norda_sessao.inconsistencia_contabilizacao i
     WHERE i.sessao = norda.sessao_atual()
    WITH LOCAL CHECK OPTION;

COMMENT ON VIEW norda_fis.inconsistencia_contabilizacao IS
    'Accounting inconsistencies found for this session.';

CREATE FUNCTION pkg_inconsistencia_contabil.pendencia_chave()
    RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN 73120415;

-- Companies whose movements this session could not book since the last
-- zera_inconsistencia.
CREATE FUNCTION pkg_inconsistencia_contabil.empresas_pendentes()
    RETURNS TABLE (codigo_empresa integer)
    LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT CAST(CAST(l.objid AS bigint) AS integer)
      FROM pg_catalog.pg_locks l
     WHERE l.locktype = 'advisory'
       AND l.pid = pg_backend_pid()
       AND l.objsubid = 2
       AND l.granted
       AND CAST(CAST(l.classid AS bigint) AS integer) = pkg_inconsistencia_contabil.pendencia_chave()
     ORDER BY 1;
END;

CREATE FUNCTION pkg_inconsistencia_contabil.registra_pendencia(p_codigo_empresa integer)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    -- Held once per company: zera_inconsistencia releases it with one unlock.
    IF NOT EXISTS (SELECT 1
                     FROM pkg_inconsistencia_contabil.empresas_pendentes() p
                    WHERE p.codigo_empresa = p_codigo_empresa) THEN
        PERFORM pg_try_advisory_lock_shared(pkg_inconsistencia_contabil.pendencia_chave(), p_codigo_empresa);
    END IF;
END
$$;

-- Refuses the movements given as (label, day) pairs that fall on or before
-- the closing day of the label's company. Security definer: the check must
-- see every label and closing, whoever changes the rows.
CREATE FUNCTION norda_pcp.verifica_periodo_contabil(p_etiquetas bigint[], p_dias timestamp[])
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
            USING HINT = 'Consulte as inconsistências contábeis da sessão.';
    END IF;
END
$$;

-- Every change of a history record: new records by their own day; a changed
-- or removed record by its day before and after, so that nothing dated in a
-- closed period changes and nothing moves into one.
CREATE FUNCTION norda_pcp.tg_verifica_contabilizacao()
    RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_etiquetas bigint[];
    v_dias      timestamp[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(n.id_lote_entrada), array_agg(n.data_operacao) INTO v_etiquetas, v_dias FROM novos n;
    ELSIF TG_OP = 'UPDATE' THEN
        SELECT array_agg(m.id_lote_entrada), array_agg(m.data_operacao) INTO v_etiquetas, v_dias
          FROM (SELECT n.id_lote_entrada, n.data_operacao FROM novos n
                UNION ALL
                SELECT a.id_lote_entrada, a.data_operacao FROM antigos a) m;
    ELSE
        SELECT array_agg(a.id_lote_entrada), array_agg(a.data_operacao) INTO v_etiquetas, v_dias FROM antigos a;
    END IF;
    PERFORM norda_pcp.verifica_periodo_contabil(v_etiquetas, v_dias);
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_hist_bloqueio_contabilizacao
    AFTER INSERT ON norda_pcp.hist_bloqueio_lote_entrada
    REFERENCING NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION norda_pcp.tg_verifica_contabilizacao();

CREATE TRIGGER tg_hist_bloqueio_contabilizacao_alt
    AFTER UPDATE ON norda_pcp.hist_bloqueio_lote_entrada
    REFERENCING OLD TABLE AS antigos NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION norda_pcp.tg_verifica_contabilizacao();

CREATE TRIGGER tg_hist_bloqueio_contabilizacao_exc
    AFTER DELETE ON norda_pcp.hist_bloqueio_lote_entrada
    REFERENCING OLD TABLE AS antigos
    FOR EACH STATEMENT EXECUTE FUNCTION norda_pcp.tg_verifica_contabilizacao();

-- A label's block flag changing is a movement of the day it changes.
CREATE FUNCTION norda_pcp.tg_verifica_contabilizacao_etiqueta()
    RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_etiquetas bigint[];
BEGIN
    SELECT array_agg(n.id_lote_entrada) INTO v_etiquetas
      FROM novos n
      JOIN antigos a ON a.id_lote_entrada = n.id_lote_entrada
     WHERE COALESCE(n.bloqueado, 0) <> COALESCE(a.bloqueado, 0);
    IF v_etiquetas IS NOT NULL THEN
        PERFORM norda_pcp.verifica_periodo_contabil(
            v_etiquetas, array_fill(CAST(norda.sysdate() AS timestamp), ARRAY[cardinality(v_etiquetas)]));
    END IF;
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_lote_entrada_contabilizacao
    AFTER UPDATE ON norda_pcp.lote_entrada
    REFERENCING OLD TABLE AS antigos NEW TABLE AS novos
    FOR EACH STATEMENT EXECUTE FUNCTION norda_pcp.tg_verifica_contabilizacao_etiqueta();

-- Writes this session's inconsistencies: per pending company one row for the
-- closed period, and one row per label (keys 1 and 10 of the key table) and
-- per block record (key 9) of that company that the failed operation was
-- acting on. Replaces what the session had recorded before.
CREATE PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia()
    LANGUAGE plpgsql
AS $$
DECLARE
    v_dia timestamp(0) := CAST(date_trunc('day', norda.sysdate()) AS timestamp(0));
BEGIN
    DELETE FROM norda_fis.inconsistencia_contabilizacao;

    INSERT INTO norda_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    WITH pendentes AS (
        SELECT p.codigo_empresa, f.data_fechamento
          FROM pkg_inconsistencia_contabil.empresas_pendentes() p
          LEFT JOIN norda_fis.fechamento_contabil f ON f.codigo_empresa = p.codigo_empresa
    ), selecao AS (
        SELECT c.chave, c.numero
          FROM norda.clausula_in c
         WHERE c.chave IN (1, 9, 10)
           AND c.numero IS NOT NULL
         GROUP BY c.chave, c.numero
    )
    SELECT p.codigo_empresa, v_dia, p.codigo_empresa, 'PERIODO CONTABIL',
           COALESCE('ENCERRADO ATE ' || to_char(p.data_fechamento, 'DD/MM/YYYY'), 'ENCERRADO'),
           format('Período contábil da empresa %s encerrado%s: bloqueios e desbloqueios de etiquetas desta data não podem ser contabilizados.',
                  p.codigo_empresa, COALESCE(' até ' || to_char(p.data_fechamento, 'DD/MM/YYYY'), ''))
      FROM pendentes p
    UNION ALL
    SELECT p.codigo_empresa, v_dia, le.id_lote_entrada, 'ETIQUETA', le.numero_caixa,
           format('Etiqueta %s (produto %s - %s, almoxarifado %s): bloqueio/desbloqueio em período contábil encerrado.',
                  le.numero_caixa, pr.codigo_produto, pr.descricao, le.codigo_almoxarifado)
      FROM selecao s
      JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = s.numero
      JOIN norda_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
      JOIN pendentes p ON p.codigo_empresa = al.codigo_empresa
     WHERE s.chave IN (1, 10)
    UNION ALL
    SELECT p.codigo_empresa, v_dia, b.id_bloqueio_lote_entrada, 'BLOQUEIO', b.numero_documento,
           format('Documento de bloqueio %s (%s): desbloqueio em período contábil encerrado.',
                  b.id_bloqueio_lote_entrada, COALESCE(b.numero_documento, 'sem número'))
      FROM selecao s
      JOIN norda_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = s.numero
      JOIN pendentes p ON p.codigo_empresa = b.codigo_empresa
     WHERE s.chave = 9;
END
$$;

-- Clears the session's pending state.
CREATE PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia()
    LANGUAGE plpgsql
AS $$
DECLARE
    v_empresa integer;
BEGIN
    FOR v_empresa IN SELECT p.codigo_empresa FROM pkg_inconsistencia_contabil.empresas_pendentes() p LOOP
        PERFORM pg_advisory_unlock_shared(pkg_inconsistencia_contabil.pendencia_chave(), v_empresa);
    END LOOP;
END
$$;

COMMENT ON PROCEDURE pkg_inconsistencia_contabil.grava_inconsistencia() IS
    'Records the inconsistencies of the session''s failed online accounting checks.';
COMMENT ON PROCEDURE pkg_inconsistencia_contabil.zera_inconsistencia() IS
    'Resets the session''s online accounting check state.';
