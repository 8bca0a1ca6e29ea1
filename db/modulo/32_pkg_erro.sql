-- Error texts for users.
--
-- pkg_erro.mensagem_erro receives an error as the client library reports it
-- ("ERROR:  <message>", possibly with the SQLSTATE after the severity and
-- DETAIL/HINT/CONTEXT lines below) and returns one short Portuguese sentence.
-- Order of the checks:
--   1. a foreign key broken from the referenced side (delete/update of a
--      row still in use);
--   2. a constraint of this database named in the message that has its own
--      sentence in pkg_erro.mensagem_restricao;
--   3. the kind of error, from the SQLSTATE when the report carries it, else
--      from the message (English or Portuguese server messages), else from
--      the catalog entry of a constraint named in the message;
--   4. anything else: the server's primary message line without its
--      severity prefix.

CREATE TABLE pkg_erro.mensagem_restricao (
    nome_restricao  varchar(63)  NOT NULL,
    mensagem        varchar(500) NOT NULL,
    CONSTRAINT pk_mensagem_restricao PRIMARY KEY (nome_restricao)
);

INSERT INTO pkg_erro.mensagem_restricao (nome_restricao, mensagem) VALUES
    ('fk_hist_bloqueio_lote_entrada_lote',
     'Etiqueta não cadastrada: o histórico de bloqueio só pode ser gravado para etiquetas existentes.'),
    ('fk_hist_bloqueio_lote_entrada_setor', 'Setor responsável não cadastrado.'),
    ('fk_hist_bloqueio_lote_entrada_motivo', 'Motivo de bloqueio não cadastrado.'),
    ('fk_hist_bloqueio_lote_entrada_bloq', 'Documento de bloqueio não cadastrado.'),
    ('fk_bloqueio_lote_entrada_emp', 'Empresa não cadastrada.'),
    ('fk_bloqueio_lote_entrada_setor', 'Setor responsável não cadastrado.'),
    ('fk_bloqueio_lote_entrada_motivo', 'Motivo de bloqueio não cadastrado.'),
    ('fk_bloqueio_lote_entrada_bo', 'Boletim de ocorrência não cadastrado.'),
    ('pk_bloqueio_lote_entrada', 'Já existe um bloqueio com este número de identificação.'),
    ('pk_hist_bloqueio_lote_entrada', 'Já existe um histórico de bloqueio com este número de identificação.'),
    ('ck_hist_bloqueio_lote_entrada_bloq', 'Situação de bloqueio inválida no histórico: use 0 (desbloqueio) ou 1 (bloqueio).'),
    ('ck_lote_entrada_bloqueado', 'Situação de bloqueio inválida para a etiqueta: use 0 (desbloqueada) ou 1 (bloqueada).'),
    ('uk_setor_industria_codigo', 'Já existe um setor com este código.'),
    ('uk_motivo_bloqueio_codigo', 'Já existe um motivo de bloqueio com este código.'),
    ('ck_motivo_bloqueio_tipo', 'Tipo de motivo inválido: use B (bloqueio) ou D (desbloqueio).'),
    ('uk_produto_codigo', 'Já existe um produto com este código.'),
    ('pk_operacao_bloqueio', 'Esta operação já foi gravada: pesquise novamente antes de repeti-la.');

CREATE FUNCTION pkg_erro.mensagem_erro(p_mensagem text)
    RETURNS text
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_partes    text[];
    v_sqlstate  text;
    v_linha     text;
    v_detalhe   text;
    v_nomes     text[];
    v_nome      text;
    v_msg       text;
    v_tipo      "char";
