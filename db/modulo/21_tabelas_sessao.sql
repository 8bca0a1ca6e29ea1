-- The key table, the session values table and the session's company,
-- private to each session (see the session file for the mechanism).

-- Values the host publishes for the module (its connection parameters under
-- the "*BDE*" prefix), ordered by N_VALUE.
CREATE TABLE norda_sessao.norda_session (
    name     varchar(100)  NOT NULL,
    c_value  varchar(4000),
    n_value  numeric,
    d_value  timestamp(0),
    sessao   text          NOT NULL DEFAULT norda.sessao_atual()
);

CREATE INDEX ix_norda_session_sessao ON norda_sessao.norda_session (sessao, name);

CREATE TRIGGER tg_norda_session_limpeza
    BEFORE INSERT ON norda_sessao.norda_session
    FOR EACH STATEMENT EXECUTE FUNCTION norda.tg_limpa_sessoes_encerradas();

-- Lists of values that a screen leaves for a later statement, under a small
-- numeric key; each row fills one of NUMERO, CARACTER or DATA. NUMERO is
-- bigint: the lists hold ids, and matching them to bigint keys keeps the
-- keys' indexes usable.
CREATE TABLE norda_sessao.clausula_in (
    chave     integer       NOT NULL,
    numero    bigint,
    caracter  varchar(4000),
    data      timestamp(0),
    sessao    text          NOT NULL DEFAULT norda.sessao_atual()
);

CREATE INDEX ix_clausula_in_sessao ON norda_sessao.clausula_in (sessao, chave);

CREATE TRIGGER tg_clausula_in_limpeza
    BEFORE INSERT ON norda_sessao.clausula_in
    FOR EACH STATEMENT EXECUTE FUNCTION norda.tg_limpa_sessoes_encerradas();

-- The session's current company. Only pkg_norda.set_empresa, which checks the
-- user's right first, writes it (a setting could be typed by hand); the user
-- and process start guard against a token typed by hand or reused.
CREATE TABLE norda_sessao.empresa_sessao (
    sessao           text         NOT NULL DEFAULT norda.sessao_atual(),
    usuario          name         NOT NULL,
    inicio_processo  timestamptz  NOT NULL,
    codigo_empresa   integer      NOT NULL,
    CONSTRAINT pk_empresa_sessao PRIMARY KEY (sessao)
);

CREATE TRIGGER tg_empresa_sessao_limpeza
    BEFORE INSERT ON norda_sessao.empresa_sessao
    FOR EACH STATEMENT EXECUTE FUNCTION norda.tg_limpa_sessoes_encerradas();

-- security_barrier keeps a caller's own functions from reading other
-- sessions' rows before the session filter applies. Both views are simple
-- enough to take INSERT, UPDATE and DELETE; SESSAO takes its default.
CREATE VIEW norda.norda_session WITH (security_barrier) AS
    SELECT s.name, s.c_value, s.n_value, s.d_value
      FROM norda_sessao.norda_session s
     WHERE s.sessao = norda.sessao_atual()
    WITH LOCAL CHECK OPTION;

CREATE VIEW norda.clausula_in WITH (security_barrier) AS
    SELECT c.chave, c.numero, c.caracter, c.data
      FROM norda_sessao.clausula_in c
     WHERE c.sessao = norda.sessao_atual()
    WITH LOCAL CHECK OPTION;

COMMENT ON VIEW norda.norda_session IS 'Session values published by the host; this session''s rows only.';
COMMENT ON VIEW norda.clausula_in IS 'Key table: value lists by key; this session''s rows only.';
