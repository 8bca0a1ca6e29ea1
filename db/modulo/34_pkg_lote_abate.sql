-- Origin of a slaughter lot as the label inquiry shows it.

-- "<rural property> - <town>/<state>", the parts that are known; null for an
-- unknown lot.
CREATE FUNCTION pkg_lote_abate.propriedade_rural_lote_cidade(p_id_lote_abate numeric)
    RETURNS text
    LANGUAGE sql STABLE
    RETURN (SELECT NULLIF(concat_ws(' - ',
                                    NULLIF(btrim(l.propriedade_rural), ''),
                                    NULLIF(concat_ws('/', NULLIF(btrim(l.cidade), ''), NULLIF(btrim(l.uf), '')), '')),
                          '')
              FROM norda_pec.lote_abate l
             WHERE l.id_lote_abate = CAST(p_id_lote_abate AS bigint));

COMMENT ON FUNCTION pkg_lote_abate.propriedade_rural_lote_cidade(numeric) IS
    'Rural property and town of a slaughter lot.';
