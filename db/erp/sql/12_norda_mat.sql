-- Materials schema: warehouses, cold chambers, storage addresses and
-- inbound invoices.

CREATE TABLE norda_mat.almoxarifado (
    codigo_almoxarifado  integer      NOT NULL,
    codigo_empresa       integer      NOT NULL,
    descricao            varchar(100) NOT NULL,
    ativo                smallint     NOT NULL DEFAULT 1,
    CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado),
    CONSTRAINT fk_almoxarifado_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT ck_almoxarifado_ativo CHECK (ativo IN (0, 1))
);

CREATE INDEX ix_almoxarifado_empresa ON norda_mat.almoxarifado (codigo_empresa);

-- Warehouse names as the lookups show them.
CREATE VIEW norda_mat.v_almoxarifado AS
    SELECT a.codigo_almoxarifado,
           a.descricao AS nome,
           a.codigo_empresa
      FROM norda_mat.almoxarifado a;

CREATE TABLE norda_mat.camara (
    id_camara            bigint       NOT NULL,
    codigo_camara        integer      NOT NULL,
    numero_camara        integer,
    descricao            varchar(100) NOT NULL,
    codigo_almoxarifado  integer,
    CONSTRAINT pk_camara PRIMARY KEY (id_camara),
    CONSTRAINT uk_camara_codigo UNIQUE (codigo_camara),
    CONSTRAINT fk_camara_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado)
);

CREATE TABLE norda_mat.endereco_almoxarifado (
    id_endereco_almoxarifado  bigint       NOT NULL,
    descricao                 varchar(100) NOT NULL,
    codigo_almoxarifado       integer      NOT NULL,
    id_camara                 bigint,
    CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado),
    CONSTRAINT fk_endereco_almoxarifado_almox FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_endereco_almoxarifado_camara FOREIGN KEY (id_camara)
        REFERENCES norda_mat.camara (id_camara)
);

CREATE INDEX ix_endereco_almoxarifado_almox ON norda_mat.endereco_almoxarifado (codigo_almoxarifado);
CREATE INDEX ix_endereco_almoxarifado_camara ON norda_mat.endereco_almoxarifado (id_camara);

CREATE TABLE norda_mat.nota_entrada (
    sequencial_nota_entrada  bigint       NOT NULL,
    codigo_empresa           integer      NOT NULL,
    nota_entrada             integer      NOT NULL,
    serie                    varchar(5),
    especie                  varchar(10),
    data_emissao             timestamp(0),
    CONSTRAINT pk_nota_entrada PRIMARY KEY (sequencial_nota_entrada),
    CONSTRAINT fk_nota_entrada_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);
