-- Traceability code layouts: EEE.SSSS.DDMMAA computed, EEE.TEXT reformatted.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('padrão',                1,     1234, timestamp '2024-03-15 00:00:00', '001.1234.150324'),
            ('hora do dia ignorada',  1,     1234, timestamp '2024-03-15 23:59:59', '001.1234.150324'),
            ('zeros à esquerda',      2,     45,   timestamp '2024-01-05 00:00:00', '002.0045.050124'),
            ('sem SIF',               3,     NULL, timestamp '2024-12-31 00:00:00', '003.0000.311224'),
            ('números largos',        12345, 98765, timestamp '2031-07-09 00:00:00', '12345.98765.090731'),
            ('empresa de 4 dígitos',  1000,  9999, timestamp '2009-11-30 00:00:00', '1000.9999.301109'),
            ('SIF de 5 dígitos',      999,   10000, timestamp '2024-03-15 00:00:00', '999.10000.150324'),
            ('códigos fracionários',  1.7,   45.9, timestamp '2024-03-15 00:00:00', '001.0045.150324'),
            ('ano com 3 dígitos',     1,     1234, timestamp '0999-12-31 00:00:00', '001.1234.311299'),
            ('virada do século',      1,     1234, timestamp '2100-02-01 00:00:00', '001.1234.010200'),
            ('sem empresa',           NULL,  1234, timestamp '2024-03-15 00:00:00', NULL),
            ('sem data',              1,     1234, NULL,                            NULL)
        ) AS t (caso, empresa, sif, data, esperado)
    LOOP
        v := pkg_parametros.formata_cod_rastreabilidade(c.empresa, c.sif, c.data);
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('formata (%s): %s, expected %s', c.caso, v, c.esperado);
    END LOOP;

    FOR c IN
        SELECT * FROM (VALUES
            ('padrão',                  1,    'lote a-15',                        '001.LOTE A-15'),
            ('brancos aparados e unidos', 1,  E'  lote \t  b-7  ',                '001.LOTE B-7'),
            ('já no formato',           1,    '001.lote c',                       '001.LOTE C'),
            ('prefixo de outra empresa', 2,   '001.lote c',                       '002.001.LOTE C'),
            ('sem empresa',             NULL, 'lote d',                           'LOTE D'),
            ('em branco',               1,    '   ',                              NULL),
            ('vazio',                   1,    '',                                 NULL),
            ('nulo',                    1,    NULL,                               NULL),
            ('longo',                   1,    'lote especial exportacao 2024',    '001.LOTE ESPECIAL EXPORTACAO 2024')
        ) AS t (caso, empresa, texto, esperado)
    LOOP
        v := pkg_parametros.reformata_cod_rastreabilidade(c.empresa, c.texto);
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('reformata (%s): %s, expected %s', c.caso, v, c.esperado);
    END LOOP;

    -- Longer than the 20 characters the lists keep, and cut cleanly.
    v := pkg_parametros.reformata_cod_rastreabilidade(1, 'lote especial exportacao 2024');
    ASSERT length(v) > 20 AND substr(v, 1, 20) = '001.LOTE ESPECIAL EX';

    -- Columns reach the routines as integer, bigint and date values.
    ASSERT pkg_parametros.formata_cod_rastreabilidade(CAST(7 AS integer), CAST(12 AS bigint), date '2024-06-01')
         = '007.0012.010624';
    ASSERT pkg_parametros.reformata_cod_rastreabilidade(CAST(7 AS bigint), 'x') = '007.X';
END
$$;

-- Both are inlined into the caller's expressions: called row by row as
-- functions, a list's codes cost several times as much.
DO $$
DECLARE
    linha  text;
    plano  text := '';
BEGIN
    FOR linha IN EXECUTE
        'EXPLAIN (VERBOSE, COSTS OFF)
         SELECT pkg_parametros.formata_cod_rastreabilidade(le.codigo_almoxarifado, le.codigo_sif, le.data_producao),
                pkg_parametros.reformata_cod_rastreabilidade(le.codigo_almoxarifado, le.numero_caixa)
           FROM norda_pcp.lote_entrada le'
    LOOP
        plano := plano || linha || E'\n';
    END LOOP;
    ASSERT plano NOT LIKE '%formata_cod_rastreabilidade%', 'not inlined: ' || plano;
END
$$;
