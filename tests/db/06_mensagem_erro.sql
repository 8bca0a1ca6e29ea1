-- Error texts for users from raw error reports. Most reports come from real
-- failures, rebuilt the way the client library prints them.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

-- "ERROR:  <message>" plus DETAIL and HINT lines, as libpq reports an error;
-- with the SQLSTATE after the severity when verbose.
CREATE FUNCTION pg_temp.relato(p_sql text, p_verboso boolean DEFAULT false)
    RETURNS text
    LANGUAGE plpgsql
AS $$
DECLARE
    v_msg     text;
    v_detail  text;
    v_hint    text;
    v_estado  text;
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'statement did not fail: %', p_sql;
EXCEPTION
    WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS v_msg = MESSAGE_TEXT, v_detail = PG_EXCEPTION_DETAIL,
                                v_hint = PG_EXCEPTION_HINT, v_estado = RETURNED_SQLSTATE;
        IF v_msg LIKE 'statement did not fail%' THEN
            RAISE;
        END IF;
        RETURN 'ERROR:  ' || CASE WHEN p_verboso THEN v_estado || ': ' ELSE '' END || v_msg || E'\n'
               || COALESCE('DETAIL:  ' || NULLIF(v_detail, '') || E'\n', '')
               || COALESCE('HINT:  ' || NULLIF(v_hint, '') || E'\n', '');
END
$$;

CREATE TEMPORARY TABLE t_relatos (caso text, relato text, esperado text);
GRANT INSERT ON t_relatos TO PUBLIC;

