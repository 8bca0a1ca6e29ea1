-- Where a label's history comes from, besides blocks: reversed labels,
-- shipping, returns, requisitions, inventories, quarter disqualifications,
-- store transformations and addressing moves. Every table that names a label
-- is indexed on the label id (or the label number), so one label's history
-- costs a few index probes whatever the volume.

CREATE TABLE norda_pcp.motivo_estorno_producao (
    id_motivo_estorno  bigint       NOT NULL,
    descricao          varchar(100) NOT NULL,
    CONSTRAINT pk_motivo_estorno_producao PRIMARY KEY (id_motivo_estorno)
);

-- A reversed label leaves the label table for this one, keeping its id and
-- number, with who reversed it, when, why, and the reception or return
-- report whose reversal took it along.
CREATE TABLE norda_pcp.lote_entrada_estorno (
    LIKE norda_pcp.lote_entrada INCLUDING DEFAULTS INCLUDING CONSTRAINTS,
    data_estorno               timestamp(0) NOT NULL,
    usuario_estorno            varchar(64)  NOT NULL,
    id_motivo_estorno          bigint,
    id_recepcao_produto        bigint,
    id_boletim_ocorrencia_dev  bigint,
    CONSTRAINT pk_lote_entrada_estorno PRIMARY KEY (id_lote_entrada),
    CONSTRAINT fk_lote_entrada_estorno_produto FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto),
    CONSTRAINT fk_lote_entrada_estorno_almox FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_lote_entrada_estorno_tabela FOREIGN KEY (id_tabela_pcp)
        REFERENCES norda_pcp.tabela_pcp (id_tabela_pcp),
    CONSTRAINT fk_lote_entrada_estorno_motivo FOREIGN KEY (id_motivo_estorno)
        REFERENCES norda_pcp.motivo_estorno_producao (id_motivo_estorno),
    CONSTRAINT fk_lote_entrada_estorno_recep FOREIGN KEY (id_recepcao_produto)
        REFERENCES norda_ven.recepcao_produto (id_recepcao_produto),
    CONSTRAINT fk_lote_entrada_estorno_bo FOREIGN KEY (id_boletim_ocorrencia_dev)
        REFERENCES norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev)
);

CREATE INDEX ix_lote_entrada_estorno_numero ON norda_pcp.lote_entrada_estorno (numero_caixa);

-- Shipping: customer order items and the labels shipped under them.
CREATE TABLE norda_ven.item_pedido (
    id_item_pedido      bigint        NOT NULL,
    sequencial_pedido   bigint        NOT NULL,
    sequencial_produto  bigint        NOT NULL,
    quantidade          numeric(14,3),
    CONSTRAINT pk_item_pedido PRIMARY KEY (id_item_pedido),
    CONSTRAINT fk_item_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES norda_ven.pedido (sequencial_pedido),
    CONSTRAINT fk_item_pedido_produto FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE INDEX ix_item_pedido_pedido ON norda_ven.item_pedido (sequencial_pedido);

-- One row per label shipped; the label points to it (ID_ITEM_PEDIDO_LOTE).
CREATE TABLE norda_ven.item_pedido_lote (
    id_item_pedido_lote  bigint        NOT NULL,
    id_item_pedido       bigint        NOT NULL,
    peso                 numeric(14,3),
    data_movimentacao    timestamp(0)  NOT NULL,
    usuario_criacao      varchar(64)   NOT NULL,
    CONSTRAINT pk_item_pedido_lote PRIMARY KEY (id_item_pedido_lote),
    CONSTRAINT fk_item_pedido_lote_item FOREIGN KEY (id_item_pedido)
        REFERENCES norda_ven.item_pedido (id_item_pedido)
);

CREATE INDEX ix_item_pedido_lote_item ON norda_ven.item_pedido_lote (id_item_pedido);

-- Items of a customer return report; the return lot items point to them.
CREATE TABLE norda_ven.boletim_ocorrencia_dev_item (
    id_boletim_ocorrencia_dev_item  bigint        NOT NULL,
    id_boletim_ocorrencia_dev       bigint        NOT NULL,
    sequencial_produto              bigint,
    quantidade                      numeric(14,3),
    CONSTRAINT pk_boletim_ocorrencia_dev_item PRIMARY KEY (id_boletim_ocorrencia_dev_item),
    CONSTRAINT fk_boletim_ocorrencia_dev_item FOREIGN KEY (id_boletim_ocorrencia_dev)
        REFERENCES norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev),
    CONSTRAINT fk_boletim_ocorrencia_dev_item_p FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE INDEX ix_boletim_ocorrencia_dev_item ON norda_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev);

