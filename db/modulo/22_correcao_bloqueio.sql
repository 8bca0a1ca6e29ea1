-- Corrections of block records: one row per correction, with the values it
-- replaced and those it wrote, the user and the server's time. Only added to
-- (by the correction routines); the earlier values stay readable here, while
-- the history records keep what was recorded at each event.
CREATE SEQUENCE norda_pcp.sq_correcao_bloqueio_lote_entrada;

CREATE TABLE norda_pcp.correcao_bloqueio_lote_entrada (
    id_correcao_bloqueio_lote_entrada  bigint        NOT NULL DEFAULT nextval('norda_pcp.sq_correcao_bloqueio_lote_entrada'),
    id_bloqueio_lote_entrada           bigint        NOT NULL,
    -- the block's company, for the row-level policy
    codigo_empresa                     integer       NOT NULL,
    data_correcao                      timestamp(0)  NOT NULL,
    usuario                            varchar(64)   NOT NULL,
    id_setor_industria_anterior        bigint        NOT NULL,
    id_motivo_bloqueio_anterior        bigint        NOT NULL,
    numero_documento_anterior          varchar(100),
    observacao_anterior                varchar(2000),
    parecer_desbloqueio_anterior       varchar(2000),
    id_setor_industria                 bigint        NOT NULL,
    id_motivo_bloqueio                 bigint        NOT NULL,
    numero_documento                   varchar(100),
    observacao                         varchar(2000),
    parecer_desbloqueio                varchar(2000),
    CONSTRAINT pk_correcao_bloqueio_lote_entrada PRIMARY KEY (id_correcao_bloqueio_lote_entrada),
    CONSTRAINT fk_correcao_bloqueio_lote_entrada_bloq FOREIGN KEY (id_bloqueio_lote_entrada)
        REFERENCES norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada),
    CONSTRAINT fk_correcao_bloqueio_lote_entrada_setor FOREIGN KEY (id_setor_industria)
        REFERENCES norda_pcp.setor_industria (id_setor_industria),
    CONSTRAINT fk_correcao_bloqueio_lote_entrada_motivo FOREIGN KEY (id_motivo_bloqueio)
        REFERENCES norda_pcp.motivo_bloqueio (id_motivo_bloqueio)
);

ALTER SEQUENCE norda_pcp.sq_correcao_bloqueio_lote_entrada
    OWNED BY norda_pcp.correcao_bloqueio_lote_entrada.id_correcao_bloqueio_lote_entrada;

CREATE INDEX ix_correcao_bloqueio_lote_entrada_bloq
    ON norda_pcp.correcao_bloqueio_lote_entrada (id_bloqueio_lote_entrada, id_correcao_bloqueio_lote_entrada);
