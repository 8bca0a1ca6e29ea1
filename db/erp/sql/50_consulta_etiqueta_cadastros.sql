-- Reference data the label inquiry reads besides the labels list's own:
-- materials, suppliers, invoice and order categories, lot parameters,
-- production families and orders, slaughter records and quarterings, and the
-- columns of existing tables that only the inquiry shows.

-- Materials: every product is stocked as a material.
CREATE TABLE norda_mat.material (
    codigo_material  integer      NOT NULL,
    descricao        varchar(120) NOT NULL,
    unidade          varchar(6)   NOT NULL DEFAULT 'KG',
    CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

-- TIPO_CLASSIFICACAO: 'CCO' bone-in meat (quarters), 'CSO' boneless cuts,
-- 'MIU' offal; the traceability details choose their source by it.
ALTER TABLE norda_ven.produto
    ADD COLUMN codigo_material     integer,
    ADD COLUMN tipo_classificacao  varchar(3),
    ADD CONSTRAINT fk_produto_material FOREIGN KEY (codigo_material)
        REFERENCES norda_mat.material (codigo_material),
    ADD CONSTRAINT ck_produto_tipo_classificacao CHECK (tipo_classificacao IN ('CCO', 'CSO', 'MIU'));

CREATE INDEX ix_produto_material ON norda_ven.produto (codigo_material);

-- Suppliers: the supplier side of an entity (one per entity).
CREATE TABLE norda_mat.fornecedor (
    codigo_fornecedor  integer      NOT NULL,
    id_entidade        bigint       NOT NULL,
    razao_social       varchar(100) NOT NULL,
    CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor),
    CONSTRAINT uk_fornecedor_entidade UNIQUE (id_entidade),
    CONSTRAINT fk_fornecedor_entidade FOREIGN KEY (id_entidade)
        REFERENCES norda_ven.entidade (id_entidade)
);

CREATE TABLE norda_mat.categoria_nota_entrada (
    codigo_categoria  integer      NOT NULL,
    descricao         varchar(100) NOT NULL,
    CONSTRAINT pk_categoria_nota_entrada PRIMARY KEY (codigo_categoria)
);

-- An inbound invoice is posted (LANCADA 1) once stock and accounts took it.
ALTER TABLE norda_mat.nota_entrada
    ADD COLUMN codigo_fornecedor  integer,
    ADD COLUMN codigo_categoria   integer,
    ADD COLUMN lancada            smallint NOT NULL DEFAULT 1,
    ADD CONSTRAINT fk_nota_entrada_fornecedor FOREIGN KEY (codigo_fornecedor)
        REFERENCES norda_mat.fornecedor (codigo_fornecedor),
    ADD CONSTRAINT fk_nota_entrada_categoria FOREIGN KEY (codigo_categoria)
        REFERENCES norda_mat.categoria_nota_entrada (codigo_categoria),
    ADD CONSTRAINT ck_nota_entrada_lancada CHECK (lancada IN (0, 1));

-- A reception finds its invoice by supplier, number and series.
CREATE INDEX ix_nota_entrada_fornecedor ON norda_mat.nota_entrada (codigo_fornecedor, nota_entrada, serie);

CREATE TABLE norda_ven.categoria_pedido (
    codigo_categoria_pedido  integer      NOT NULL,
    descricao                varchar(100) NOT NULL,
    CONSTRAINT pk_categoria_pedido PRIMARY KEY (codigo_categoria_pedido)
);

ALTER TABLE norda_ven.pedido
    ADD COLUMN codigo_categoria_pedido  integer,
    ADD COLUMN data_faturamento         timestamp(0),
    ADD CONSTRAINT fk_pedido_categoria FOREIGN KEY (codigo_categoria_pedido)
        REFERENCES norda_ven.categoria_pedido (codigo_categoria_pedido);

-- Outbound invoices of customer orders. A reception may come from one that
-- was cancelled (the goods went back to stock).
CREATE TABLE norda_mat.nota_saida (
    sequencial_nota_saida    bigint       NOT NULL,
    codigo_empresa           integer      NOT NULL,
    nota_saida               integer      NOT NULL,
    serie                    varchar(5),
    especie                  varchar(10),
    sequencial_pedido        bigint,
    codigo_categoria_pedido  integer,
    codigo_cliente           integer,
    data_emissao             timestamp(0) NOT NULL,
    data_cancelamento        timestamp(0),
    CONSTRAINT pk_nota_saida PRIMARY KEY (sequencial_nota_saida),
    CONSTRAINT fk_nota_saida_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_nota_saida_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES norda_ven.pedido (sequencial_pedido),
    CONSTRAINT fk_nota_saida_categoria FOREIGN KEY (codigo_categoria_pedido)
        REFERENCES norda_ven.categoria_pedido (codigo_categoria_pedido),
    CONSTRAINT fk_nota_saida_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES norda_fin.cliente (codigo_cliente)
);

CREATE INDEX ix_nota_saida_pedido ON norda_mat.nota_saida (sequencial_pedido);

