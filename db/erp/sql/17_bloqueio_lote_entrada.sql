-- Blocks of labels: one block record per block operation and one history
-- record per label and block or release event. History is only ever added
-- to (and its texts corrected); nothing is deleted.

CREATE SEQUENCE norda_pcp.sq_bloqueio_lote_entrada;
CREATE SEQUENCE norda_pcp.sq_hist_bloqueio_lote_entrada;

CREATE TABLE norda_pcp.bloqueio_lote_entrada (
    id_bloqueio_lote_entrada   bigint         NOT NULL DEFAULT nextval('norda_pcp.sq_bloqueio_lote_entrada'),
    codigo_empresa             integer        NOT NULL,
    id_setor_industria         bigint         NOT NULL,
    id_motivo_bloqueio         bigint         NOT NULL,
    -- filled only for blocks of a customer return
    id_boletim_ocorrencia_dev  bigint,
    numero_documento           varchar(100),
    observacao                 varchar(2000),
    usuario_bloqueio           varchar(64)    NOT NULL,
    data_bloqueio              timestamp(0)   NOT NULL,
    parecer_desbloqueio        varchar(2000),
    usuario_desbloqueio        varchar(64),
    -- null while the block is open
    data_desbloqueio           timestamp(0),
    CONSTRAINT pk_bloqueio_lote_entrada PRIMARY KEY (id_bloqueio_lote_entrada),
    CONSTRAINT fk_bloqueio_lote_entrada_emp FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa),
    CONSTRAINT fk_bloqueio_lote_entrada_setor FOREIGN KEY (id_setor_industria)
        REFERENCES norda_pcp.setor_industria (id_setor_industria),
    CONSTRAINT fk_bloqueio_lote_entrada_motivo FOREIGN KEY (id_motivo_bloqueio)
        REFERENCES norda_pcp.motivo_bloqueio (id_motivo_bloqueio),
    CONSTRAINT fk_bloqueio_lote_entrada_bo FOREIGN KEY (id_boletim_ocorrencia_dev)
        REFERENCES norda_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev)
);

ALTER SEQUENCE norda_pcp.sq_bloqueio_lote_entrada
    OWNED BY norda_pcp.bloqueio_lote_entrada.id_bloqueio_lote_entrada;

-- The lists show one company's blocks, ordered by block date.
CREATE INDEX ix_bloqueio_lote_entrada_emp ON norda_pcp.bloqueio_lote_entrada (codigo_empresa, data_bloqueio);
CREATE INDEX ix_bloqueio_lote_entrada_bo ON norda_pcp.bloqueio_lote_entrada (id_boletim_ocorrencia_dev);

CREATE TABLE norda_pcp.hist_bloqueio_lote_entrada (
    id_hist_bloqueio_lote_entrada  bigint         NOT NULL DEFAULT nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'),
    id_lote_entrada                bigint         NOT NULL,
    id_setor_industria             bigint         NOT NULL,
    id_motivo_bloqueio             bigint         NOT NULL,
    -- 1 block event, 0 release event
    bloqueado                      smallint       NOT NULL,
    data_operacao                  timestamp(0)   NOT NULL,
    usuario                        varchar(64)    NOT NULL,
    -- null on releases of single labels from the labels list
    id_bloqueio_lote_entrada       bigint,
    numero_documento               varchar(100),
    observacao_parecer             varchar(2000),
    CONSTRAINT pk_hist_bloqueio_lote_entrada PRIMARY KEY (id_hist_bloqueio_lote_entrada),
    CONSTRAINT fk_hist_bloqueio_lote_entrada_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES norda_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT fk_hist_bloqueio_lote_entrada_setor FOREIGN KEY (id_setor_industria)
        REFERENCES norda_pcp.setor_industria (id_setor_industria),
    CONSTRAINT fk_hist_bloqueio_lote_entrada_motivo FOREIGN KEY (id_motivo_bloqueio)
        REFERENCES norda_pcp.motivo_bloqueio (id_motivo_bloqueio),
    CONSTRAINT fk_hist_bloqueio_lote_entrada_bloq FOREIGN KEY (id_bloqueio_lote_entrada)
        REFERENCES norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada),
    CONSTRAINT ck_hist_bloqueio_lote_entrada_bloq CHECK (bloqueado IN (0, 1))
);

ALTER SEQUENCE norda_pcp.sq_hist_bloqueio_lote_entrada
    OWNED BY norda_pcp.hist_bloqueio_lote_entrada.id_hist_bloqueio_lote_entrada;

-- A label's latest event: its rows in time order, the id breaking ties
-- between events of the same second.
CREATE INDEX ix_hist_bloqueio_lote_entrada_ultimo
    ON norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, data_operacao, id_hist_bloqueio_lote_entrada);
CREATE INDEX ix_hist_bloqueio_lote_entrada_bloq
    ON norda_pcp.hist_bloqueio_lote_entrada (id_bloqueio_lote_entrada);
