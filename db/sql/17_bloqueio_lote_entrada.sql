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
    -- company of the label's warehouse, kept by the server (see below);
    -- null only on a record whose label does not exist, which its foreign
    -- key then refuses
    codigo_empresa                 integer,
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

-- The row-level policies keep each user to the companies they may work with.
-- A history record's company is its label's warehouse's; kept on the record
-- so that the policy is a plain comparison rather than a look-up of the label
-- for every history row a list reads. Whatever a writer gives is replaced.
CREATE FUNCTION norda_pcp.tg_hist_bloqueio_empresa()
    RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    SELECT al.codigo_empresa INTO NEW.codigo_empresa
      FROM norda_pcp.lote_entrada le
      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
     WHERE le.id_lote_entrada = NEW.id_lote_entrada;
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_hist_bloqueio_empresa
    BEFORE INSERT OR UPDATE ON norda_pcp.hist_bloqueio_lote_entrada
    FOR EACH ROW EXECUTE FUNCTION norda_pcp.tg_hist_bloqueio_empresa();

-- One row per block, release or correction whose caller named it with a
-- token of its own. Written in the operation's transaction, so it exists
-- exactly when the operation was committed: a client whose connection broke
-- around the COMMIT reconnects and asks (norda_pcp.operacao_gravada) whether
-- its operation was stored. A token is used once.
CREATE TABLE norda_pcp.operacao_bloqueio (
    id_operacao    uuid          NOT NULL,
    rotina         varchar(63)   NOT NULL,
    usuario        varchar(64)   NOT NULL,
    data_operacao  timestamp(0)  NOT NULL,
    CONSTRAINT pk_operacao_bloqueio PRIMARY KEY (id_operacao)
);
