-- Barcode layouts of the label readers. A layout applies to barcodes of one
-- length (CAMPO_CHAVE); its items say where each field starts (1-based
-- POSICAO) and how many characters it takes. Items without a related
-- column are fillers.

CREATE TABLE norda_pcp.parametro_codigo_barras (
    id_parametro_codigo_barras  bigint       NOT NULL,
    campo_chave                 integer      NOT NULL,
    descricao                   varchar(100),
    CONSTRAINT pk_parametro_codigo_barras PRIMARY KEY (id_parametro_codigo_barras),
    CONSTRAINT uk_parametro_codigo_barras_chave UNIQUE (campo_chave),
    CONSTRAINT ck_parametro_codigo_barras_chave CHECK (campo_chave > 0)
);

CREATE TABLE norda_pcp.item_parametro_codigo_barras (
    id_item_parametro_codigo_barras  bigint      NOT NULL,
    id_parametro_codigo_barras       bigint      NOT NULL,
    coluna_relacionada               varchar(30),
    posicao                          integer     NOT NULL,
    qtd_digitos                      integer     NOT NULL,
    CONSTRAINT pk_item_parametro_codigo_barras PRIMARY KEY (id_item_parametro_codigo_barras),
    CONSTRAINT uk_item_parametro_codigo_barras UNIQUE (id_parametro_codigo_barras, coluna_relacionada),
    CONSTRAINT fk_item_parametro_codigo_barras FOREIGN KEY (id_parametro_codigo_barras)
        REFERENCES norda_pcp.parametro_codigo_barras (id_parametro_codigo_barras),
    CONSTRAINT ck_item_parametro_codigo_barras CHECK (posicao >= 1 AND qtd_digitos >= 0)
);

-- Whether a company's label numbers carry the factory code (IMPRIME_EMPRESA
-- 1): the number read from a barcode is then longer by that code's digits.
-- A company without a row reads as 0.
CREATE TABLE norda_pcp.parametro_numero_etiqueta (
    codigo_empresa   integer  NOT NULL,
    imprime_empresa  smallint NOT NULL DEFAULT 0,
    CONSTRAINT pk_parametro_numero_etiqueta PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametro_numero_etiqueta_emp FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT ck_parametro_numero_etiqueta CHECK (imprime_empresa IN (0, 1))
);
