-- The block history's company.
--
-- The row-level policies keep each user to the companies they may work with.
-- A history record's company is its label's warehouse's; kept on the record
-- so that the policy is a plain comparison rather than a look-up of the label
-- for every history row a list reads. Null only on a record whose label does
-- not exist, which its foreign key then refuses.
ALTER TABLE norda_pcp.hist_bloqueio_lote_entrada
    ADD COLUMN codigo_empresa integer;

-- The records already there take theirs now; the trigger below keeps them.
UPDATE norda_pcp.hist_bloqueio_lote_entrada h
   SET codigo_empresa = al.codigo_empresa
  FROM norda_pcp.lote_entrada le
  JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
 WHERE le.id_lote_entrada = h.id_lote_entrada;

-- Whatever a writer gives is replaced.
CREATE FUNCTION norda_pcp.tg_hist_bloqueio_empresa()
    RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    SELECT al.codigo_empresa INTO NEW.codigo_empresa
      FROM norda_pcp.lote_entrada le
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
     WHERE le.id_lote_entrada = NEW.id_lote_entrada;
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_hist_bloqueio_empresa
    BEFORE INSERT OR UPDATE ON norda_pcp.hist_bloqueio_lote_entrada
    FOR EACH ROW EXECUTE FUNCTION norda_pcp.tg_hist_bloqueio_empresa();
