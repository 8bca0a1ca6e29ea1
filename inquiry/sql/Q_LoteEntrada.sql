-- The live and the reversed labels with the number, one row per product
-- line of their production order. Lookups of one row are scalar subqueries:
-- each is planned on its own, which keeps the planning of this statement
-- short.
SELECT T.*
  FROM (SELECT 0 AS ESTORNADA,
               L.NUMERO_CAIXA,
               L.ID_LOTE_ENTRADA,
               L.DATA_VALIDADE,
               L.QUANTIDADE,
               L.TARA_TOTAL,
               L.ID_PALLET,
               L.CODIGO_SIF,
               COALESCE(L.DATA_ABATE, L.DATA_PRODUCAO) AS DATA_PRODUCAO,
               TO_CHAR(COALESCE(L.DATA_ETIQUETA, I.DATA_ETIQUETA), 'DD/MM/YYYY HH24:MI:SS') AS DATA_ETIQUETA,
               COALESCE(L.DATA_ETIQUETA, I.DATA_ETIQUETA) AS MOMENTO_ETIQUETA,
               CONCAT((SELECT PL.NUMERO_LOTE FROM NORDA_PCP.PARAMETRO_LOTE PL
                        WHERE PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE),
                      ' - ',
                      (SELECT PL.DESCRICAO FROM NORDA_PCP.PARAMETRO_LOTE PL
                        WHERE PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE)) AS NUMERO_LOTE,
               (SELECT SUBSTR(CONCAT(P.CODIGO_PRODUTO, ' - ', P.DESCRICAO), 1, 200)
                  FROM NORDA_VEN.PRODUTO P
                 WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO) AS DESCRICAO,
               L.PESO + L.TARA_TOTAL AS PESO_BRUTO,
               L.PESO AS PESO_LIQUIDO,
               (SELECT E.DESCRICAO FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = L.ID_ENDERECO_ALMOXARIFADO) AS ENDERECO,
               (SELECT C.DESCRICAO FROM NORDA_MAT.CAMARA C WHERE C.ID_CAMARA = L.ID_CAMARA) AS CAMARA,
               (SELECT CASE PA.SITUACAO WHEN 'I' THEN 'INCOMPLETO' WHEN 'E' THEN 'ENCERRADO'
                                        WHEN 'C' THEN 'COMPLETO' END
                  FROM NORDA_PCP.PALLET PA
                 WHERE PA.ID_PALLET = L.ID_PALLET) AS SITUACAO_PALLET,
               I.ID_TABELA_PCP,
               I.SEQUENCIAL_PRODUTO AS SEQUENCIAL_PRODUTO_LINHA,
               (SELECT CONCAT(ALM.CODIGO_ALMOXARIFADO, ' - ', ALM.NOME) FROM NORDA_MAT.V_ALMOXARIFADO ALM
                 WHERE ALM.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO) AS ALMOXARIFADO,
               DST.ID_DESTINO_ABATE,
               (SELECT DA.SIGLA FROM NORDA_PEC.DESTINO_ABATE DA
                 WHERE DA.ID_DESTINO_ABATE = DST.ID_DESTINO_ABATE) AS SIGLA,
               -- the reception, return and requisition chains
               (SELECT RP.ID_RECEPCAO_PRODUTO
                  FROM NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP
                  JOIN NORDA_VEN.RECEPCAO_PRODUTO RP
                    ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO
                 WHERE IRP.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO) AS ID_RECEPCAO_PRODUTO,
               (SELECT ENT.NOME
                  FROM NORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP
                  JOIN NORDA_VEN.RECEPCAO_PRODUTO RP
                    ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO
                  JOIN NORDA_VEN.ENTIDADE ENT
                    ON ENT.ID_ENTIDADE = RP.ID_ENTIDADE
                 WHERE IRP.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO) AS NOME_ENTIDADE,
               (SELECT BO.ID_BOLETIM_OCORRENCIA_DEV
                  FROM NORDA_VEN.ITEM_LOTE_DEVOLUCAO ILD
                  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BOI
                    ON BOI.ID_BOLETIM_OCORRENCIA_DEV_ITEM = ILD.ID_BOLETIM_OCORRENCIA_DEV_ITEM
                  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV BO
                    ON BO.ID_BOLETIM_OCORRENCIA_DEV = BOI.ID_BOLETIM_OCORRENCIA_DEV
                 WHERE ILD.ID_ITEM_LOTE_DEVOLUCAO = L.ID_ITEM_LOTE_DEVOLUCAO) AS ID_BOLETIM_OCORRENCIA_DEV,
               (SELECT NE.NOTA_ENTRADA
                  FROM NORDA_VEN.ITEM_LOTE_DEVOLUCAO ILD
                  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BOI
                    ON BOI.ID_BOLETIM_OCORRENCIA_DEV_ITEM = ILD.ID_BOLETIM_OCORRENCIA_DEV_ITEM
                  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV BO
                    ON BO.ID_BOLETIM_OCORRENCIA_DEV = BOI.ID_BOLETIM_OCORRENCIA_DEV
                  JOIN NORDA_MAT.NOTA_ENTRADA NE
                    ON NE.SEQUENCIAL_NOTA_ENTRADA = BO.SEQUENCIAL_NOTA_ENTRADA
                 WHERE ILD.ID_ITEM_LOTE_DEVOLUCAO = L.ID_ITEM_LOTE_DEVOLUCAO) AS NOTA_ENTRADA_DEVOLUCAO,
               -- the latest requisition only: one row per order line
               (SELECT RPI.ID_REQUISICAO_PRODUTO
                  FROM NORDA_VEN.REQUISICAO_PRODUTO_ITEM RPI
                  JOIN NORDA_VEN.REQUISICAO_PRODUTO RQ
                    ON RQ.ID_REQUISICAO_PRODUTO = RPI.ID_REQUISICAO_PRODUTO
                 WHERE RPI.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
                 ORDER BY RQ.DATA_MOVIMENTO DESC, RQ.ID_REQUISICAO_PRODUTO DESC
                 LIMIT 1) AS ID_REQUISICAO_PRODUTO,
               CAST(NULL AS timestamp(0)) AS DATA_ESTORNO,
               CAST(NULL AS varchar) AS USUARIO_ESTORNO,
               CAST(NULL AS varchar) AS DESCRICAO_MOTIVO_ESTORNO,
               CASE WHEN I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO THEN 0 ELSE 1 END AS OUTRA_LINHA
          FROM NORDA_PCP.LOTE_ENTRADA L
          LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP I
            ON I.ID_TABELA_PCP = L.ID_TABELA_PCP
          -- the market destination: the label's own, else the greatest over
          -- its quarterings that were not reversed
          CROSS JOIN LATERAL (SELECT COALESCE(L.PROCEDENCIA,
                                              MAX(COALESCE(CASE WHEN Q.BANDA = 1 THEN RA.PROCEDENCIA_FINAL
                                                                ELSE COALESCE(RA.PROCEDENCIA_FINAL_B,
                                                                              RA.PROCEDENCIA_FINAL) END,
                                                           LA.ID_DESTINO_ABATE))) AS ID_DESTINO_ABATE
                                FROM NORDA_PCP.QUARTEIO Q
                                LEFT JOIN NORDA_PEC.REGISTRO_ABATE RA
                                  ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                                LEFT JOIN NORDA_PEC.LOTE_ABATE LA
                                  ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
                               WHERE Q.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
                                 AND Q.DATA_ESTORNO IS NULL) DST
         WHERE L.NUMERO_CAIXA = :numero_caixa
           -- the label's product and its material are required
           AND EXISTS (SELECT 1
                         FROM NORDA_VEN.PRODUTO P
                         JOIN NORDA_MAT.MATERIAL M
                           ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                        WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)
           AND EXISTS (SELECT 1 FROM NORDA_MAT.ALMOXARIFADO ALM
                        WHERE ALM.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO)
        UNION ALL
        SELECT 1 AS ESTORNADA,
               L.NUMERO_CAIXA,
               L.ID_LOTE_ENTRADA,
               L.DATA_VALIDADE,
               L.QUANTIDADE,
               L.TARA_TOTAL,
               L.ID_PALLET,
               L.CODIGO_SIF,
               COALESCE(L.DATA_ABATE, L.DATA_PRODUCAO),
               TO_CHAR(COALESCE(L.DATA_ETIQUETA, I.DATA_ETIQUETA), 'DD/MM/YYYY HH24:MI:SS'),
               COALESCE(L.DATA_ETIQUETA, I.DATA_ETIQUETA),
               CONCAT((SELECT PL.NUMERO_LOTE FROM NORDA_PCP.PARAMETRO_LOTE PL
                        WHERE PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE),
                      ' - ',
                      (SELECT PL.DESCRICAO FROM NORDA_PCP.PARAMETRO_LOTE PL
                        WHERE PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE)),
               (SELECT SUBSTR(CONCAT(P.CODIGO_PRODUTO, ' - ', P.DESCRICAO), 1, 200)
                  FROM NORDA_VEN.PRODUTO P
                 WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO),
               L.PESO + L.TARA_TOTAL,
               L.PESO,
               (SELECT E.DESCRICAO FROM NORDA_MAT.ENDERECO_ALMOXARIFADO E
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = L.ID_ENDERECO_ALMOXARIFADO),
               (SELECT C.DESCRICAO FROM NORDA_MAT.CAMARA C WHERE C.ID_CAMARA = L.ID_CAMARA),
               (SELECT CASE PA.SITUACAO WHEN 'I' THEN 'INCOMPLETO' WHEN 'E' THEN 'ENCERRADO'
                                        WHEN 'C' THEN 'COMPLETO' END
                  FROM NORDA_PCP.PALLET PA
                 WHERE PA.ID_PALLET = L.ID_PALLET),
               I.ID_TABELA_PCP,
               I.SEQUENCIAL_PRODUTO,
               (SELECT CONCAT(ALM.CODIGO_ALMOXARIFADO, ' - ', ALM.NOME) FROM NORDA_MAT.V_ALMOXARIFADO ALM
                 WHERE ALM.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO),
               CAST(NULL AS bigint),
               CAST(NULL AS varchar),
               L.ID_RECEPCAO_PRODUTO,
               (SELECT ENT.NOME
                  FROM NORDA_VEN.RECEPCAO_PRODUTO RP
                  JOIN NORDA_VEN.ENTIDADE ENT
                    ON ENT.ID_ENTIDADE = RP.ID_ENTIDADE
                 WHERE RP.ID_RECEPCAO_PRODUTO = L.ID_RECEPCAO_PRODUTO),
               L.ID_BOLETIM_OCORRENCIA_DEV,
               CAST(NULL AS integer),
               (SELECT RPI.ID_REQUISICAO_PRODUTO
                  FROM NORDA_VEN.REQUISICAO_PRODUTO_ITEM RPI
                  JOIN NORDA_VEN.REQUISICAO_PRODUTO RQ
                    ON RQ.ID_REQUISICAO_PRODUTO = RPI.ID_REQUISICAO_PRODUTO
                 WHERE RPI.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
                 ORDER BY RQ.DATA_MOVIMENTO DESC, RQ.ID_REQUISICAO_PRODUTO DESC
                 LIMIT 1),
               L.DATA_ESTORNO,
               L.USUARIO_ESTORNO,
               (SELECT ME.DESCRICAO FROM NORDA_PCP.MOTIVO_ESTORNO_PRODUCAO ME
                 WHERE ME.ID_MOTIVO_ESTORNO = L.ID_MOTIVO_ESTORNO),
               CASE WHEN I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO THEN 0 ELSE 1 END
          FROM NORDA_PCP.LOTE_ENTRADA_ESTORNO L
          LEFT JOIN NORDA_PCP.ITEM_TABELA_PCP I
            ON I.ID_TABELA_PCP = L.ID_TABELA_PCP
         WHERE L.NUMERO_CAIXA = :numero_caixa
           AND EXISTS (SELECT 1
                         FROM NORDA_VEN.PRODUTO P
                         JOIN NORDA_MAT.MATERIAL M
                           ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                        WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)
           AND EXISTS (SELECT 1 FROM NORDA_MAT.ALMOXARIFADO ALM
                        WHERE ALM.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO)) T
 -- the live label before a reversed one, the latest label time first (as a
 -- time, not as its text), and the order line of the label's own product
 -- before the order's other lines
 ORDER BY T.ESTORNADA, T.MOMENTO_ETIQUETA DESC NULLS LAST, T.ID_LOTE_ENTRADA DESC, T.OUTRA_LINHA,
          T.SEQUENCIAL_PRODUTO_LINHA
