-- Labels: one row per box or piece of stock, and the deboning weighings
-- that consume them.

CREATE SEQUENCE norda_pcp.sq_lote_entrada;

CREATE TABLE norda_pcp.lote_entrada (
    id_lote_entrada           bigint        NOT NULL DEFAULT nextval('norda_pcp.sq_lote_entrada'),
    -- the number printed on the box; not unique, reprints share it
    numero_caixa              varchar(30)   NOT NULL,
    sequencial_produto        bigint        NOT NULL,
    codigo_almoxarifado       integer       NOT NULL,
    id_endereco_almoxarifado  bigint,
    id_camara                 bigint,
    id_pallet                 bigint,
    id_tabela_pcp             bigint,
    id_ordem_venda            bigint,
    id_linha_producao         bigint,
    data_producao             timestamp(0),
    data_abate                timestamp(0),
    data_etiqueta             timestamp(0),
    peso                      numeric(14,3),
    -- Flags are 0/1. Null BLOQUEADO and LIBERADO_SAIDA read as 0; null
    -- EXPEDIDO and CANCELADO match neither value in the status rules.
    bloqueado                 smallint      DEFAULT 0,
    expedido                  smallint      DEFAULT 0,
    cancelado                 smallint      DEFAULT 0,
    liberado_saida            smallint      DEFAULT 0,
    -- shipping order item; that table belongs to the shipping module
    id_item_pedido_lote       bigint,
    id_item_recepcao_produto  bigint,
    id_item_lote_devolucao    bigint,
    codigo_sif                integer,
    id_recepcao_origem        bigint,
    id_rastreio_origem        bigint,
    CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada),
    CONSTRAINT fk_lote_entrada_produto FOREIGN KEY (sequencial_produto)
        REFERENCES norda_ven.produto (sequencial_produto),
    CONSTRAINT fk_lote_entrada_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES norda_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_lote_entrada_endereco FOREIGN KEY (id_endereco_almoxarifado)
        REFERENCES norda_mat.endereco_almoxarifado (id_endereco_almoxarifado),
    CONSTRAINT fk_lote_entrada_camara FOREIGN KEY (id_camara)
        REFERENCES norda_mat.camara (id_camara),
    CONSTRAINT fk_lote_entrada_pallet FOREIGN KEY (id_pallet)
        REFERENCES norda_pcp.pallet (id_pallet),
    CONSTRAINT fk_lote_entrada_tabela_pcp FOREIGN KEY (id_tabela_pcp)
        REFERENCES norda_pcp.tabela_pcp (id_tabela_pcp),
    CONSTRAINT fk_lote_entrada_ordem_venda FOREIGN KEY (id_ordem_venda)
        REFERENCES norda_ven.ordem_venda (id_ordem_venda),
    CONSTRAINT fk_lote_entrada_linha FOREIGN KEY (id_linha_producao)
        REFERENCES norda_pcp.linha_producao (id_linha_producao),
    CONSTRAINT fk_lote_entrada_item_recepcao FOREIGN KEY (id_item_recepcao_produto)
        REFERENCES norda_ven.item_recepcao_produto (id_item_recepcao_produto),
    CONSTRAINT fk_lote_entrada_item_devolucao FOREIGN KEY (id_item_lote_devolucao)
        REFERENCES norda_ven.item_lote_devolucao (id_item_lote_devolucao),
    CONSTRAINT fk_lote_entrada_recepcao_orig FOREIGN KEY (id_recepcao_origem)
        REFERENCES norda_ven.recepcao_produto (id_recepcao_produto),
    CONSTRAINT fk_lote_entrada_rastreio_orig FOREIGN KEY (id_rastreio_origem)
        REFERENCES norda_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado),
    CONSTRAINT ck_lote_entrada_bloqueado CHECK (bloqueado IN (0, 1)),
    CONSTRAINT ck_lote_entrada_expedido CHECK (expedido IN (0, 1)),
    CONSTRAINT ck_lote_entrada_cancelado CHECK (cancelado IN (0, 1)),
    CONSTRAINT ck_lote_entrada_liberado CHECK (liberado_saida IN (0, 1))
);

ALTER SEQUENCE norda_pcp.sq_lote_entrada OWNED BY norda_pcp.lote_entrada.id_lote_entrada;

-- Every index here is paid by every block and release of labels (a flag
-- update writes a new entry into each), so only those a statement needs are
-- kept (db/README.md, "Indexes of the labels table"). References to rows that
-- few labels have are indexed only where set. Not indexed: the product (every
-- list names the warehouse; ix_lote_entrada_almox_produto serves it), the
-- production line and the chamber (a few per warehouse: their filters narrow
-- a warehouse's period, read by ix_lote_entrada_almox_producao).
-- Every labels list: one warehouse of one company, mostly of a production period.
CREATE INDEX ix_lote_entrada_almox_producao ON norda_pcp.lote_entrada (codigo_almoxarifado, data_producao);
-- The label-number search of the list, the inquiry and the station's scan.
CREATE INDEX ix_lote_entrada_numero_caixa ON norda_pcp.lote_entrada (numero_caixa);
-- The pallet search and scan; a pallet's delete checks its labels.
CREATE INDEX ix_lote_entrada_pallet ON norda_pcp.lote_entrada (id_pallet);
-- The production-order filter; an order's delete checks its labels.
CREATE INDEX ix_lote_entrada_tabela_pcp ON norda_pcp.lote_entrada (id_tabela_pcp);
-- The address filter and the stock of one storage address.
CREATE INDEX ix_lote_entrada_endereco ON norda_pcp.lote_entrada (id_endereco_almoxarifado);
-- The sales-order filter with its day: the order alone covers a third of a company's.
CREATE INDEX ix_lote_entrada_ordem_venda ON norda_pcp.lote_entrada (id_ordem_venda, data_producao)
    WHERE id_ordem_venda IS NOT NULL;
-- The reception filter (through the reception's items); an item's delete checks its labels.
CREATE INDEX ix_lote_entrada_item_recepcao ON norda_pcp.lote_entrada (id_item_recepcao_produto)
    WHERE id_item_recepcao_produto IS NOT NULL;
-- The return (BO) filter, by which return blocks list their labels; a return item's delete.
CREATE INDEX ix_lote_entrada_item_devolucao ON norda_pcp.lote_entrada (id_item_lote_devolucao)
    WHERE id_item_lote_devolucao IS NOT NULL;
-- The receiving-order filter.
CREATE INDEX ix_lote_entrada_recepcao_orig ON norda_pcp.lote_entrada (id_recepcao_origem)
    WHERE id_recepcao_origem IS NOT NULL;
-- The origin-trace filters (trace, document, lot, SIF of origin).
CREATE INDEX ix_lote_entrada_rastreio_orig ON norda_pcp.lote_entrada (id_rastreio_origem)
    WHERE id_rastreio_origem IS NOT NULL;
-- No index reads bloqueado: no search uses one, and an index on it would be
-- rewritten by every block and release and rule out in-page updates.

CREATE TABLE norda_pec.pesagem_desossa (
    id_pesagem_desossa  bigint        NOT NULL,
    id_lote_entrada     bigint        NOT NULL,
    data_movimento      timestamp(0)  NOT NULL,
    peso                numeric(14,3),
    usuario             varchar(64),
    CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa),
    CONSTRAINT fk_pesagem_desossa_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada)
);

CREATE INDEX ix_pesagem_desossa_lote ON norda_pec.pesagem_desossa (id_lote_entrada);