INSERT INTO t_relatos VALUES
    ('history of a missing label',
     pg_temp.relato($q$INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
                        (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
                        VALUES (999999, 1, 1, 1, norda.sysdate(), USER)$q$),
     'Etiqueta não cadastrada: o histórico de bloqueio só pode ser gravado para etiquetas existentes.'),
    ('same, verbose report',
     pg_temp.relato($q$INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
                        (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
                        VALUES (999999, 1, 1, 1, norda.sysdate(), USER)$q$, true),
     'Etiqueta não cadastrada: o histórico de bloqueio só pode ser gravado para etiquetas existentes.'),
    ('block with an unknown reason',
     pg_temp.relato($q$INSERT INTO norda_pcp.bloqueio_lote_entrada
                        (codigo_empresa, id_setor_industria, id_motivo_bloqueio, usuario_bloqueio, data_bloqueio)
                        VALUES (1, 1, 999, USER, norda.sysdate())$q$),
     'Motivo de bloqueio não cadastrado.'),
    ('foreign key without a sentence of its own',
     pg_temp.relato($q$UPDATE norda_pcp.lote_entrada SET id_pallet = 999999 WHERE id_lote_entrada = 1$q$),
     'Registro relacionado não cadastrado. Verifique os códigos informados.'),
    ('deleting a row still in use',
     pg_temp.relato($q$DELETE FROM norda_pcp.setor_industria WHERE id_setor_industria = 1$q$),
     'O registro não pode ser excluído ou alterado porque está em uso em outro cadastro.'),
    ('repeated sector code',
     pg_temp.relato($q$INSERT INTO norda_pcp.setor_industria (id_setor_industria, codigo_setor, descricao, ativo)
                        VALUES (99, 10, 'Outro', 1)$q$),
     'Já existe um setor com este código.'),
    ('repeated key without a sentence of its own',
     pg_temp.relato($q$INSERT INTO norda_fis.pais (id_pais, nome) VALUES (1, 'Outro')$q$),
     'Registro já cadastrado: não é permitido gravar dados repetidos.'),
    ('missing mandatory column',
     pg_temp.relato($q$INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
                        (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao)
                        VALUES (1, 1, 1, 1, norda.sysdate())$q$),
     'Campo obrigatório não informado: USUARIO.'),
    ('block flag out of range',
     pg_temp.relato($q$UPDATE norda_pcp.lote_entrada SET bloqueado = 2 WHERE id_lote_entrada = 1$q$),
     'Situação de bloqueio inválida para a etiqueta: use 0 (desbloqueada) ou 1 (bloqueada).'),
    ('check without a sentence of its own',
     pg_temp.relato($q$UPDATE norda_pcp.lote_entrada SET expedido = 7 WHERE id_lote_entrada = 1$q$),
     'Valor inválido: os dados informados não atendem às regras do cadastro.'),
    ('a code too big for an integer column',
     pg_temp.relato($q$SELECT CAST(CAST(3000000000 AS bigint) AS integer)$q$),
     'Valor fora dos limites do campo: verifique o número informado.'),
    ('a text longer than its column',
     pg_temp.relato($q$UPDATE norda_pcp.bloqueio_lote_entrada SET numero_documento = repeat('x', 101)
                        WHERE id_bloqueio_lote_entrada = 1$q$),
     'Texto maior do que o campo permite: encurte o texto informado.'),
    ('an operation token used twice',
     pg_temp.relato($q$INSERT INTO norda_pcp.operacao_bloqueio
                        SELECT id, 'teste', USER, norda.sysdate()
                          FROM (VALUES (CAST('7d5f6c3e-1b2a-4c3d-9e8f-0a1b2c3d4e5f' AS uuid))) v (id),
                               generate_series(1, 2)$q$),
     'Esta operação já foi gravada: pesquise novamente antes de repeti-la.');

-- Refused by privileges: the demo user may not change a label's weight.
SET SESSION AUTHORIZATION cq_qualidade;
INSERT INTO t_relatos VALUES
    ('permission denied',
     pg_temp.relato($q$UPDATE norda_pcp.lote_entrada SET peso = 1 WHERE id_lote_entrada = 1$q$),
     'Usuário sem permissão para realizar esta operação.');
RESET SESSION AUTHORIZATION;

-- The role gate's refusals reach the user as the gate words them: a wrong
-- password, then a login locked out (nine more failures recorded directly).
SET SESSION AUTHORIZATION cq_qualidade;
INSERT INTO t_relatos VALUES
    ('wrong role password',
     pg_temp.relato($q$SELECT norda.habilita_papel('norda_user', 'ERRADA')$q$, true),
     'Papel da aplicação ou senha inválidos.');
RESET SESSION AUTHORIZATION;
SELECT norda_tentativa.registra('u:cq_qualidade', false) FROM generate_series(1, 9) \g /dev/null
SET SESSION AUTHORIZATION cq_qualidade;
INSERT INTO t_relatos VALUES
    ('login locked out',
     pg_temp.relato($q$SELECT norda.habilita_papel('norda_user', 'ERRADA')$q$, true),
     'Acesso bloqueado: o usuário cq_qualidade errou 10 vezes seguidas a senha do papel da aplicação. '
     'Peça ao administrador do sistema que libere o acesso.');
RESET SESSION AUTHORIZATION;

-- Failures that need two sessions, written as the server reports them.
INSERT INTO t_relatos VALUES
    ('deadlock',
     E'ERROR:  deadlock detected\nDETAIL:  Process 4711 waits for ShareLock on transaction 815; blocked by process 4712.\nHINT:  See server log for query details.\nCONTEXT:  while updating tuple (0,1) in relation "lote_entrada"\n',
     'Conflito com outro usuário que alterava os mesmos registros. A operação foi desfeita; tente novamente.'),
    ('serialization',
     E'ERROR:  could not serialize access due to concurrent update\n',
     'Os registros foram alterados por outro usuário durante a operação. Tente novamente.'),
    ('lock timeout',
     E'ERROR:  canceling statement due to lock timeout\nCONTEXT:  while locking tuple (3,7) in relation "lote_entrada"\n',
     'Registro bloqueado por outra estação. Aguarde alguns instantes e tente novamente.'),
    ('a number too big for its column',
     E'ERROR:  value "99999999999" is out of range for type integer\n',
     'Valor fora dos limites do campo: verifique o número informado.'),
    ('not a number',
     E'ERROR:  invalid input syntax for type integer: "1''2"\n',
     'Valor inválido: verifique o número ou código informado.'),
    ('no such day',
     E'ERROR:  date/time field value out of range: "31/02/2026"\nHINT:  Perhaps you need a different "datestyle" setting.\n',
     'Data inválida.'),
    ('unknown error: its primary line',
     E'ERROR:  division by zero\nCONTEXT:  PL/pgSQL function x() line 3 at RETURN\n',
     'division by zero'),
    ('unknown error, verbose',
     E'ERROR:  P0001:  Falha no cálculo do frete.\n',
     'Falha no cálculo do frete.'),
    ('a backend ended by another session',
     E'FATAL:  terminating connection due to administrator command\nserver closed the connection unexpectedly\n',
     'A conexão com o banco de dados foi perdida.'),
    ('lost connection, the client library''s words',
     E'\nserver closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n',
     'A conexão com o banco de dados foi perdida.'),
    ('not a server report: first non-blank line',
     E'\nA transação foi desfeita por um erro anterior; nada foi gravado.\n',
     'A transação foi desfeita por um erro anterior; nada foi gravado.');

DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN SELECT * FROM t_relatos LOOP
        v := pkg_erro.mensagem_erro(c.relato);
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format(E'%s:\n  report   %s\n  got      %s\n  expected %s', c.caso, c.relato, v, c.esperado);
    END LOOP;

    ASSERT pkg_erro.mensagem_erro(NULL) IS NULL, 'null must give null';
    ASSERT pkg_erro.mensagem_erro('') = '', 'empty text must give empty text';
END
$$;

-- Asked through DUAL by the demo user, as the module's error dialog asks.
SET SESSION AUTHORIZATION cq_qualidade;
DO $$
BEGIN
    ASSERT (SELECT pkg_erro.mensagem_erro(E'ERROR:  could not serialize access due to concurrent update\n') AS mensagem
              FROM dual) LIKE 'Os registros foram alterados%';
END
$$;
RESET SESSION AUTHORIZATION;
