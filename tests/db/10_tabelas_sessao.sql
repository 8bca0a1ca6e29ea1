-- Key table and session values: the module's own statement forms, and rows
-- of other sessions kept out of sight and cleaned up. (Two live sessions at
-- once need two connections; here other sessions' rows are written straight
-- into the private tables under their tokens.)
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\ir apoio/papel_de_teste.psql

SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', 'SENHA0DE0TESTE0COM029CARACTER') \g /dev/null
CALL norda.set_nls_parameters();

-- As the module writes them: key and one value, values bound as text.
DELETE FROM norda.clausula_in WHERE chave IN (1, 2, 3);
INSERT INTO norda.clausula_in ( chave , numero ) VALUES ( 1 , '12345' );
INSERT INTO norda.clausula_in ( chave , numero ) VALUES ( 1 , '10' );
INSERT INTO norda.clausula_in ( chave , data ) VALUES ( 2 , '05/03/2024' );
INSERT INTO norda.clausula_in ( chave , data ) VALUES ( 2 , '31/12/2024 13:45:10' );
INSERT INTO norda.clausula_in ( chave , caracter ) VALUES ( 3 , 'abc' );

-- What the host publishes, in another order than it is read back.
INSERT INTO norda.norda_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'cq_qualidade', 2);
INSERT INTO norda.norda_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1);
INSERT INTO norda.norda_session (name, c_value, n_value) VALUES ('*BDE*DEFAULT COMPANY', NULL, 3);
INSERT INTO norda.norda_session (name, c_value, n_value) VALUES ('ABC*BDE*X', 'fica', 4);

CREATE TEMPORARY TABLE t_colunas_clausula AS SELECT * FROM norda.clausula_in LIMIT 0;
CREATE TEMPORARY TABLE t_colunas_session AS
    SELECT * FROM norda.norda_session WHERE name LIKE '*BDE*%' ORDER BY n_value LIMIT 0;

DO $$
BEGIN
    ASSERT (SELECT string_agg(CAST(numero AS text), ',' ORDER BY numero) FROM norda.clausula_in WHERE chave = 1)
         = '10,12345';
    ASSERT (SELECT string_agg(CAST(data AS text), ',' ORDER BY data) FROM norda.clausula_in WHERE chave = 2)
         = '2024-03-05 00:00:00,2024-12-31 13:45:10', 'dates are read day-month-year';
    ASSERT (SELECT caracter FROM norda.clausula_in WHERE chave = 3) = 'abc';
    -- The label ids of key 1 reach labels as the block statements read them.
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada le
             WHERE le.id_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 1)) = 1;

    -- SELECT * shows the module's columns only.
    ASSERT (SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute
             WHERE attrelid = CAST('t_colunas_clausula' AS regclass) AND attnum > 0)
         = 'chave,numero,caracter,data';
    ASSERT (SELECT string_agg(attname, ',' ORDER BY attnum) FROM pg_attribute
             WHERE attrelid = CAST('t_colunas_session' AS regclass) AND attnum > 0 AND attname IN ('name', 'c_value', 'n_value'))
         = 'name,c_value,n_value';
    ASSERT NOT EXISTS (SELECT 1 FROM pg_attribute
                        WHERE attrelid = CAST('t_colunas_session' AS regclass) AND attname = 'sessao');

    ASSERT (SELECT string_agg(replace(name, '*BDE*', '') || '=' || COALESCE(c_value, ''), '|' ORDER BY n_value)
              FROM norda.norda_session WHERE name LIKE '*BDE*%')
         = 'LANGUAGE=1|USER NAME=cq_qualidade|DEFAULT COMPANY=';
END
$$;

DELETE FROM norda.norda_session WHERE name LIKE '*BDE*%';
DELETE FROM norda.clausula_in WHERE chave = 1;

DO $$
BEGIN
    ASSERT (SELECT string_agg(name, ',') FROM norda.norda_session) = 'ABC*BDE*X',
        'only rows starting with *BDE* are deleted';
    ASSERT NOT EXISTS (SELECT 1 FROM norda.clausula_in WHERE chave = 1);
    ASSERT (SELECT count(*) FROM norda.clausula_in) = 3, 'other keys stay';
END
$$;
RESET SESSION AUTHORIZATION;

-- Rows of other sessions: one of a live session (another server process),
-- one of an ended session, one left under this process id by an ended
-- session that had it before.
CREATE TEMPORARY TABLE t_outros (caso text, sessao text, removida boolean);
INSERT INTO t_outros VALUES
    ('sessão viva',        (SELECT min(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid()) || ':viva', false),
    ('sessão encerrada',   '2147483646:encerrada', true),
    ('mesmo pid, antiga',  pg_backend_pid() || ':antiga', true);

INSERT INTO norda_sessao.clausula_in (chave, numero, sessao) SELECT 1, 777, sessao FROM t_outros;
INSERT INTO norda_sessao.norda_session (name, c_value, sessao) SELECT '*BDE*OUTRA', caso, sessao FROM t_outros;

DO $$
DECLARE
    c  record;
BEGIN
    ASSERT NOT EXISTS (SELECT 1 FROM norda.clausula_in WHERE numero = 777), 'other sessions'' keys are visible';
    ASSERT NOT EXISTS (SELECT 1 FROM norda.norda_session WHERE name = '*BDE*OUTRA'),
        'other sessions'' values are visible';

    -- The module's delete by key leaves other sessions' rows alone.
    DELETE FROM norda.clausula_in WHERE chave = 1;
    ASSERT (SELECT count(*) FROM norda_sessao.clausula_in WHERE numero = 777) = 3;

    PERFORM norda.limpa_sessoes_encerradas();
    FOR c IN SELECT * FROM t_outros LOOP
        ASSERT EXISTS (SELECT 1 FROM norda_sessao.clausula_in WHERE sessao = c.sessao) <> c.removida,
            format('clean-up of %s: keys %s', c.caso, CASE WHEN c.removida THEN 'kept' ELSE 'deleted' END);
        ASSERT EXISTS (SELECT 1 FROM norda_sessao.norda_session WHERE sessao = c.sessao) <> c.removida,
            format('clean-up of %s: session values %s', c.caso, CASE WHEN c.removida THEN 'kept' ELSE 'deleted' END);
    END LOOP;
    ASSERT (SELECT count(*) FROM norda.clausula_in) = 3, 'this session''s rows survive the clean-up';

    -- A token typed by hand cannot point at another process: it is replaced
    -- by a fresh one (which also leaves this session's earlier rows behind).
    PERFORM set_config('norda.sessao', (SELECT sessao FROM t_outros WHERE caso = 'sessão viva'), false);
    ASSERT NOT EXISTS (SELECT 1 FROM norda.clausula_in WHERE numero = 777), 'a forged token must not be honoured';
    ASSERT split_part(norda.sessao_atual(), ':', 1) = CAST(pg_backend_pid() AS text);
END
$$;
