-- The detail dialogs' routines as the plant user after the role gate: the
-- correction of an open block's texts, the release of a whole document block
-- and the partial release of a return block in two steps.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

-- The routines must not need the caller's own rights on what they write.
REVOKE INSERT, UPDATE, DELETE ON norda_pcp.bloqueio_lote_entrada, norda_pcp.hist_bloqueio_lote_entrada FROM norda_user;
REVOKE UPDATE (bloqueado) ON norda_pcp.lote_entrada FROM norda_user;
REVOKE USAGE ON SEQUENCE norda_pcp.sq_bloqueio_lote_entrada, norda_pcp.sq_hist_bloqueio_lote_entrada FROM norda_user;

SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', :'senha');

CREATE FUNCTION pg_temp.falha(p_sql text)
    RETURNS text
    LANGUAGE plpgsql
AS $$
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'ok' USING ERRCODE = 'P0003';
EXCEPTION
    WHEN SQLSTATE 'P0003' THEN
        RETURN NULL;
    WHEN OTHERS THEN
        RETURN SQLSTATE || ': ' || SQLERRM;
END
$$;

CREATE FUNCTION pg_temp.chaves(p_chave integer, p_numeros bigint[])
    RETURNS void
    LANGUAGE sql
BEGIN ATOMIC
    DELETE FROM norda.clausula_in WHERE chave IN (1, 9, 10);
    INSERT INTO norda.clausula_in (chave, numero) SELECT p_chave, n FROM unnest(p_numeros) AS n;
END;

-- The history of a block as text: label, kind, sector, reason, document,
-- observation, in id order.
CREATE FUNCTION pg_temp.historico(p_bloqueio bigint)
    RETURNS text
    LANGUAGE sql
    RETURN (SELECT string_agg(format('%s:%s/%s/%s/%L/%L', h.id_lote_entrada, h.bloqueado, h.id_setor_industria,
                                     h.id_motivo_bloqueio, h.numero_documento, h.observacao_parecer),
                              ' | ' ORDER BY h.id_hist_bloqueio_lote_entrada)
              FROM norda_pcp.hist_bloqueio_lote_entrada h
             WHERE h.id_bloqueio_lote_entrada = p_bloqueio);

-- The returns list's result of a block.
CREATE FUNCTION pg_temp.resultado(p_bloqueio bigint)
    RETURNS text
    LANGUAGE sql
    RETURN (SELECT CASE
                       WHEN count(DISTINCT h.id_lote_entrada) FILTER (WHERE h.bloqueado = 0) = 0 THEN 'Não liberado'
                       WHEN count(DISTINCT h.id_lote_entrada) FILTER (WHERE h.bloqueado = 0)
                            <> count(DISTINCT h.id_lote_entrada) THEN 'Liberado parcial'
                       ELSE 'Liberado Integral'
                   END
              FROM norda_pcp.hist_bloqueio_lote_entrada h
             WHERE h.id_bloqueio_lote_entrada = p_bloqueio);

-- Document and return correction ("Grava") of block 1: the block record
-- takes the new texts; the labels' history keeps what each event recorded,
-- and the correction files the earlier values with who and when.
CREATE TEMPORARY TABLE t_historico_1 AS SELECT pg_temp.historico(1) AS antes,
    CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0)) AS inicio;
SELECT norda_pcp.corrige_bloqueio_documento(1, 'NC-2024-001-R', 'Temperatura de 9 °C.', 'Parecer provisório.');

DO $$
DECLARE
    c record;
BEGIN
    ASSERT (SELECT format('%s/%s/%s/%s/%s', numero_documento, observacao, parecer_desbloqueio, id_setor_industria,
                          id_motivo_bloqueio)
              FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1)
         = 'NC-2024-001-R/Temperatura de 9 °C./Parecer provisório./1/1';
    ASSERT pg_temp.historico(1) = (SELECT antes FROM t_historico_1), 'a correction rewrote history';
    SELECT * INTO c FROM norda_pcp.correcao_bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1;
    ASSERT format('%s/%s/%s/%s/%s -> %s/%s/%s/%s/%s by %s in %s', c.id_setor_industria_anterior,
                  c.id_motivo_bloqueio_anterior, c.numero_documento_anterior, c.observacao_anterior,
                  c.parecer_desbloqueio_anterior, c.id_setor_industria, c.id_motivo_bloqueio, c.numero_documento,
                  c.observacao, c.parecer_desbloqueio, c.usuario, c.codigo_empresa)
         = '1/1/NC-2024-001/Temperatura acima de 7 °C na câmara 01./ -> 1/1/NC-2024-001-R/Temperatura de 9 °C./Parecer provisório. by cq_qualidade in 1',
        format('correction: %s', row_to_json(c));
    ASSERT c.data_correcao BETWEEN (SELECT inicio FROM t_historico_1) AND LOCALTIMESTAMP(0) + interval '1 second';
