-- The history record the lists show as a label's current block: per label,
-- the latest event by DATA_OPERACAO, the greater id among events of the same
-- second; with the sector's and reason's descriptions.
--
-- Written as "no later event exists" rather than DISTINCT ON or a window:
-- the planner flattens it into the caller's join, so one label costs two
-- index probes, a block's labels come through the block-id index, and a
-- whole list hash-joins against the history once.
CREATE VIEW norda_pcp.v_hist_bloqueio_lote_entrada AS
    SELECT h.id_hist_bloqueio_lote_entrada,
           h.id_lote_entrada,
           h.id_setor_industria,
           s.descricao AS descricao_setor_industria,
           h.id_motivo_bloqueio,
           m.descricao AS descricao_motivo_bloqueio,
           h.bloqueado,
           h.data_operacao,
           h.usuario,
           h.id_bloqueio_lote_entrada,
           h.numero_documento,
           h.observacao_parecer
      FROM norda_pcp.hist_bloqueio_lote_entrada h
      LEFT JOIN norda_pcp.setor_industria s
        ON s.id_setor_industria = h.id_setor_industria
      LEFT JOIN norda_pcp.motivo_bloqueio m
        ON m.id_motivo_bloqueio = h.id_motivo_bloqueio
     WHERE NOT EXISTS (SELECT 1
                         FROM norda_pcp.hist_bloqueio_lote_entrada p
                        WHERE p.id_lote_entrada = h.id_lote_entrada
                          AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                              > (h.data_operacao, h.id_hist_bloqueio_lote_entrada));

COMMENT ON VIEW norda_pcp.v_hist_bloqueio_lote_entrada IS
    'Latest block/release event of each label (ties: greater id), with sector and reason descriptions.';
