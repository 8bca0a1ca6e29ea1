-- FROM DUAL, SYSDATE, Oracle day arithmetic and the session date style.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

-- DUAL is one row, also from the demo user's default search path.
SET SESSION AUTHORIZATION cq_qualidade;
DO $$
BEGIN
    ASSERT (SELECT count(*) FROM dual) = 1, 'dual must have exactly one row';
    ASSERT (SELECT 'x' || dummy FROM dual) = 'xX', 'dual.dummy must be X';
END
$$;
RESET SESSION AUTHORIZATION;

-- SYSDATE truncates to the second. Start the measured statement in the
-- second half of a second, where a rounding cast would move to the next one.
CREATE TEMPORARY TABLE t_relogio (
    rotulo    text,
    sysdate   timestamp,
    inicio    timestamp,
    segundo   timestamp
);

SELECT pg_sleep((1.7 - CAST(extract(microseconds FROM clock_timestamp()) AS numeric) / 1000000) % 1);
INSERT INTO t_relogio
SELECT 'meio_segundo', norda.sysdate(), CAST(statement_timestamp() AS timestamp),
       CAST(statement_timestamp() AS timestamp);

-- Constant within a statement even when the statement takes time.
INSERT INTO t_relogio
SELECT 'mesmo_comando', s.antes, CAST(statement_timestamp() AS timestamp), s.depois
  FROM (SELECT norda.sysdate() AS antes, pg_sleep(1.1) AS espera, norda.sysdate() AS depois OFFSET 0) s;

-- Moves on between statements of one transaction (LOCALTIMESTAMP does not).
BEGIN;
INSERT INTO t_relogio SELECT 'transacao_1', norda.sysdate(), LOCALTIMESTAMP, NULL;
SELECT pg_sleep(1.1);
INSERT INTO t_relogio SELECT 'transacao_2', norda.sysdate(), LOCALTIMESTAMP, NULL;
COMMIT;

DO $$
DECLARE
    r  t_relogio;
    r1 t_relogio;
    r2 t_relogio;
BEGIN
    SELECT * INTO r FROM t_relogio WHERE rotulo = 'meio_segundo';
    ASSERT r.sysdate = date_trunc('second', r.inicio),
        format('sysdate %s is not the statement start %s truncated to the second', r.sysdate, r.inicio);
    ASSERT pg_typeof(norda.sysdate()) = CAST('timestamp without time zone' AS regtype);

    SELECT * INTO r FROM t_relogio WHERE rotulo = 'mesmo_comando';
    ASSERT r.sysdate = r.segundo, 'sysdate changed within one statement';

    SELECT * INTO r1 FROM t_relogio WHERE rotulo = 'transacao_1';
    SELECT * INTO r2 FROM t_relogio WHERE rotulo = 'transacao_2';
    ASSERT r2.sysdate > r1.sysdate, 'sysdate must follow the clock between statements of a transaction';
    ASSERT r2.inicio = r1.inicio, 'premise: LOCALTIMESTAMP is fixed within a transaction';
END
$$;

-- Day arithmetic: timestamp +/- number of days, whole seconds.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('fim do dia',        timestamp '2024-12-31 00:00:00' + 0.99999,  timestamp '2024-12-31 23:59:59'),
            ('um dia',            timestamp '2024-12-31 10:20:30' + 1,        timestamp '2025-01-01 10:20:30'),
            ('meio dia',          timestamp '2024-03-05 00:00:00' + 0.5,      timestamp '2024-03-05 12:00:00'),
            ('ano bissexto',      timestamp '2024-02-28 00:00:00' + 1,        timestamp '2024-02-29 00:00:00'),
            ('subtração',         timestamp '2024-03-05 00:00:00' - 1.5,      timestamp '2024-03-03 12:00:00'),
            ('número à esquerda', 2 + timestamp '2024-03-05 08:00:00',        timestamp '2024-03-07 08:00:00'),
            ('data mais fração',  date '2024-12-31' + 0.99999,                timestamp '2024-12-31 23:59:59'),
            ('fração negativa',   timestamp '2024-03-05 00:00:00' + (-0.25),  timestamp '2024-03-04 18:00:00'),
            ('literal intervalo', timestamp '2024-03-05 00:00:00' + '1 day',  timestamp '2024-03-06 00:00:00')
        ) AS t (caso, obtido, esperado)
    LOOP
        ASSERT c.obtido = c.esperado, format('%s: got %s, expected %s', c.caso, c.obtido, c.esperado);
    END LOOP;

    -- A bound end date + 0.99999 takes in the whole end day and nothing after.
    ASSERT timestamp '2024-03-05 23:59:59' BETWEEN timestamp '2024-03-05' AND timestamp '2024-03-05' + 0.99999;
    ASSERT NOT timestamp '2024-03-06 00:00:00' BETWEEN timestamp '2024-03-05' AND timestamp '2024-03-05' + 0.99999;
END
$$;

-- Text dates are day-month-year after set_nls_parameters.
SET DateStyle = 'ISO, MDY';
CALL norda.set_nls_parameters();
DO $$
BEGIN
    ASSERT CAST('05/03/2024' AS timestamp) = timestamp '2024-03-05 00:00:00', '05/03/2024 must read as 5 March';
    ASSERT CAST('31/12/2024 13:45:10' AS timestamp(0)) = timestamp '2024-12-31 13:45:10';
    -- ISO text still reads as year-month-day
    ASSERT CAST('2024-03-05' AS timestamp) = timestamp '2024-03-05 00:00:00';
END
$$;
