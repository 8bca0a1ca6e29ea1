-- Sales schema: products, suppliers, receptions, sales orders, customer
-- orders, customer returns and the per-company sales parameters.

CREATE TABLE norda_ven.produto (
    sequencial_produto  bigint       NOT NULL,
    codigo_produto      integer      NOT NULL,
    descricao           varchar(120) NOT NULL,
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto),
    CONSTRAINT uk_produto_codigo UNIQUE (codigo_produto)
);

CREATE TABLE norda_ven.entidade (
    id_entidade  bigint       NOT NULL,
    nome         varchar(100) NOT NULL,
    cidade       varchar(60),
    uf           varchar(2),
    CONSTRAINT pk_entidade PRIMARY KEY (id_entidade)
);

CREATE TABLE norda_ven.recepcao_produto (
    id_recepcao_produto  bigint       NOT NULL,
    codigo_empresa       integer      NOT NULL,
    data_recepcao        timestamp(0) NOT NULL,
    numero_nota_entrada  integer,
    id_entidade          bigint,
    CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto),
    CONSTRAINT fk_recepcao_produto_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_recepcao_produto_entidade FOREIGN KEY (id_entidade)
        REFERENCES norda_ven.entidade (id_entidade)
);

CREATE INDEX ix_recepcao_produto_empresa ON norda_ven.recepcao_produto (codigo_empresa);

CREATE TABLE norda_ven.item_recepcao_produto (
    id_item_recepcao_produto  bigint NOT NULL,
    id_recepcao_produto       bigint NOT NULL,
    sequencial_produto        bigint,
    CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto),
    CONSTRAINT fk_item_recepcao_produto_recep FOREIGN KEY (id_recepcao_produto)
        REFERENCES norda_ven.recepcao_produto (id_recepcao_produto),
    CONSTRAINT fk_item_recepcao_produto_prod FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE INDEX ix_item_recepcao_produto_recep ON norda_ven.item_recepcao_produto (id_recepcao_produto);

CREATE TABLE norda_ven.ordem_venda (
    id_ordem_venda    bigint       NOT NULL,
    codigo_empresa    integer      NOT NULL,
    descricao         varchar(100) NOT NULL,
    id_destino_abate  bigint,
    pais_destino      bigint,
    data_criacao      timestamp(0) NOT NULL,
    CONSTRAINT pk_ordem_venda PRIMARY KEY (id_ordem_venda),
    CONSTRAINT fk_ordem_venda_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_ordem_venda_destino FOREIGN KEY (id_destino_abate)
        REFERENCES norda_pec.destino_abate (id_destino_abate),
    CONSTRAINT fk_ordem_venda_pais FOREIGN KEY (pais_destino)
        REFERENCES norda_fis.pais (id_pais)
);

CREATE INDEX ix_ordem_venda_empresa ON norda_ven.ordem_venda (codigo_empresa);

CREATE TABLE norda_ven.pedido (
    sequencial_pedido  bigint       NOT NULL,
    codigo_empresa     integer      NOT NULL,
    codigo_cliente     integer      NOT NULL,
    data_emissao       timestamp(0) NOT NULL,
    CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido),
    CONSTRAINT fk_pedido_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_pedido_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES norda_fin.cliente (codigo_cliente)
);

CREATE INDEX ix_pedido_cliente ON norda_ven.pedido (codigo_cliente);

-- Customer return report ("B.O."). OPERACAO 'I' is an integral return,
-- anything else partial. The outbound invoice, export warehouse and storage
-- shipment live in tables outside this module and carry no foreign key here.
CREATE TABLE norda_ven.boletim_ocorrencia_dev (
    id_boletim_ocorrencia_dev  bigint       NOT NULL,
    codigo_empresa             integer      NOT NULL,
    data                       timestamp(0) NOT NULL,
    codigo_cliente             integer      NOT NULL,
    sequencial_pedido          bigint,
    operacao                   varchar(1)   NOT NULL,
    gera_recepcao_fisica       smallint     NOT NULL DEFAULT 0,
    sequencial_nota_entrada    bigint,
    sequencial_nota_saida      bigint,
    id_armazem_exportacao      bigint,
    id_remessa_armazenagem     bigint,
    CONSTRAINT pk_boletim_ocorrencia_dev PRIMARY KEY (id_boletim_ocorrencia_dev),
    CONSTRAINT fk_boletim_ocorrencia_dev_emp FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_boletim_ocorrencia_dev_cli FOREIGN KEY (codigo_cliente)
        REFERENCES norda_fin.cliente (codigo_cliente),
    CONSTRAINT fk_boletim_ocorrencia_dev_ped FOREIGN KEY (sequencial_pedido)
        REFERENCES norda_ven.pedido (sequencial_pedido),
    CONSTRAINT fk_boletim_ocorrencia_dev_nfe FOREIGN KEY (sequencial_nota_entrada)
        REFERENCES norda_mat.nota_entrada (sequencial_nota_entrada),
    CONSTRAINT ck_boletim_ocorrencia_dev_fis CHECK (gera_recepcao_fisica IN (0, 1))
);

CREATE INDEX ix_boletim_ocorrencia_dev_ped ON norda_ven.boletim_ocorrencia_dev (sequencial_pedido);
CREATE INDEX ix_boletim_ocorrencia_dev_cli ON norda_ven.boletim_ocorrencia_dev (codigo_cliente);

CREATE TABLE norda_ven.lote_devolucao (
    id_lote_devolucao          bigint NOT NULL,
    id_boletim_ocorrencia_dev  bigint NOT NULL,
    CONSTRAINT pk_lote_devolucao PRIMARY KEY (id_lote_devolucao),
    CONSTRAINT fk_lote_devolucao_boletim FOREIGN KEY (id_boletim_ocorrencia_dev)
        REFERENCES norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev)
);

CREATE INDEX ix_lote_devolucao_boletim ON norda_ven.lote_devolucao (id_boletim_ocorrencia_dev);

CREATE TABLE norda_ven.item_lote_devolucao (
    id_item_lote_devolucao  bigint NOT NULL,
    id_lote_devolucao       bigint NOT NULL,
    sequencial_produto      bigint,
    CONSTRAINT pk_item_lote_devolucao PRIMARY KEY (id_item_lote_devolucao),
    CONSTRAINT fk_item_lote_devolucao_lote FOREIGN KEY (id_lote_devolucao)
        REFERENCES norda_ven.lote_devolucao (id_lote_devolucao),
    CONSTRAINT fk_item_lote_devolucao_prod FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE INDEX ix_item_lote_devolucao_lote ON norda_ven.item_lote_devolucao (id_lote_devolucao);

-- Per-company sales parameters. A company without a row behaves as 0.
CREATE TABLE norda_ven.parametros (
    codigo_empresa            integer  NOT NULL,
    ativa_bloqueio_devolucao  smallint,
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);
