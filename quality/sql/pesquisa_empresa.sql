SELECT * FROM (SELECT CODIGO_EMPRESA "Código", RAZAO_SOCIAL "Razão Social"
                 FROM NORDA_FIS.EMPRESA
                WHERE NORDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1
               UNION
               SELECT 0 "Código", '<Todas>' "Razão Social" FROM DUAL) TMP
 ORDER BY "Código"
