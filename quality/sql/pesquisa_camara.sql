SELECT * FROM (SELECT CODIGO_CAMARA "Código", DESCRICAO || ' - ' || CODIGO_CAMARA "Câmara",
                      NUMERO_CAMARA "Número Câmara"
                 FROM NORDA_MAT.CAMARA) TMP
 ORDER BY "Câmara"