END
$$;

-- Refusals of the corrections and the document release; each stores nothing.
CREATE TEMPORARY TABLE t_antes AS
    SELECT (SELECT max(id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada) AS hist,
           (SELECT string_agg(CAST(row_to_json(b) AS text), ',' ORDER BY id_bloqueio_lote_entrada)
              FROM norda_pcp.bloqueio_lote_entrada b) AS bloqueios;

DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            -- A supervisor's right (see the corrections test).
            ('label detail correction', 'SELECT norda_pcp.corrige_bloqueio(4, 1, 1, ''X'', ''x'')',
             '42501: permission denied for function corrige_bloqueio'),
            ('document correction of an unknown block',
             'SELECT norda_pcp.corrige_bloqueio_documento(999, ''X'', ''x'', ''y'')', 'P0002: Bloqueio 999 não cadastrado.'),
            ('document correction in company 2',
             'SELECT norda_pcp.corrige_bloqueio_documento(9, ''X'', ''x'', ''y'')', 'P0002: Bloqueio 9 não cadastrado.'),
            ('document correction of a released block',
             'SELECT norda_pcp.corrige_bloqueio_documento(2, ''X'', ''x'', ''y'')',
             'P0001: ATENÇÃO! O bloqueio do documento NC-2024-002 já foi desbloqueado por cq_supervisor em 05/03/2024 16:00:00. Nada foi gravado: pesquise novamente.'),
            ('document correction without document',
             'SELECT norda_pcp.corrige_bloqueio_documento(4, NULL, ''x'', ''y'')', '22023: %"Número Documento"%'),
            ('inactive sector', 'SELECT norda_pcp.desbloqueia_documento(1, 40, 11, ''Parecer do teste.'')',
             '22023: Setor Responsável Manutenção inativo no sistema.'),
            ('sector with null ATIVO', 'SELECT norda_pcp.desbloqueia_documento(1, 50, 11, ''Parecer do teste.'')',
             '22023: Setor Responsável Laboratório Externo inativo no sistema.'),
            ('unknown sector', 'SELECT norda_pcp.desbloqueia_documento(1, 99, 11, ''Parecer do teste.'')',
             '22023: Setor Responsável inválido ou não cadastrado.'),
            ('no sector', 'SELECT norda_pcp.desbloqueia_documento(1, NULL, 11, ''Parecer do teste.'')',
             '22023: Setor Responsável inválido ou não cadastrado.'),
            ('block reason', 'SELECT norda_pcp.desbloqueia_documento(1, 10, 1, ''Parecer do teste.'')',
             '22023: Motivo Bloqueio Temperatura fora do padrão não é do tipo de Desbloqueio.'),
            ('inactive reason', 'SELECT norda_pcp.desbloqueia_documento(1, 10, 13, ''Parecer do teste.'')',
             '22023: Motivo Desbloqueio % inativo no sistema.'),
            ('unknown reason', 'SELECT norda_pcp.desbloqueia_documento(1, 10, 99, ''Parecer do teste.'')',
             '22023: Motivo Desbloqueio inválido ou não cadastrado.'),
            ('released block', 'SELECT norda_pcp.desbloqueia_documento(3, 10, 11, ''Parecer do teste.'')',
             'P0001: ATENÇÃO! O bloqueio do documento NC-2024-003 já foi desbloqueado por cq_qualidade em 03/03/2024 08:30:00. Nada foi gravado: pesquise novamente.'),
            ('unknown block', 'SELECT norda_pcp.desbloqueia_documento(999, 10, 11, ''Parecer do teste.'')',
             'P0002: Bloqueio 999 não cadastrado.'),
            -- Another company's block is answered as an unknown one.
            ('block of company 2', 'SELECT norda_pcp.desbloqueia_documento(9, 10, 11, ''Parecer do teste.'')',
             'P0002: Bloqueio 9 não cadastrado.'),
            ('return release without labels', 'SELECT norda_pcp.desbloqueia_devolucao(6, 10, 11, ''Parecer do teste.'')',
             '22023: ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!')
        ) AS t (caso, comando, esperado)
    LOOP
        PERFORM pg_temp.chaves(10, '{}');
        v := pg_temp.falha(c.comando);
        ASSERT v LIKE c.esperado, format('%s: got %s', c.caso, COALESCE(v, 'success'));
    END LOOP;
    ASSERT (SELECT max(id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada)
         = (SELECT hist FROM t_antes), 'a refused operation wrote history';
    ASSERT (SELECT string_agg(CAST(row_to_json(b) AS text), ',' ORDER BY id_bloqueio_lote_entrada)
              FROM norda_pcp.bloqueio_lote_entrada b) = (SELECT bloqueios FROM t_antes),
        'a refused operation changed a block record';
END
$$;

-- Document release of block 1, with codes: sector 20 (id 2), reason 12 (id 6).
CREATE TEMPORARY TABLE t_momento (passo text, antes timestamp(0), depois timestamp(0), hist bigint);
INSERT INTO t_momento
SELECT 'documento', CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0)), NULL,
       max(id_hist_bloqueio_lote_entrada)
  FROM norda_pcp.hist_bloqueio_lote_entrada;
