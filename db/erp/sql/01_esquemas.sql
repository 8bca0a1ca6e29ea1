-- ERP schemas (unquoted lower-case names, so the module's upper-case SQL
-- folds onto them).

CREATE SCHEMA norda;
CREATE SCHEMA norda_pcp;
CREATE SCHEMA norda_ven;
CREATE SCHEMA norda_mat;
CREATE SCHEMA norda_fis;
CREATE SCHEMA norda_fin;
CREATE SCHEMA norda_pec;
CREATE SCHEMA norda_nfe;
