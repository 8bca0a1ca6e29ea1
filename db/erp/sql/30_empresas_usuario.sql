-- Which companies each database user may work with.
--
-- Rights are rows of norda.usuario_empresa, by login name. Superusers may
-- work with every company (administration and test runs). The connected
-- user is session_user: a security-definer routine or SET ROLE does not
-- change whose rights apply.

CREATE TABLE norda.usuario_empresa (
    usuario         varchar(64) NOT NULL,
    codigo_empresa  integer     NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa),
    CONSTRAINT fk_usuario_empresa_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);

-- Companies of the connected user. The view reads the rights table with its
-- owner's privileges; users need no access to the table itself.
CREATE VIEW norda.empresas_permitidas AS
    SELECT e.codigo_empresa
      FROM norda_fis.empresa e
     WHERE EXISTS (SELECT 1
                     FROM norda.usuario_empresa u
                    WHERE u.usuario = session_user
                      AND u.codigo_empresa = e.codigo_empresa)
        OR EXISTS (SELECT 1
                     FROM pg_catalog.pg_roles r
                    WHERE r.rolname = session_user
                      AND r.rolsuper);

COMMENT ON VIEW norda.empresas_permitidas IS 'Companies the connected (session) user may work with.';

CREATE FUNCTION norda.permissao_empresa(p_codigo_empresa numeric)
    RETURNS integer
    LANGUAGE sql STABLE
    RETURN CASE
               WHEN EXISTS (SELECT 1
                              FROM norda.empresas_permitidas p
                             WHERE p.codigo_empresa = CAST(p_codigo_empresa AS integer))
               THEN 1
               ELSE 0
           END;

COMMENT ON FUNCTION norda.permissao_empresa(numeric) IS
    '1 when the connected (session) user may work with the company, else 0.';
