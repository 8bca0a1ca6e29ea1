-- Traceability codes printed on labels.
--
-- Computed code (production-order line without traceability text):
--     EEE.SSSS.DDMMAA
--     EEE    company code, at least 3 digits, zero-padded
--     SSSS   SIF number, at least 4 digits, zero-padded; 0000 without SIF
--     DDMMAA day, month and two-digit year of the slaughter (else production)
--            date
--   e.g. company 1, SIF 1234, 15/03/2024 -> "001.1234.150324" (15 characters).
--   Null when the company or the date is null.
--
-- Reformatted code (the line's traceability text):
--     EEE.TEXT
--     TEXT   the stored text trimmed, upper-cased, each run of blanks made
--            one blank; a text that already starts with "EEE." is not
--            prefixed again
--   e.g. company 1, " lote  especial exportacao 2024" ->
--   "001.LOTE ESPECIAL EXPORTACAO 2024" (33 characters: the lists show the
--   first 20). Null for a null or blank text; without a company, TEXT alone.
--
-- Plain SQL expressions so that the planner inlines them: a list computes
-- one code per label.

CREATE FUNCTION pkg_parametros.zeros_esquerda(p_numero numeric, p_largura integer)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN CASE
               WHEN length(CAST(trunc(p_numero) AS text)) >= p_largura THEN CAST(trunc(p_numero) AS text)
               ELSE lpad(CAST(trunc(p_numero) AS text), p_largura, '0')
           END;

-- The date part through to_char, a third of the cost of three extracts
-- padded one by one over a list's rows; STABLE because to_char is, which
-- keeps the function inlinable. The codes keep the padding that never cuts a
-- longer code (to_char would print #### for a company over 3 digits or a SIF
-- over 4), and dates before year 1 keep the old reading.
CREATE FUNCTION pkg_parametros.formata_cod_rastreabilidade(
        p_codigo_empresa numeric,
        p_sif            numeric,
        p_data           timestamp without time zone)
    RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    RETURN CASE
               WHEN p_codigo_empresa IS NULL OR p_data IS NULL THEN NULL
               ELSE pkg_parametros.zeros_esquerda(p_codigo_empresa, 3)
                    || '.' || pkg_parametros.zeros_esquerda(COALESCE(p_sif, 0), 4)
                    || '.' || CASE
                                  WHEN p_data >= timestamp '0001-01-01' THEN to_char(p_data, 'DDMMYY')
                                  ELSE pkg_parametros.zeros_esquerda(CAST(extract(day FROM p_data) AS numeric), 2)
                                       || pkg_parametros.zeros_esquerda(CAST(extract(month FROM p_data) AS numeric), 2)
                                       || pkg_parametros.zeros_esquerda(CAST(extract(year FROM p_data) AS numeric) % 100, 2)
                              END
           END;

CREATE FUNCTION pkg_parametros.reformata_cod_rastreabilidade(
        p_codigo_empresa numeric,
        p_rastreabilidade text)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    RETURN CASE
               WHEN NULLIF(btrim(p_rastreabilidade), '') IS NULL THEN NULL
               WHEN p_codigo_empresa IS NULL
                    OR starts_with(upper(btrim(p_rastreabilidade)),
                                   pkg_parametros.zeros_esquerda(p_codigo_empresa, 3) || '.')
                   THEN upper(regexp_replace(btrim(p_rastreabilidade), '\s+', ' ', 'g'))
               ELSE pkg_parametros.zeros_esquerda(p_codigo_empresa, 3) || '.'
                    || upper(regexp_replace(btrim(p_rastreabilidade), '\s+', ' ', 'g'))
           END;

COMMENT ON FUNCTION pkg_parametros.formata_cod_rastreabilidade(numeric, numeric, timestamp without time zone) IS
    'Traceability code EEE.SSSS.DDMMAA from company, SIF and date.';
COMMENT ON FUNCTION pkg_parametros.reformata_cod_rastreabilidade(numeric, text) IS
    'Traceability text of a production-order line as the company''s code EEE.TEXT.';
