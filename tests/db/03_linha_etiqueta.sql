-- Derived columns of a label row on the demo data: traceability code, SIF,
-- market destination, production line text and the count of labels sharing
-- a label number. Joins and expressions as the labels list writes them, run
-- by the demo supervisor (rights on every company). Oracle's TRIM of blanks
-- is null; here it is '', hence the NULLIF.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\ir apoio/papel_de_teste.psql

SET SESSION AUTHORIZATION cq_supervisor;
SELECT norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER') \g /dev/null

CREATE TEMPORARY VIEW t_linha AS
SELECT LE.ID_LOTE_ENTRADA,
       LE.NUMERO_CAIXA,
       COALESCE(DA.SIGLA, 'MI') AS MERCADO_DESTINO,
       SUBSTR(CASE
                  WHEN NULLIF(TRIM(IT.RASTREABILIDADE), '') IS NULL THEN
                      PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(COALESCE(LP.CODIGO_EMPRESA, AL.CODIGO_EMPRESA),
                                                                 COALESCE(LP.SIF, E.SIF),
                                                                 COALESCE(LE.DATA_ABATE, LE.DATA_PRODUCAO))
                  ELSE
                      PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(COALESCE(E.CODIGO_EMPRESA, AL.CODIGO_EMPRESA),
                                                                   IT.RASTREABILIDADE)
              END, 1, 20) AS CODIGO_RASTREABILIDADE,
       COALESCE(LE.CODIGO_SIF, LP.SIF, E.SIF) AS SIF,
       CASE
           WHEN LE.ID_LINHA_PRODUCAO IS NULL THEN 'SEM LINHA DE PRODUÇÃO'
           ELSE LE.ID_LINHA_PRODUCAO || ' - ' || LP.DESCRICAO
       END AS DS_LINHA_PRODUCAO,
       COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA) AS QUANTIDADE_ETIQUETA
  FROM NORDA_PCP.LOTE_ENTRADA LE
  JOIN NORDA_VEN.PRODUTO PR ON LE.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO
  JOIN NORDA_MAT.ALMOXARIFADO AL ON LE.CODIGO_ALMOXARIFADO = AL.CODIGO_ALMOXARIFADO
  LEFT JOIN NORDA_FIS.EMPRESA E ON AL.CODIGO_EMPRESA = E.CODIGO_EMPRESA
  LEFT JOIN NORDA_PCP.LINHA_PRODUCAO LP ON LE.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
  LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP IT
         ON LE.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND LE.ID_TABELA_PCP = IT.ID_TABELA_PCP
  LEFT JOIN NORDA_VEN.ORDEM_VENDA OV ON LE.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA
  LEFT JOIN NORDA_PEC.DESTINO_ABATE DA ON OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE;

DO $$
DECLARE
    c  record;
    r  record;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            -- id, traceability, SIF, destination, line text, labels with its number
            (1,  '001.LOTE A-15',        1234, 'UE',  '1 - Desossa Bovinos',      1, 'text on the order line, reformatted'),
            (2,  '001.1234.010324',      1234, 'MI',  'SEM LINHA DE PRODUÇÃO',    1, 'no line: company SIF, production date'),
            (16, '001.1234.290224',      1234, 'MI',  '1 - Desossa Bovinos',      1, 'blank text: computed from slaughter date'),
            (17, '001.LOTE ESPECIAL EX', 1235, 'RUS', '2 - Abate Bovinos',        1, 'long text cut to 20; inactive destination still shown'),
            (19, '001.LOTE A-15',        9999, 'MI',  '1 - Desossa Bovinos',      1, 'SIF recorded on the label wins'),
            (13, '001.LOTE A-16',        1234, 'MI',  '1 - Desossa Bovinos',      2, 'label number shared by two labels'),
            (14, '001.LOTE A-16',        1234, 'MI',  '1 - Desossa Bovinos',      2, 'label number shared by two labels'),
            (40, '002.2345.030324',      2345, 'MI',  '4 - Desossa Serra',        1, 'null text on the order line'),
            (44, '002.2345.030324',      2345, 'CHN', '4 - Desossa Serra',        1, 'sales order to China'),
            (50, '003.3456.040324',      3456, 'MI',  '5 - Embalagem Campo Alto', 1, 'line without SIF: company SIF')
        ) AS t (id, rastreabilidade, sif, destino, linha, quantidade, caso)
    LOOP
        SELECT * INTO r FROM t_linha WHERE id_lote_entrada = c.id;
        ASSERT FOUND, format('label %s missing', c.id);
        ASSERT r.codigo_rastreabilidade IS NOT DISTINCT FROM c.rastreabilidade,
            format('label %s (%s): traceability %s, expected %s', c.id, c.caso, r.codigo_rastreabilidade, c.rastreabilidade);
        ASSERT r.sif = c.sif, format('label %s (%s): SIF %s, expected %s', c.id, c.caso, r.sif, c.sif);
        ASSERT r.mercado_destino = c.destino,
            format('label %s (%s): destination %s, expected %s', c.id, c.caso, r.mercado_destino, c.destino);
        ASSERT r.ds_linha_producao = c.linha,
            format('label %s (%s): line %s, expected %s', c.id, c.caso, r.ds_linha_producao, c.linha);
        ASSERT r.quantidade_etiqueta = c.quantidade,
            format('label %s (%s): quantity %s, expected %s', c.id, c.caso, r.quantidade_etiqueta, c.quantidade);
    END LOOP;

    -- A traceability filter compares the 20 shown characters.
    ASSERT (SELECT count(*) FROM t_linha WHERE codigo_rastreabilidade = '001.LOTE ESPECIAL EX') >= 1;
END
$$;
