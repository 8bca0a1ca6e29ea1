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