ALTER TABLE norda_ven.item_lote_devolucao
    ADD COLUMN id_boletim_ocorrencia_dev_item  bigint,
    ADD CONSTRAINT fk_item_lote_devolucao_bo_item FOREIGN KEY (id_boletim_ocorrencia_dev_item)
        REFERENCES norda_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item);

-- Product requisitions: labels taken out of stock for internal use.
CREATE TABLE norda_ven.requisicao_produto (
    id_requisicao_produto  bigint       NOT NULL,
    codigo_empresa         integer      NOT NULL,
    codigo_almoxarifado    integer      NOT NULL,
    data_movimento         timestamp(0) NOT NULL,
    usuario                varchar(64)  NOT NULL,
    CONSTRAINT pk_requisicao_produto PRIMARY KEY (id_requisicao_produto),
    CONSTRAINT fk_requisicao_produto_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_requisicao_produto_almox FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado)
);

CREATE TABLE norda_ven.requisicao_produto_item (
    id_requisicao_produto_item  bigint      NOT NULL,
    id_requisicao_produto       bigint      NOT NULL,
    id_lote_entrada             bigint      NOT NULL,
    usuario                     varchar(64) NOT NULL,
    CONSTRAINT pk_requisicao_produto_item PRIMARY KEY (id_requisicao_produto_item),
    CONSTRAINT fk_requisicao_produto_item_req FOREIGN KEY (id_requisicao_produto)
        REFERENCES norda_ven.requisicao_produto (id_requisicao_produto)
);

CREATE INDEX ix_requisicao_produto_item_req ON norda_ven.requisicao_produto_item (id_requisicao_produto);
-- No foreign key to the label: a requisition may take a label that a
-- production reversal later moves to the reversed labels.
CREATE INDEX ix_requisicao_produto_item_lote ON norda_ven.requisicao_produto_item (id_lote_entrada);

-- Inventories: the count of a warehouse, its products, and the labels the
-- count did not find and cancelled.
CREATE TABLE norda_pcp.inventario (
    id_inventario         bigint       NOT NULL,
    codigo_almoxarifado   integer      NOT NULL,
    data_inicio_contagem  timestamp(0) NOT NULL,
    data_fim_contagem     timestamp(0),
    CONSTRAINT pk_inventario PRIMARY KEY (id_inventario),
    CONSTRAINT fk_inventario_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado)
);

CREATE TABLE norda_pcp.inventario_produto (
    id_inventario_produto  bigint NOT NULL,
    id_inventario          bigint NOT NULL,
    sequencial_produto     bigint NOT NULL,
    CONSTRAINT pk_inventario_produto PRIMARY KEY (id_inventario_produto),
    CONSTRAINT uk_inventario_produto UNIQUE (id_inventario, sequencial_produto),
    CONSTRAINT fk_inventario_produto_inv FOREIGN KEY (id_inventario)
        REFERENCES norda_pcp.inventario (id_inventario),
    CONSTRAINT fk_inventario_produto_prod FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE TABLE norda_pcp.inventario_canceladas (
    id_inventario_produto  bigint NOT NULL,
    id_lote_entrada        bigint NOT NULL,
    CONSTRAINT pk_inventario_canceladas PRIMARY KEY (id_inventario_produto, id_lote_entrada),
    CONSTRAINT fk_inventario_canceladas_prod FOREIGN KEY (id_inventario_produto)
        REFERENCES norda_pcp.inventario_produto (id_inventario_produto),
    CONSTRAINT fk_inventario_canceladas_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada)
);

