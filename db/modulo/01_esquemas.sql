-- Schemas of the module's layer: one per server package the module calls,
-- and a private schema for the rows of session-private tables.

CREATE SCHEMA pkg_norda;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE SCHEMA pkg_parametros;
CREATE SCHEMA pkg_lote_abate;

-- Never granted to anyone: users reach these rows only through the
-- per-session views in norda and norda_fis.
CREATE SCHEMA norda_sessao;

-- Never granted either: the role gate's failure counters (see the role gate
-- file).
CREATE SCHEMA norda_tentativa;
