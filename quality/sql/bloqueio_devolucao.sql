SELECT b.id_setor_industria,
       setor.codigo_setor,
       setor.descricao descricao_setor,
       setor.codigo_setor || ' ' || setor.descricao descricao_setor_bloqueador,
       b.id_motivo_bloqueio,
       motivo.codigo_motivo_bloqueio,
       motivo.descricao descricao_motivo,
       motivo.codigo_motivo_bloqueio || ' ' || motivo.descricao descricao_motivo_bloqueador,
       0 codigo_motivo_desbloqueio,
       0 id_setor_industria_desbloqueio,
       0 codigo_setor_desbloqueio,
       CAST('' AS varchar(200)) descricao_motivo_desbloqueio,
       CAST('' AS varchar(200)) descricao_setor_desbloqueio,
       b.data_bloqueio,
       b.usuario_bloqueio,
       b.numero_documento,
       b.observacao,
       b.parecer_desbloqueio,
       b.id_bloqueio_lote_entrada,
       b.id_boletim_ocorrencia_dev,
       CASE WHEN b.data_desbloqueio IS NULL THEN 'PENDENTE DE ANÁLISE' ELSE 'ANALISADO' END situacao_descricao,
       CASE
         WHEN etiquetas.liberadas = 0 THEN 'Não liberado'
         WHEN etiquetas.liberadas <> etiquetas.total THEN 'Liberado parcial'
         ELSE 'Liberado Integral'
       END resultado,
       bo_dev.codigo_cliente,
       bo_dev.sequencial_pedido,
       bo_dev.sequencial_nota_entrada,
       bo_dev.sequencial_nota_saida,
       bo_dev.id_armazem_exportacao,
       bo_dev.id_remessa_armazenagem,
       nt.nota_entrada,
       nt.serie,
       nt.especie
  FROM NORDA_PCP.BLOQUEIO_LOTE_ENTRADA b
  JOIN NORDA_PCP.MOTIVO_BLOQUEIO motivo
    ON motivo.id_motivo_bloqueio = b.id_motivo_bloqueio
  JOIN NORDA_PCP.SETOR_INDUSTRIA setor
    ON setor.id_setor_industria = b.id_setor_industria
  JOIN NORDA_VEN.BOLETIM_OCORRENCIA_DEV bo_dev
    ON bo_dev.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev
  LEFT JOIN NORDA_MAT.NOTA_ENTRADA nt
    ON bo_dev.sequencial_nota_entrada = nt.sequencial_nota_entrada
  CROSS JOIN LATERAL (SELECT COUNT(DISTINCT h.id_lote_entrada) total,
                             COUNT(DISTINCT CASE WHEN h.bloqueado = 0 THEN h.id_lote_entrada END) liberadas
                        FROM NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA h
                       WHERE h.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada) etiquetas
 WHERE b.id_bloqueio_lote_entrada = CAST(:id_bloqueio_lote_entrada AS bigint)