CREATE INDEX ix_inventario_canceladas_lote ON norda_pcp.inventario_canceladas (id_lote_entrada);

-- Quarter disqualifications found on the line, by reason.
CREATE TABLE norda_pcp.historico_anomalia_quartos (
    id_historico_anomalia_quartos  bigint       NOT NULL,
    id_lote_entrada                bigint       NOT NULL,
    sigla                          varchar(10)  NOT NULL,
    data                           timestamp(0) NOT NULL,
    usuario                        varchar(64),
    CONSTRAINT pk_historico_anomalia_quartos PRIMARY KEY (id_historico_anomalia_quartos),
    CONSTRAINT fk_historico_anomalia_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT fk_historico_anomalia_motivo FOREIGN KEY (sigla)
        REFERENCES norda_pec.motivo_desclassificacao (sigla)
);

CREATE INDEX ix_historico_anomalia_lote ON norda_pcp.historico_anomalia_quartos (id_lote_entrada, data);

-- Store transformations: labels reclassified into another product and
-- moved to the store's warehouse.
CREATE TABLE norda_pcp.transformacao_produto (
    id_transformacao_produto     bigint       NOT NULL,
    codigo_empresa               integer      NOT NULL,
    codigo_almoxarifado_destino  integer      NOT NULL,
    produto_origem               bigint       NOT NULL,
    data                         timestamp(0) NOT NULL,
    data_fechamento              timestamp(0),
    CONSTRAINT pk_transformacao_produto PRIMARY KEY (id_transformacao_produto),
    CONSTRAINT fk_transformacao_produto_emp FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_transformacao_produto_almox FOREIGN KEY (codigo_almoxarifado_destino)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_transformacao_produto_prod FOREIGN KEY (produto_origem)
        REFERENCES norda_ven.produto (sequencial_produto)
);

CREATE TABLE norda_pcp.transformacao_produto_item (
    id_transformacao_produto_item  bigint  NOT NULL,
    id_transformacao_produto       bigint  NOT NULL,
    id_lote_entrada                bigint  NOT NULL,
    quantidade_conferida           integer,
    CONSTRAINT pk_transformacao_produto_item PRIMARY KEY (id_transformacao_produto_item),
    CONSTRAINT fk_transformacao_item_transf FOREIGN KEY (id_transformacao_produto)
        REFERENCES norda_pcp.transformacao_produto (id_transformacao_produto),
    CONSTRAINT fk_transformacao_item_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada)
);

CREATE INDEX ix_transformacao_item_transf ON norda_pcp.transformacao_produto_item (id_transformacao_produto);
CREATE INDEX ix_transformacao_item_lote ON norda_pcp.transformacao_produto_item (id_lote_entrada);

-- Addressing moves: each stay of a label at a storage address (or only in
-- a chamber), from DATA until DATA_SAIDA.
CREATE TABLE norda_pcp.enderecamento_caixa (
    id_enderecamento_caixa    bigint       NOT NULL,
    id_lote_entrada           bigint       NOT NULL,
    id_endereco_almoxarifado  bigint,
    id_camara                 bigint,
    data                      timestamp(0) NOT NULL,
    data_saida                timestamp(0),
    usuario                   varchar(64)  NOT NULL,
    CONSTRAINT pk_enderecamento_caixa PRIMARY KEY (id_enderecamento_caixa),
    CONSTRAINT fk_enderecamento_caixa_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT fk_enderecamento_caixa_endereco FOREIGN KEY (id_endereco_almoxarifado)
        REFERENCES norda_mat.endereco_almoxarifado (id_endereco_almoxarifado),
    CONSTRAINT fk_enderecamento_caixa_camara FOREIGN KEY (id_camara)
        REFERENCES norda_mat.camara (id_camara)
);

CREATE INDEX ix_enderecamento_caixa_lote ON norda_pcp.enderecamento_caixa (id_lote_entrada, data);
