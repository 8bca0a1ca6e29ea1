-- ERP schemas (unquoted lower-case names, so the module's upper-case SQL
-- folds onto them), one schema per server package, and a private schema for
-- the rows of session-private tables.

CREATE SCHEMA norda;
CREATE SCHEMA norda_pcp;
CREATE SCHEMA norda_ven;
CREATE SCHEMA norda_mat;
CREATE SCHEMA norda_fis;
CREATE SCHEMA norda_fin;
CREATE SCHEMA norda_pec;
CREATE SCHEMA norda_nfe;

CREATE SCHEMA pkg_norda;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE SCHEMA pkg_parametros;
CREATE SCHEMA pkg_lote_abate;

-- Never granted to anyone: users reach these rows only through the
-- per-session views in norda and norda_fis.
CREATE SCHEMA norda_sessao;
