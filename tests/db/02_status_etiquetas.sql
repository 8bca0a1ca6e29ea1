-- Label status of every kind of demo label, derived as the labels list
-- derives it (first matching rule wins; null when none matches).
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

CREATE TEMPORARY VIEW t_status AS
SELECT LE.ID_LOTE_ENTRADA,
       CASE
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0
                AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NULL THEN 'Produzida'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0
                AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Recepcionada'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL
                AND COALESCE(LE.LIBERADO_SAIDA, 0) = 0 THEN 'Expedida'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 1 AND LE.ID_ITEM_PEDIDO_LOTE IS NOT NULL
                AND COALESCE(LE.LIBERADO_SAIDA, 0) = 1 THEN 'Vendida'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.EXPEDIDO = 0 AND LE.CANCELADO = 0
                AND LE.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL THEN 'Devolvida'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.CANCELADO = 1
                AND PD.ID_PESAGEM_DESOSSA IS NOT NULL THEN 'Consumida Produção'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.CANCELADO = 1 THEN 'Cancelada'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 0 AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL THEN 'Requisitada'
           WHEN COALESCE(LE.BLOQUEADO, 0) = 1 THEN 'Bloqueada'
       END AS STATUS
  FROM NORDA_PCP.LOTE_ENTRADA LE
  LEFT JOIN NORDA_PEC.PESAGEM_DESOSSA PD ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA;

DO $$
DECLARE
    c      record;
    v_obt  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            (1,  'Produzida',          'free label of a production order'),
            (2,  'Produzida',          'label without production line'),
            (3,  'Recepcionada',       'received label with a null block flag'),
            (4,  'Expedida',           'shipped, released-for-exit flag null'),
            (5,  'Vendida',            'shipped and released for exit'),
            (6,  'Devolvida',          'label of a return lot'),
            (7,  'Consumida Produção', 'cancelled with a deboning weighing'),
            (8,  'Cancelada',          'cancelled'),
            (9,  'Requisitada',        'received and shipped without shipping item'),
            (10, 'Bloqueada',          'blocked'),
            (11, NULL,                 'shipped without shipping item nor reception'),
            (12, 'Bloqueada',          'blocked and cancelled'),
            (18, 'Recepcionada',       'received label that is also in a return lot'),
            (22, 'Produzida',          'released alone from its open block'),
            (25, 'Bloqueada',          'blocked again after an earlier release'),
            (26, 'Produzida',          'released in the second it was blocked'),
            (32, 'Devolvida',          'freed from a partly released return block'),
            (33, 'Bloqueada',          'still held by a partly released return block'),
            (42, 'Bloqueada',          'return label blocked in company 2'),
            (44, 'Expedida',           'shipped in company 2'),
            (51, 'Bloqueada',          'blocked in company 3'),
            (53, 'Cancelada',          'cancelled in company 3')
        ) AS t (id, esperado, caso)
    LOOP
        SELECT s.status INTO v_obt FROM t_status s WHERE s.id_lote_entrada = c.id;
        ASSERT FOUND, format('label %s missing from the demo', c.id);
        ASSERT v_obt IS NOT DISTINCT FROM c.esperado,
            format('label %s (%s): status %s, expected %s', c.id, c.caso,
                   COALESCE(v_obt, 'null'), COALESCE(c.esperado, 'null'));
    END LOOP;

    -- The demo covers every status, and exactly one label fits no rule.
    ASSERT (SELECT count(DISTINCT status) FROM t_status) = 9, 'demo must cover all nine statuses';
    ASSERT (SELECT count(*) FROM t_status WHERE status IS NULL) = 1, 'exactly one demo label has no status';
END
$$;
