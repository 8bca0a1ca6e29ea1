-- Production schema, reference data: plant sectors, block reasons,
-- production lines and orders, pallets and traced raw-material items.

CREATE TABLE norda_pcp.setor_industria (
    id_setor_industria  bigint       NOT NULL,
    codigo_setor        integer      NOT NULL,
    descricao           varchar(100) NOT NULL,
    ativo               smallint,
    CONSTRAINT pk_setor_industria PRIMARY KEY (id_setor_industria),
    CONSTRAINT uk_setor_industria_codigo UNIQUE (codigo_setor),
    CONSTRAINT ck_setor_industria_ativo CHECK (ativo IN (0, 1))
);

-- TIPO 'B' reasons block, 'D' reasons release.
CREATE TABLE norda_pcp.motivo_bloqueio (
    id_motivo_bloqueio      bigint       NOT NULL,
    codigo_motivo_bloqueio  integer      NOT NULL,
    descricao               varchar(100) NOT NULL,
    tipo                    varchar(1)   NOT NULL,
    ativo                   smallint,
    CONSTRAINT pk_motivo_bloqueio PRIMARY KEY (id_motivo_bloqueio),
    CONSTRAINT uk_motivo_bloqueio_codigo UNIQUE (codigo_motivo_bloqueio),
    CONSTRAINT ck_motivo_bloqueio_tipo CHECK (tipo IN ('B', 'D')),
    CONSTRAINT ck_motivo_bloqueio_ativo CHECK (ativo IN (0, 1))
);

CREATE TABLE norda_pcp.linha_producao (
    id_linha_producao  bigint       NOT NULL,
    descricao          varchar(100) NOT NULL,
    codigo_empresa     integer      NOT NULL,
    sif                integer,
    ativa              smallint,
    CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao),
    CONSTRAINT fk_linha_producao_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT ck_linha_producao_ativa CHECK (ativa IN (0, 1))
);

CREATE INDEX ix_linha_producao_empresa ON norda_pcp.linha_producao (codigo_empresa);

-- Production order.
CREATE TABLE norda_pcp.tabela_pcp (
    id_tabela_pcp      bigint       NOT NULL,
    descricao          varchar(100) NOT NULL,
    data_programacao   timestamp(0) NOT NULL,
    id_linha_producao  bigint       NOT NULL,
    codigo_empresa     integer      NOT NULL,
    CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp),
    CONSTRAINT fk_tabela_pcp_linha FOREIGN KEY (id_linha_producao)
        REFERENCES norda_pcp.linha_producao (id_linha_producao),
    CONSTRAINT fk_tabela_pcp_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);

CREATE INDEX ix_tabela_pcp_empresa ON norda_pcp.tabela_pcp (codigo_empresa, data_programacao);
CREATE INDEX ix_tabela_pcp_linha ON norda_pcp.tabela_pcp (id_linha_producao);

-- Product line of a production order; RASTREABILIDADE is free text typed
-- by planning and may be blank.
CREATE TABLE norda_pcp.item_tabela_pcp (
    id_tabela_pcp       bigint NOT NULL,
    sequencial_produto  bigint NOT NULL,
    rastreabilidade     varchar(100),
    CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_tabela_pcp, sequencial_produto),
    CONSTRAINT fk_item_tabela_pcp_tabela FOREIGN KEY (id_tabela_pcp)
        REFERENCES norda_pcp.tabela_pcp (id_tabela_pcp),
    CONSTRAINT fk_item_tabela_pcp_produto FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE TABLE norda_pcp.pallet (
    id_pallet      bigint       NOT NULL,
    data_abertura  timestamp(0) NOT NULL,
    CONSTRAINT pk_pallet PRIMARY KEY (id_pallet)
);

CREATE INDEX ix_pallet_data_abertura ON norda_pcp.pallet (data_abertura);

-- Raw-material item received under a receiving order with its origin
-- document, lot and SIF, to which produced labels are traced.
CREATE TABLE norda_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado  bigint      NOT NULL,
    id_recepcao_produto         bigint      NOT NULL,
    documento                   varchar(30),
    lote                        varchar(30),
    sif                         integer,
    CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado),
    CONSTRAINT fk_recepcao_item_rastreado_rec FOREIGN KEY (id_recepcao_produto)
        REFERENCES norda_ven.recepcao_produto (id_recepcao_produto)
);

CREATE INDEX ix_recepcao_item_rastreado_rec ON norda_pcp.recepcao_item_rastreado (id_recepcao_produto);
