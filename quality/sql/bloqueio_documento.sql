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
       b.id_bloqueio_lote_entrada
  FROM NORDA_PCP.BLOQUEIO_LOTE_ENTRADA b
  JOIN NORDA_PCP.MOTIVO_BLOQUEIO motivo
    ON motivo.id_motivo_bloqueio = b.id_motivo_bloqueio
  JOIN NORDA_PCP.SETOR_INDUSTRIA setor
    ON setor.id_setor_industria = b.id_setor_industria
 WHERE b.data_desbloqueio IS NULL
   AND b.id_bloqueio_lote_entrada = CAST(:id_bloqueio_lote_entrada AS bigint)