-- The electronic invoice issued for an outbound invoice.
CREATE TABLE norda_nfe.nota_fiscal (
    id_nota_fiscal         bigint       NOT NULL,
    sequencial_nota_saida  bigint       NOT NULL,
    chave_acesso           varchar(44),
    situacao               varchar(1)   NOT NULL DEFAULT 'A',
    data_criacao           timestamp(0) NOT NULL,
    CONSTRAINT pk_nota_fiscal PRIMARY KEY (id_nota_fiscal),
    CONSTRAINT fk_nota_fiscal_nota_saida FOREIGN KEY (sequencial_nota_saida)
        REFERENCES norda_mat.nota_saida (sequencial_nota_saida),
    CONSTRAINT ck_nota_fiscal_situacao CHECK (situacao IN ('A', 'C'))
);

CREATE INDEX ix_nota_fiscal_nota_saida ON norda_nfe.nota_fiscal (sequencial_nota_saida);

-- The series of the reception's invoice, and the outbound invoice a
-- reception of returned goods came from.
ALTER TABLE norda_ven.recepcao_produto
    ADD COLUMN serie_nota_entrada     varchar(5),
    ADD COLUMN sequencial_nota_saida  bigint,
    ADD CONSTRAINT fk_recepcao_produto_nota_saida FOREIGN KEY (sequencial_nota_saida)
        REFERENCES norda_mat.nota_saida (sequencial_nota_saida);

-- The traced raw material of one reception item.
ALTER TABLE norda_pcp.recepcao_item_rastreado
    ADD COLUMN id_item_recepcao_produto  bigint,
    ADD CONSTRAINT fk_recepcao_item_rastreado_item FOREIGN KEY (id_item_recepcao_produto)
        REFERENCES norda_ven.item_recepcao_produto (id_item_recepcao_produto);

CREATE INDEX ix_recepcao_item_rastreado_item ON norda_pcp.recepcao_item_rastreado (id_item_recepcao_produto);

-- Lot parameters printed on labels ("Lote").
CREATE TABLE norda_pcp.parametro_lote (
    id_parametro_lote  bigint       NOT NULL,
    codigo_empresa     integer      NOT NULL,
    numero_lote        varchar(30)  NOT NULL,
    descricao          varchar(100),
    CONSTRAINT pk_parametro_lote PRIMARY KEY (id_parametro_lote),
    CONSTRAINT fk_parametro_lote_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);

CREATE TABLE norda_pcp.familia_producao (
    id_familia_producao  bigint       NOT NULL,
    codigo_familia       integer      NOT NULL,
    descricao            varchar(100) NOT NULL,
    CONSTRAINT pk_familia_producao PRIMARY KEY (id_familia_producao),
    CONSTRAINT uk_familia_producao_codigo UNIQUE (codigo_familia)
);

ALTER TABLE norda_pcp.tabela_pcp
    ADD COLUMN id_familia_producao  bigint,
    ADD CONSTRAINT fk_tabela_pcp_familia FOREIGN KEY (id_familia_producao)
        REFERENCES norda_pcp.familia_producao (id_familia_producao);

-- The label time an order line prints when the label itself has none.
ALTER TABLE norda_pcp.item_tabela_pcp
    ADD COLUMN data_etiqueta  timestamp(0);

-- Production orders (runs) of a planning order; deboning weighings belong
-- to one.
CREATE TABLE norda_pcp.ordem_producao (
    id_ordem_producao  bigint       NOT NULL,
    id_tabela_pcp      bigint       NOT NULL,
    descricao          varchar(100) NOT NULL,
    data_abertura      timestamp(0) NOT NULL,
    CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao),
    CONSTRAINT fk_ordem_producao_tabela_pcp FOREIGN KEY (id_tabela_pcp)
        REFERENCES norda_pcp.tabela_pcp (id_tabela_pcp)
);

CREATE INDEX ix_ordem_producao_tabela_pcp ON norda_pcp.ordem_producao (id_tabela_pcp);

ALTER TABLE norda_pec.pesagem_desossa
    ADD COLUMN id_ordem_producao  bigint,
    ADD CONSTRAINT fk_pesagem_desossa_ordem FOREIGN KEY (id_ordem_producao)
        REFERENCES norda_pcp.ordem_producao (id_ordem_producao);

CREATE INDEX ix_pesagem_desossa_ordem ON norda_pec.pesagem_desossa (id_ordem_producao);

-- Pallet state: 'I' incomplete, 'C' complete, 'E' closed.
ALTER TABLE norda_pcp.pallet
    ADD COLUMN situacao  varchar(1),
    ADD CONSTRAINT ck_pallet_situacao CHECK (situacao IN ('I', 'C', 'E'));

-- Slaughter: the lot's market destination, each animal's slaughter record
-- with the destination decided per side, cattle bought per lot and the
-- carcass weighings of a lot.
ALTER TABLE norda_pec.lote_abate
    ADD COLUMN id_destino_abate  bigint,
    ADD CONSTRAINT fk_lote_abate_destino FOREIGN KEY (id_destino_abate)
        REFERENCES norda_pec.destino_abate (id_destino_abate);