BEGIN
    IF p_mensagem IS NULL THEN
        RETURN NULL;
    END IF;

    v_partes := regexp_match(p_mensagem,
        '(?:^|\n)[ \t]*(?:ERROR|ERRO|FATAL|PANIC|PÂNICO):[ \t]+(?:([0-9A-Z]{5}):[ \t]+)?([^\r\n]*)');

    IF v_partes IS NULL THEN
        -- Not a server report: the client library's own words for a lost
        -- connection, else (a client-side failure) its first non-blank line.
        IF p_mensagem ~* '(server closed the connection unexpectedly|no connection to the server|could not receive data from server|could not send data to server|connection to server .* failed|SSL SYSCALL error|terminating connection due to)' THEN
            RETURN 'A conexão com o banco de dados foi perdida.';
        END IF;
        SELECT btrim(l.linha)
          INTO v_linha
          FROM regexp_split_to_table(p_mensagem, '\r?\n') WITH ORDINALITY AS l (linha, n)
         WHERE btrim(l.linha) <> ''
         ORDER BY l.n
         LIMIT 1;
        RETURN COALESCE(v_linha, '');
    END IF;

    v_sqlstate := v_partes[1];
    v_linha := btrim(v_partes[2]);
    v_detalhe := (regexp_match(p_mensagem,
        '(?:^|\n)[ \t]*(?:DETAIL|DETALHE):[ \t]+(?:[0-9A-Z]{5}:[ \t]+)?([^\r\n]*)'))[1];

    -- 1. Referenced side of a foreign key.
    IF v_linha ~* 'foreign key constraint "[^"]+" on table'
       OR v_linha ~* 'chave estrangeira "[^"]+" (na|em) (a )?tabela'
       OR COALESCE(v_detalhe, '') ~* 'is still referenced from table|ainda é referenciad' THEN
        RETURN 'O registro não pode ser excluído ou alterado porque está em uso em outro cadastro.';
    END IF;

    -- 2. Constraints with a sentence of their own.
    SELECT array_agg(m[1] ORDER BY n)
      INTO v_nomes
      FROM regexp_matches(v_linha, '"([^"]+)"', 'g') WITH ORDINALITY AS t (m, n);

    IF v_nomes IS NOT NULL THEN
        SELECT r.mensagem
          INTO v_msg
          FROM unnest(v_nomes) WITH ORDINALITY AS u (nome, n)
          JOIN pkg_erro.mensagem_restricao r ON r.nome_restricao = u.nome
         ORDER BY u.n
         LIMIT 1;
        IF v_msg IS NOT NULL THEN
            RETURN v_msg;
        END IF;
    END IF;

    -- 3. The kind of error.
    IF v_sqlstate IS NULL THEN
        v_sqlstate := CASE
            WHEN v_linha ~* 'violates foreign key constraint|chave estrangeira' THEN '23503'
            WHEN v_linha ~* 'violates unique constraint|duplicate key|unicidade|chave duplicada' THEN '23505'
            WHEN v_linha ~* 'violates not-null constraint|^null value in column|não[ -]nulo|valor nulo' THEN '23502'
            WHEN v_linha ~* 'violates check constraint|restrição de verificação' THEN '23514'
            WHEN v_linha ~* '^(permission denied|permissão negada|must be owner)' THEN '42501'
            WHEN v_linha ~* '^(deadlock detected|impasse detectado)' THEN '40P01'
            WHEN v_linha ~* 'could not serialize access|serializar acesso' THEN '40001'
            WHEN v_linha ~* 'lock timeout|could not obtain lock|não pôde obter bloqueio' THEN '55P03'
            WHEN v_linha ~* '^canceling statement due to|^cancelando comando' THEN '57014'
            WHEN v_linha ~* 'out of range for type|fora do intervalo para tipo|^(smallint|integer|bigint|inteiro) (out of range|fora do intervalo)|^numeric field overflow|^estouro de campo numérico' THEN '22003'
            WHEN v_linha ~* '^value too long for type|^valor é muito longo para tipo' THEN '22001'
            WHEN v_linha ~* '^terminating connection due to|^terminando conexão|^the database system is (shutting down|starting up|in recovery mode)|^o sistema de banco de dados está' THEN '57P01'
            WHEN v_linha ~* '^invalid input syntax for type (date|time)|^date/time field value out of range' THEN '22008'
            WHEN v_linha ~* '^invalid input syntax for type|^sintaxe de entrada é inválida' THEN '22P02'
        END;
    END IF;

    IF v_sqlstate IS NULL AND v_nomes IS NOT NULL THEN
        FOREACH v_nome IN ARRAY v_nomes LOOP
            SELECT c.contype INTO v_tipo
              FROM pg_catalog.pg_constraint c
             WHERE c.conname = v_nome
             LIMIT 1;
            IF FOUND THEN
                v_sqlstate := CASE v_tipo
                                  WHEN 'f' THEN '23503'
                                  WHEN 'p' THEN '23505'
                                  WHEN 'u' THEN '23505'
                                  WHEN 'c' THEN '23514'
                              END;
                EXIT;
            END IF;
        END LOOP;
    END IF;

    RETURN CASE v_sqlstate
        WHEN '23503' THEN 'Registro relacionado não cadastrado. Verifique os códigos informados.'
        WHEN '23505' THEN 'Registro já cadastrado: não é permitido gravar dados repetidos.'
        WHEN '23502' THEN 'Campo obrigatório não informado'
                          || COALESCE(': ' || upper((regexp_match(v_linha, '"([^"]+)"'))[1]), '')
                          || '.'
        WHEN '23514' THEN 'Valor inválido: os dados informados não atendem às regras do cadastro.'
        WHEN '42501' THEN 'Usuário sem permissão para realizar esta operação.'
        WHEN '40P01' THEN 'Conflito com outro usuário que alterava os mesmos registros. A operação foi desfeita; tente novamente.'
        WHEN '40001' THEN 'Os registros foram alterados por outro usuário durante a operação. Tente novamente.'
        WHEN '55P03' THEN 'Registro bloqueado por outra estação. Aguarde alguns instantes e tente novamente.'
        WHEN '57014' THEN 'A operação foi cancelada antes de terminar (tempo limite excedido ou interrupção).'
        WHEN '22003' THEN 'Valor fora dos limites do campo: verifique o número informado.'
        WHEN '22001' THEN 'Texto maior do que o campo permite: encurte o texto informado.'
        WHEN '57P01' THEN 'A conexão com o banco de dados foi perdida.'
        WHEN '57P02' THEN 'A conexão com o banco de dados foi perdida.'
        WHEN '57P03' THEN 'A conexão com o banco de dados foi perdida.'
        WHEN '22008' THEN 'Data inválida.'
        WHEN '22007' THEN 'Data inválida.'
        WHEN '22P02' THEN 'Valor inválido: verifique o número ou código informado.'
        ELSE v_linha
    END;
END
$$;

COMMENT ON FUNCTION pkg_erro.mensagem_erro(text) IS
    'Short Portuguese text for a raw server error report; null gives null.';
