SELECT hist.id_setor_industria,
       setor.codigo_setor,
       setor.descricao descricao_setor,
       hist.id_motivo_bloqueio,
       motivo.codigo_motivo_bloqueio,
       motivo.descricao descricao_motivo,
       hist.data_operacao,
       hist.usuario,
       hist.id_bloqueio_lote_entrada,
       hist.numero_documento,
       hist.observacao_parecer,
       CAST(NULL AS varchar(2000)) parecer_desbloqueio,
       hist.id_hist_bloqueio_lote_entrada
  FROM NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA hist
  JOIN NORDA_PCP.MOTIVO_BLOQUEIO motivo
    ON motivo.id_motivo_bloqueio = hist.id_motivo_bloqueio
  JOIN NORDA_PCP.SETOR_INDUSTRIA setor
    ON setor.id_setor_industria = hist.id_setor_industria
 WHERE hist.id_hist_bloqueio_lote_entrada = CAST(:id_hist_bloqueio_lote_entrada AS bigint)
