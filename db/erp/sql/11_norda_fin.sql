-- Finance schema: customers.

CREATE TABLE norda_fin.cliente (
    codigo_cliente  integer      NOT NULL,
    razao_social    varchar(100) NOT NULL,
    -- the ERP's own spelling of "fantasia"
    nome_fantazia   varchar(100),
    cidade          varchar(60),
    uf              varchar(2),
    CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);