CREATE TABLE norda_pec.registro_abate (
    id_registro_abate    bigint   NOT NULL,
    id_lote_abate        bigint   NOT NULL,
    sequencia_abate      integer  NOT NULL,
    -- destination of side A (and of both sides when B has none)
    procedencia_final    bigint,
    procedencia_final_b  bigint,
    CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate),
    CONSTRAINT fk_registro_abate_lote FOREIGN KEY (id_lote_abate)
        REFERENCES norda_pec.lote_abate (id_lote_abate),
    CONSTRAINT fk_registro_abate_destino FOREIGN KEY (procedencia_final)
        REFERENCES norda_pec.destino_abate (id_destino_abate),
    CONSTRAINT fk_registro_abate_destino_b FOREIGN KEY (procedencia_final_b)
        REFERENCES norda_pec.destino_abate (id_destino_abate)
);

CREATE INDEX ix_registro_abate_lote ON norda_pec.registro_abate (id_lote_abate);

CREATE TABLE norda_pec.ordem_compra_gado (
    id_ordem_compra_gado  bigint       NOT NULL,
    codigo_empresa        integer      NOT NULL,
    id_lote_abate         bigint       NOT NULL,
    data_compra           timestamp(0) NOT NULL,
    CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado),
    CONSTRAINT fk_ordem_compra_gado_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_ordem_compra_gado_lote FOREIGN KEY (id_lote_abate)
        REFERENCES norda_pec.lote_abate (id_lote_abate)
);

CREATE INDEX ix_ordem_compra_gado_lote ON norda_pec.ordem_compra_gado (id_lote_abate, codigo_empresa);

CREATE TABLE norda_pec.carcaca_pesagem (
    id_carcaca_pesagem  bigint        NOT NULL,
    id_lote_abate       bigint        NOT NULL,
    peso                numeric(14,3) NOT NULL,
    data_pesagem        timestamp(0)  NOT NULL,
    CONSTRAINT pk_carcaca_pesagem PRIMARY KEY (id_carcaca_pesagem),
    CONSTRAINT fk_carcaca_pesagem_lote FOREIGN KEY (id_lote_abate)
        REFERENCES norda_pec.lote_abate (id_lote_abate)
);

CREATE INDEX ix_carcaca_pesagem_lote ON norda_pec.carcaca_pesagem (id_lote_abate);

CREATE TABLE norda_pec.motivo_desclassificacao (
    sigla      varchar(10)  NOT NULL,
    descricao  varchar(100) NOT NULL,
    CONSTRAINT pk_motivo_desclassificacao PRIMARY KEY (sigla)
);

-- Label columns only the inquiry shows: validity, pieces, tare, lot, the
-- market destination decided for the label, the day it was printed and the
-- time it left stock.
ALTER TABLE norda_pcp.lote_entrada
    ADD COLUMN data_validade      timestamp(0),
    ADD COLUMN quantidade         integer,
    ADD COLUMN tara_total         numeric(14,3),
    ADD COLUMN id_parametro_lote  bigint,
    ADD COLUMN procedencia        bigint,
    ADD COLUMN data_impressa      timestamp(0),
    ADD COLUMN data_saida         timestamp(0),
    ADD CONSTRAINT fk_lote_entrada_parametro_lote FOREIGN KEY (id_parametro_lote)
        REFERENCES norda_pcp.parametro_lote (id_parametro_lote),
    ADD CONSTRAINT fk_lote_entrada_procedencia FOREIGN KEY (procedencia)
        REFERENCES norda_pec.destino_abate (id_destino_abate);

-- Quartering: a carcass side cut into a quarter label under a production
-- order. BANDA 1 is side A. A reversed quartering keeps its row with
-- DATA_ESTORNO.
CREATE TABLE norda_pcp.quarteio (
    id_quarteio        bigint        NOT NULL,
    id_tabela_pcp      bigint        NOT NULL,
    id_lote_entrada    bigint        NOT NULL,
    id_registro_abate  bigint        NOT NULL,
    banda              smallint      NOT NULL,
    peso               numeric(14,3),
    data_estorno       timestamp(0),
    CONSTRAINT pk_quarteio PRIMARY KEY (id_quarteio),
    CONSTRAINT fk_quarteio_tabela_pcp FOREIGN KEY (id_tabela_pcp)
        REFERENCES norda_pcp.tabela_pcp (id_tabela_pcp),
    CONSTRAINT fk_quarteio_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT fk_quarteio_registro FOREIGN KEY (id_registro_abate)
        REFERENCES norda_pec.registro_abate (id_registro_abate),
    CONSTRAINT ck_quarteio_banda CHECK (banda IN (1, 2))
);

CREATE INDEX ix_quarteio_lote ON norda_pcp.quarteio (id_lote_entrada);
CREATE INDEX ix_quarteio_registro ON norda_pcp.quarteio (id_registro_abate);
