-- Where the meat of a label came from: quarters bought from third parties
-- and consumed by the deboning of the label's order, and the label's own
-- slaughter lots (bone-in quarters, boneless cuts, offal).
SELECT X.DATA_ABATE, X.LOTE_RECEPCAO, X.PROCEDENCIA, X.PESO
  FROM (SELECT A.DATA_ABATE, A.LOTE_RECEPCAO, A.PROCEDENCIA, SUM(A.PESO) AS PESO
          FROM (SELECT R.DATA_ABATE, R.LOTE_RECEPCAO, R.PROCEDENCIA, PD.PESO
                  FROM NORDA_PCP.LOTE_ENTRADA LE
                  JOIN NORDA_PCP.TABELA_PCP TP
                    ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP
                  JOIN NORDA_PCP.ORDEM_PRODUCAO OP
                    ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP
                  JOIN NORDA_PEC.PESAGEM_DESOSSA PD
                    ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
                  -- the label each weighing consumed, by its id (OFFSET 0 keeps
                  -- this a lookup per weighing: the planner would otherwise
                  -- read every received label to join them)
                 CROSS JOIN LATERAL (SELECT LC.DATA_ABATE,
                                            RP.ID_RECEPCAO_PRODUTO AS LOTE_RECEPCAO,
                                            CONCAT(EN.ID_ENTIDADE, ' - ', EN.NOME,
                                                   CASE WHEN RIR.SIF IS NOT NULL
                                                        THEN CONCAT(' - SIF: ', RIR.SIF) END) AS PROCEDENCIA
                                       FROM NORDA_PCP.LOTE_ENTRADA LC
                                       JOIN NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP
                                         ON IRP.ID_ITEM_RECEPCAO_PRODUTO = LC.ID_ITEM_RECEPCAO_PRODUTO
                                       JOIN NORDA_VEN.RECEPCAO_PRODUTO RP
                                         ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO
                                       JOIN NORDA_VEN.ENTIDADE EN
                                         ON EN.ID_ENTIDADE = RP.ID_ENTIDADE
                                       LEFT JOIN NORDA_PCP.RECEPCAO_ITEM_RASTREADO RIR
                                         ON RIR.ID_ITEM_RECEPCAO_PRODUTO = IRP.ID_ITEM_RECEPCAO_PRODUTO
                                      WHERE LC.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
                                     OFFSET 0) R
                 WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada) A
         GROUP BY A.DATA_ABATE, A.LOTE_RECEPCAO, A.PROCEDENCIA
        UNION ALL
        SELECT B.DATA_ABATE, B.LOTE_RECEPCAO, B.PROCEDENCIA, SUM(B.PESO)
          FROM (
                -- bone-in meat: the label is itself a quartering
                SELECT LA.DATA AS DATA_ABATE,
                       LA.SEQUENCIA AS LOTE_RECEPCAO,
                       PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE) AS PROCEDENCIA,
                       COALESCE(PD.PESO, Q.PESO) AS PESO
                  FROM NORDA_PCP.LOTE_ENTRADA LE
                  JOIN NORDA_VEN.PRODUTO PR
                    ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                  JOIN NORDA_PCP.QUARTEIO Q
                    ON Q.ID_TABELA_PCP = LE.ID_TABELA_PCP
                   AND Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
                  JOIN NORDA_PEC.REGISTRO_ABATE RA
                    ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                  JOIN NORDA_PEC.LOTE_ABATE LA
                    ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
                  LEFT JOIN NORDA_PEC.PESAGEM_DESOSSA PD
                    ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
                 WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada
                   AND PR.TIPO_CLASSIFICACAO = 'CCO'
                UNION ALL
                -- boneless meat: the quarterings deboned by the orders of the
                -- labels printed that day, when the label has no such chain of
                -- its own; each weighing counts once
                SELECT LA.DATA,
                       LA.SEQUENCIA,
                       PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE),
                       COALESCE(PD.PESO, Q.PESO)
                  FROM NORDA_PCP.ORDEM_PRODUCAO OP
                  JOIN NORDA_PEC.PESAGEM_DESOSSA PD
                    ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
                  JOIN NORDA_PCP.QUARTEIO Q
                    ON Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA
                  JOIN NORDA_PEC.REGISTRO_ABATE RA
                    ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                  JOIN NORDA_PEC.LOTE_ABATE LA
                    ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
                 WHERE OP.ID_TABELA_PCP IN (SELECT LI.ID_TABELA_PCP
                                              FROM NORDA_PCP.LOTE_ENTRADA LI
                                             WHERE LI.DATA_IMPRESSA = :data_abate
                                               AND NOT EXISTS (SELECT 1
                                                                 FROM NORDA_PCP.QUARTEIO QI
                                                                WHERE QI.ID_LOTE_ENTRADA = LI.ID_LOTE_ENTRADA))
                   AND NOT EXISTS (SELECT 1
                                     FROM NORDA_PCP.LOTE_ENTRADA LP
                                     JOIN NORDA_PCP.ORDEM_PRODUCAO OPP
                                       ON OPP.ID_TABELA_PCP = LP.ID_TABELA_PCP
                                     JOIN NORDA_PEC.PESAGEM_DESOSSA PDP
                                       ON PDP.ID_ORDEM_PRODUCAO = OPP.ID_ORDEM_PRODUCAO
                                     JOIN NORDA_PCP.QUARTEIO QP
                                       ON QP.ID_LOTE_ENTRADA = PDP.ID_LOTE_ENTRADA
                                    WHERE LP.ID_LOTE_ENTRADA = :id_lote_entrada)
                UNION ALL
                -- offal: the lots slaughtered on the order's day for its
                -- company that have carcass weighings, with the label's weight
                SELECT DISTINCT LA.DATA,
                       LA.SEQUENCIA,
                       PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE(LA.ID_LOTE_ABATE),
                       LE.PESO
                  FROM NORDA_PCP.LOTE_ENTRADA LE
                  JOIN NORDA_VEN.PRODUTO PR
                    ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                  JOIN NORDA_PCP.TABELA_PCP TP
                    ON TP.ID_TABELA_PCP = LE.ID_TABELA_PCP
                  JOIN NORDA_PEC.LOTE_ABATE LA
                    ON LA.DATA = TP.DATA_PROGRAMACAO
                  JOIN NORDA_PEC.ORDEM_COMPRA_GADO OC
                    ON OC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                   AND OC.CODIGO_EMPRESA = TP.CODIGO_EMPRESA
                 WHERE LE.ID_LOTE_ENTRADA = :id_lote_entrada
                   AND PR.TIPO_CLASSIFICACAO = 'MIU'
                   AND EXISTS (SELECT 1
                                 FROM NORDA_PEC.CARCACA_PESAGEM CP
                                WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)) B
         GROUP BY B.DATA_ABATE, B.LOTE_RECEPCAO, B.PROCEDENCIA) X
 ORDER BY 1, 2, 3
