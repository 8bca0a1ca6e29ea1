-- The block history view: per label the one latest record (greatest
-- DATA_OPERACAO, then greatest id), with sector and reason descriptions.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

DO $$
DECLARE
    c  record;
    r  record;
BEGIN
    -- One row per label that has history, and no row for the others.
    ASSERT (SELECT count(*) = count(DISTINCT id_lote_entrada) FROM norda_pcp.v_hist_bloqueio_lote_entrada),
        'the view returned more than one record for some label';
    ASSERT (SELECT count(*) FROM norda_pcp.v_hist_bloqueio_lote_entrada)
         = (SELECT count(DISTINCT id_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada),
        'every label with history needs its record';

    FOR c IN
        SELECT * FROM (VALUES
            -- label, expected record, block, event kind, sector, reason, case
            (25, 1,  4,    1, 'Qualidade', 'Suspeita de contaminação',      'latest by date, not by id'),
            (26, 24, NULL, 0, 'Expedição', 'Reinspeção aprovada',           'same second: the greater id'),
            (22, 13, NULL, 0, 'Qualidade', 'Reinspeção aprovada',           'released alone: no block id'),
            (33, 19, 7,    1, 'Qualidade', 'Embalagem danificada',          'held by a partly released block'),
            (32, 21, 7,    0, 'Qualidade', 'Análise laboratorial aprovada', 'freed from that block')
        ) AS t (id, hist, bloqueio, bloqueado, setor, motivo, caso)
    LOOP
        SELECT * INTO r FROM norda_pcp.v_hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada = c.id;
        ASSERT r.id_hist_bloqueio_lote_entrada = c.hist,
            format('label %s (%s): record %s, expected %s', c.id, c.caso, r.id_hist_bloqueio_lote_entrada, c.hist);
        ASSERT r.id_bloqueio_lote_entrada IS NOT DISTINCT FROM c.bloqueio, format('label %s: block id', c.id);
        ASSERT r.bloqueado = c.bloqueado, format('label %s: event kind', c.id);
        ASSERT r.descricao_setor_industria = c.setor, format('label %s: sector %s', c.id, r.descricao_setor_industria);
        ASSERT r.descricao_motivo_bloqueio = c.motivo, format('label %s: reason %s', c.id, r.descricao_motivo_bloqueio);
    END LOOP;

    -- The demo keeps every label's flag equal to its latest event.
    ASSERT NOT EXISTS (SELECT 1
                         FROM norda_pcp.lote_entrada le
                         LEFT JOIN norda_pcp.v_hist_bloqueio_lote_entrada h ON h.id_lote_entrada = le.id_lote_entrada
                        WHERE COALESCE(le.bloqueado, 0) <> COALESCE(h.bloqueado, 0)),
        'a demo label''s block flag differs from its latest history record';
END
$$;

-- New events move the view at once; in the same second the later id wins
-- whichever kind it is.
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
VALUES (1, 1, 1, 1, '2030-01-01 10:00:00', 'teste');
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
VALUES (1, 1, 5, 0, '2030-01-01 10:00:00', 'teste');
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
VALUES (1, 2, 2, 1, '2030-01-01 10:00:00', 'teste');

DO $$
BEGIN
    ASSERT (SELECT h.id_hist_bloqueio_lote_entrada
              FROM norda_pcp.v_hist_bloqueio_lote_entrada h
             WHERE h.id_lote_entrada = 1)
         = (SELECT max(id_hist_bloqueio_lote_entrada)
              FROM norda_pcp.hist_bloqueio_lote_entrada
             WHERE id_lote_entrada = 1),
        'the last of three same-second events must be the current one';
    ASSERT (SELECT h.bloqueado FROM norda_pcp.v_hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada = 1) = 1;
    ASSERT (SELECT count(*) FROM norda_pcp.v_hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada = 1) = 1;
END
$$;