SELECT norda_pcp.desbloqueia_documento(1, 20, 12, '  Reinspeção aprovada; lote liberado.  ');
UPDATE t_momento SET depois = CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0));

DO $$
DECLARE
    m  record;
    b  record;
    v  text;
BEGIN
    SELECT * INTO m FROM t_momento WHERE passo = 'documento';
    SELECT * INTO b FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1;
    ASSERT b.id_setor_industria = 2 AND b.id_motivo_bloqueio = 6 AND b.numero_documento = 'NC-2024-001-R'
       AND b.parecer_desbloqueio = '  Reinspeção aprovada; lote liberado.  ' AND b.usuario_desbloqueio = 'cq_qualidade'
       AND b.data_desbloqueio BETWEEN m.antes AND m.depois AND b.observacao = 'Temperatura de 9 °C.',
        format('block record: %s', row_to_json(b));
    SELECT string_agg(format('%s:%s/%s/%s/%s/%s/%s', h.id_lote_entrada, h.bloqueado, h.id_setor_industria,
                             h.id_motivo_bloqueio, h.numero_documento, h.usuario,
                             h.data_operacao = b.data_desbloqueio),
                      ' | ' ORDER BY h.id_hist_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.hist_bloqueio_lote_entrada h
     WHERE h.id_hist_bloqueio_lote_entrada > m.hist;
    ASSERT v = '10:0/2/6/NC-2024-001-R/cq_qualidade/t | 12:0/2/6/NC-2024-001-R/cq_qualidade/t'
            || ' | 20:0/2/6/NC-2024-001-R/cq_qualidade/t | 21:0/2/6/NC-2024-001-R/cq_qualidade/t', v;
    ASSERT (SELECT bool_and(observacao_parecer = '  Reinspeção aprovada; lote liberado.  ')
              FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_hist_bloqueio_lote_entrada > m.hist);
    ASSERT (SELECT string_agg(id_lote_entrada || '=' || bloqueado, ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (10, 12, 20, 21, 22))
         = '10=0,12=0,20=0,21=0,22=0';

    -- Released now: a second release is refused naming who did it and when.
    v := pg_temp.falha('SELECT norda_pcp.desbloqueia_documento(1, 10, 11, ''Outra estação liberando.'')');
    ASSERT v = format('P0001: ATENÇÃO! O bloqueio do documento NC-2024-001-R já foi desbloqueado por cq_qualidade em %s. Nada foi gravado: pesquise novamente.',
                      to_char(b.data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS')), v;
END
$$;

-- Return block 6 (labels 30 and 31, nothing released) in two steps: 30 by
-- cq_qualidade, then 31 by cq_supervisor with another sector, reason and
-- opinion; the block record carries the latest step.
SELECT pg_temp.chaves(10, ARRAY[30]);
SELECT norda_pcp.desbloqueia_devolucao(6, 10, 11, 'Primeira etapa: etiqueta 30 reinspecionada.');
CREATE TEMPORARY TABLE t_etapa1 AS SELECT * FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 6;
GRANT SELECT ON t_etapa1 TO cq_supervisor;

DO $$
BEGIN
    ASSERT (SELECT format('%s/%s/%s/%s/%s', id_setor_industria, id_motivo_bloqueio, numero_documento,
                          parecer_desbloqueio, usuario_desbloqueio)
              FROM t_etapa1) = '1/5/BO-301/Primeira etapa: etiqueta 30 reinspecionada./cq_qualidade';
    ASSERT (SELECT data_desbloqueio IS NOT NULL FROM t_etapa1), 'the block is analysed after its first step';
    ASSERT pg_temp.resultado(6) = 'Liberado parcial', pg_temp.resultado(6);
    ASSERT (SELECT string_agg(id_lote_entrada || '=' || bloqueado, ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (30, 31)) = '30=0,31=1';
END
$$;

SELECT pg_sleep(1.1);
RESET SESSION AUTHORIZATION;
SET SESSION AUTHORIZATION cq_supervisor;
SELECT norda.habilita_papel('norda_user', :'senha');
DELETE FROM norda.clausula_in WHERE chave = 10;
INSERT INTO norda.clausula_in (chave, numero) VALUES (10, 31), (10, 31);
SELECT norda_pcp.desbloqueia_devolucao(6, 20, 12, 'Segunda etapa: etiqueta 31 liberada após análise.');

DO $$
DECLARE
    b  record;
    v  text;
BEGIN
    SELECT * INTO b FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 6;
    ASSERT format('%s/%s/%s/%s/%s', b.id_setor_industria, b.id_motivo_bloqueio, b.numero_documento,
                  b.parecer_desbloqueio, b.usuario_desbloqueio)
         = '2/6/BO-301/Segunda etapa: etiqueta 31 liberada após análise./cq_supervisor', CAST(row_to_json(b) AS text);
    ASSERT b.data_desbloqueio > (SELECT data_desbloqueio FROM t_etapa1), 'the second step''s time';
    ASSERT b.usuario_bloqueio = 'cq_qualidade' AND b.data_bloqueio = '2024-03-06 15:00:00';
    v := pg_temp.historico(6);
    ASSERT v = '30:1/1/1/''BO-301''/''Devolução integral: cliente relatou temperatura inadequada.'''
            || ' | 31:1/1/1/''BO-301''/''Devolução integral: cliente relatou temperatura inadequada.'''
            || ' | 30:0/1/5/''BO-301''/''Primeira etapa: etiqueta 30 reinspecionada.'''
            || ' | 31:0/2/6/''BO-301''/''Segunda etapa: etiqueta 31 liberada após análise.''', v;
    ASSERT pg_temp.resultado(6) = 'Liberado Integral', pg_temp.resultado(6);

    -- Ticking a label that is no longer held: refused, naming the latest step.
    DELETE FROM norda.clausula_in WHERE chave = 10;
    INSERT INTO norda.clausula_in (chave, numero) VALUES (10, 31);
    v := pg_temp.falha('SELECT norda_pcp.desbloqueia_devolucao(6, 10, 11, ''Terceira etapa que não deve valer.'')');
    ASSERT v = format('P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) já foi(ram) desbloqueada(s) por cq_supervisor em %s. Nada foi gravado: pesquise novamente.',
                      to_char(b.data_desbloqueio, 'DD/MM/YYYY HH24:MI:SS')), v;
    -- Block 7 was released in part by cq_supervisor: 32 is free, 33 still held.
    INSERT INTO norda.clausula_in (chave, numero) VALUES (10, 32), (10, 33);
    DELETE FROM norda.clausula_in WHERE chave = 10 AND numero = 31;
    v := pg_temp.falha('SELECT norda_pcp.desbloqueia_devolucao(7, 10, 11, ''Etapa com etiqueta já liberada.'')');
    ASSERT v LIKE 'P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) já foi(ram) desbloqueada(s) por cq_supervisor em 08/03/2024 09:00:00.%', v;
    -- A label the block never held (41 belongs to block 9).
    DELETE FROM norda.clausula_in WHERE chave = 10;
    INSERT INTO norda.clausula_in (chave, numero) VALUES (10, 41), (10, 42);
    v := pg_temp.falha('SELECT norda_pcp.desbloqueia_devolucao(10, 10, 11, ''Etiqueta de outro bloqueio.'')');
    ASSERT v = 'P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) não está(ão) mais bloqueada(s) por este bloqueio. Nada foi gravado: pesquise novamente.', v;
    ASSERT (SELECT CAST(row_to_json(x) AS text) = CAST(row_to_json(b) AS text)
              FROM norda_pcp.bloqueio_lote_entrada x WHERE x.id_bloqueio_lote_entrada = 6),
        'a refused step changed the block record';
END
$$;

RESET SESSION AUTHORIZATION;
