-- Fiscal schema: companies, countries and the accounting closing dates.

CREATE TABLE norda_fis.empresa (
    codigo_empresa  integer      NOT NULL,
    razao_social    varchar(100) NOT NULL,
    nome_fantasia   varchar(100),
    sif             integer,
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

COMMENT ON TABLE norda_fis.empresa IS 'Companies; SIF is the federal inspection number of the plant.';

CREATE TABLE norda_fis.pais (
    id_pais  bigint       NOT NULL,
    nome     varchar(100) NOT NULL,
    sigla    varchar(3),
    CONSTRAINT pk_pais PRIMARY KEY (id_pais)
);

-- Accounting is closed for a company up to and including the day of
-- DATA_FECHAMENTO: no stock movement dated on or before it may be booked.
-- The online accounting check (see the accounting file) reads this table.
CREATE TABLE norda_fis.fechamento_contabil (
    codigo_empresa   integer      NOT NULL,
    data_fechamento  timestamp(0) NOT NULL,
    CONSTRAINT pk_fechamento_contabil PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_fechamento_contabil_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);
