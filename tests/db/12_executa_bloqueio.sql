-- The block entry dialog's routine as the plant user after the role gate:
-- block labels (A), release labels from the labels list (B), release whole
-- blocks (C); what each stores, what it refuses, and that a failure half way
-- stores nothing.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

-- The routines must not need the caller's own rights on what they write.
REVOKE INSERT, UPDATE, DELETE ON norda_pcp.bloqueio_lote_entrada, norda_pcp.hist_bloqueio_lote_entrada FROM norda_user;
REVOKE UPDATE (bloqueado) ON norda_pcp.lote_entrada FROM norda_user;
REVOKE USAGE ON SEQUENCE norda_pcp.sq_bloqueio_lote_entrada, norda_pcp.sq_hist_bloqueio_lote_entrada FROM norda_user;

-- Legacy data: labels 16 and 19 blocked by history rows without a block and
-- without a document (the only kind the labels list may release).
INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
    (id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario)
VALUES (16, 1, 1, 1, '2024-03-09 10:00:00', 'legado'),
       (19, 1, 1, 1, '2024-03-09 10:00:00', 'legado');
UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada IN (16, 19);

-- A failure at the last step (the labels' flag) for label 2 only.
CREATE FUNCTION public.t_falha_forcada() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'falha forçada no teste';
END
$$;
CREATE TRIGGER t_falha_forcada BEFORE UPDATE ON norda_pcp.lote_entrada
    FOR EACH ROW WHEN (NEW.id_lote_entrada = 2) EXECUTE FUNCTION public.t_falha_forcada();

SET SESSION AUTHORIZATION cq_qualidade;
SELECT norda.habilita_papel('norda_user', :'senha');

-- SQLSTATE and message of a statement that fails, or null; what it did is
-- rolled back either way.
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

CREATE FUNCTION pg_temp.executa(p_setor bigint, p_motivo bigint, p_tipo text, p_documento text, p_observacao text,
                                p_empresa numeric, p_tipo_documento integer)
    RETURNS text
    LANGUAGE sql
    RETURN format('SELECT norda_pcp.executa_bloqueio_desbloqueio(%s, %s, %L, %L, %L, %s, %s)',
                  p_setor, p_motivo, p_tipo, p_documento, p_observacao, p_empresa, p_tipo_documento);

CREATE TEMPORARY TABLE t_marca (passo text PRIMARY KEY, hist bigint, bloqueio bigint, antes timestamp(0), depois timestamp(0));
CREATE FUNCTION pg_temp.marca(p_passo text)
    RETURNS void
    LANGUAGE sql
BEGIN ATOMIC
    INSERT INTO t_marca (passo, hist, bloqueio, antes)
    SELECT p_passo,
           (SELECT max(id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada),
           (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada),
           CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0));
END;
CREATE FUNCTION pg_temp.fim(p_passo text)
    RETURNS void
    LANGUAGE sql
BEGIN ATOMIC
    UPDATE t_marca SET depois = CAST(date_trunc('second', CAST(clock_timestamp() AS timestamp)) AS timestamp(0))
     WHERE passo = p_passo;
END;

-- Refusals: each stores nothing. Labels 1 and 2 are free "Produzida", 10 is
-- blocked with a document, 4 is shipped, 40 belongs to company 2.
SELECT pg_temp.marca('recusas');
DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('sector inactive',            1, ARRAY[1], 4, 1, 'B', 'D1', 1, 0,
             '22023: OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. Por favor verifique.'),
            ('sector with null ATIVO',     1, ARRAY[1], 5, 1, 'B', 'D1', 1, 0, '22023: OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido.%'),
            ('unknown sector',             1, ARRAY[1], 99, 1, 'B', 'D1', 1, 0, '22023: %Setor Responsável Válido%'),
            ('release reason to block',    1, ARRAY[1], 1, 5, 'B', 'D1', 1, 0,
             '22023: OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique.'),
            ('block reason to release',    1, ARRAY[16], 1, 1, 'D', NULL, 1, 0, '22023: %Motivo Válido%'),
            ('inactive reason',            1, ARRAY[1], 1, 4, 'B', 'D1', 1, 0, '22023: %Motivo Válido%'),
            ('unknown operation',          1, ARRAY[1], 1, 1, 'X', 'D1', 1, 0, '22023: Tipo de operação inválido: X.%'),
            ('block without document',     1, ARRAY[1], 1, 1, 'B', '   ', 1, 0,
             '22023: OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo "Número Documento".'),
            ('nothing selected',           1, ARRAY[]::bigint[], 1, 1, 'B', 'D1', 1, 0,
             '22023: ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!'),
            ('no block selected',          9, ARRAY[]::bigint[], 1, 5, 'D', NULL, 1, 1, '22023: ATENÇÃO! É necessário selecionar%'),
            ('block into company 2',       1, ARRAY[1], 1, 1, 'B', 'D1', 2, 0, '42501: %'),
            ('label of company 2',         1, ARRAY[1, 40], 1, 1, 'B', 'D1', 1, 0, '42501: %'),
            -- A block of another company is answered as one that does not exist.
            ('release a block of company 2', 9, ARRAY[9], 1, 5, 'D', NULL, 1, 1, 'P0002: Bloqueio 9 não cadastrado.'),
            ('release an unknown block',   9, ARRAY[4, 999999], 1, 5, 'D', NULL, 1, 1,
             'P0002: Bloqueio 999999 não cadastrado.'),
            ('block a blocked label',      1, ARRAY[1, 10], 1, 1, 'B', 'D1', 1, 0,
             'P0001: ATENÇÃO! 1 etiqueta(s) selecionada(s) foi(ram) alterada(s) por outro usuário desde a pesquisa e não pode(m) ser bloqueada(s). Nada foi gravado: pesquise novamente.'),
            ('block a shipped label',      1, ARRAY[4, 1], 1, 1, 'B', 'D1', 1, 0, 'P0001: ATENÇÃO! 1 etiqueta(s)%bloqueada(s).%'),
            ('block a cancelled label',    1, ARRAY[8], 1, 1, 'B', 'D1', 1, 0, 'P0001: ATENÇÃO! 1 etiqueta(s)%'),
            ('block no label at all',      1, ARRAY[1, 999999, 999998], 1, 1, 'B', 'D1', 1, 0, 'P0001: ATENÇÃO! 2 etiqueta(s)%'),
            ('release a free label',       1, ARRAY[1, 2, 16], 1, 5, 'D', NULL, 1, 0,
             'P0001: ATENÇÃO! 2 etiqueta(s) selecionada(s) foi(ram) alterada(s) por outro usuário desde a pesquisa e não pode(m) ser desbloqueada(s). Nada foi gravado: pesquise novamente.'),
            ('release a label with a document', 1, ARRAY[10, 16], 1, 5, 'D', NULL, 1, 0, 'P0001: ATENÇÃO! 1 etiqueta(s)%desbloqueada(s)%'),
            ('failure at the last step',   1, ARRAY[1, 2], 1, 1, 'B', 'D1', 1, 0, 'P0001: falha forçada no teste')
        ) AS t (caso, chave, numeros, setor, motivo, tipo, documento, empresa, tipo_documento, esperado)
    LOOP
        PERFORM pg_temp.chaves(c.chave, c.numeros);
        v := pg_temp.falha(pg_temp.executa(c.setor, c.motivo, c.tipo, c.documento, 'Observação do teste',
                                           c.empresa, c.tipo_documento));
        ASSERT v LIKE c.esperado, format('%s: got %s', c.caso, COALESCE(v, 'success'));
    END LOOP;

    ASSERT (SELECT max(id_hist_bloqueio_lote_entrada) FROM norda_pcp.hist_bloqueio_lote_entrada)
         = (SELECT hist FROM t_marca WHERE passo = 'recusas'), 'a refused operation wrote history';
    ASSERT (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada)
         = (SELECT bloqueio FROM t_marca WHERE passo = 'recusas'), 'a refused operation wrote a block record';
    ASSERT (SELECT string_agg(id_lote_entrada || '=' || COALESCE(bloqueado, 0), ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (1, 2, 10, 16)) = '1=0,2=0,10=1,16=1',
        'a refused operation changed a label';
END
$$;

-- A: block labels 1, 15 and 17 (17 keyed twice, keys out of order) with an
-- observation that has blanks around it.
SELECT pg_temp.chaves(1, ARRAY[17, 1, 15, 17]);
SELECT pg_temp.marca('A');
SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 2, 'B', 'NC-TESTE-A', '  Caixas sem lacre.  ', 1.0, 0);
SELECT pg_temp.fim('A');

DO $$
DECLARE
    m  record;
    b  record;
    v  text;
BEGIN
    SELECT * INTO m FROM t_marca WHERE passo = 'A';
    SELECT * INTO b FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada > m.bloqueio;
    ASSERT (SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada > m.bloqueio) = 1,
        'one block record';
    ASSERT b.codigo_empresa = 1 AND b.id_setor_industria = 1 AND b.id_motivo_bloqueio = 2
       AND b.numero_documento = 'NC-TESTE-A' AND b.observacao = '  Caixas sem lacre.  '
       AND b.usuario_bloqueio = 'cq_qualidade' AND b.id_boletim_ocorrencia_dev IS NULL
       AND b.parecer_desbloqueio IS NULL AND b.usuario_desbloqueio IS NULL AND b.data_desbloqueio IS NULL,
        format('block record: %s', row_to_json(b));
    ASSERT b.data_bloqueio BETWEEN m.antes AND m.depois,
        format('block time %s outside %s .. %s', b.data_bloqueio, m.antes, m.depois);

    -- One history row per label, ids from the sequence in label order.
    SELECT string_agg(format('%s:%s/%s/%s/%s/%s/%s/%s/%s', h.id_lote_entrada, h.id_setor_industria,
                             h.id_motivo_bloqueio, h.bloqueado, h.usuario,
                             h.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada, h.numero_documento,
                             h.observacao_parecer, h.data_operacao = b.data_bloqueio),
                      ' | ' ORDER BY h.id_hist_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.hist_bloqueio_lote_entrada h
     WHERE h.id_hist_bloqueio_lote_entrada > m.hist;
    ASSERT v = '1:1/2/1/cq_qualidade/t/NC-TESTE-A/  Caixas sem lacre.  /t'
            || ' | 15:1/2/1/cq_qualidade/t/NC-TESTE-A/  Caixas sem lacre.  /t'
            || ' | 17:1/2/1/cq_qualidade/t/NC-TESTE-A/  Caixas sem lacre.  /t',
        format('history rows: %s', v);

    -- The labels are blocked and the lists' view shows this block.
    ASSERT (SELECT string_agg(le.id_lote_entrada || '=' || le.bloqueado || '/' || h.numero_documento, ','
                              ORDER BY le.id_lote_entrada)
              FROM norda_pcp.lote_entrada le
              JOIN norda_pcp.v_hist_bloqueio_lote_entrada h ON h.id_lote_entrada = le.id_lote_entrada
             WHERE le.id_lote_entrada IN (1, 15, 17)) = '1=1/NC-TESTE-A,15=1/NC-TESTE-A,17=1/NC-TESTE-A';

    -- Blocking any of them again is refused: never two open blocks.
    PERFORM pg_temp.chaves(1, ARRAY[2, 15]);
    v := pg_temp.falha(pg_temp.executa(1, 1, 'B', 'NC-TESTE-A2', NULL, 1, 0));
    ASSERT v LIKE 'P0001: ATENÇÃO! 1 etiqueta(s)%', format('second block: %s', v);
END
$$;

-- B: release labels 16 and 19 from the labels list, with an empty document
-- field and an opinion with blanks around it; block 1 stays open.
SELECT pg_temp.chaves(1, ARRAY[19, 16]);
SELECT pg_temp.marca('B');
SELECT norda_pcp.executa_bloqueio_desbloqueio(2, 6, 'D', '', '  Reinspeção sem alterações.  ', 1, 0);
SELECT pg_temp.fim('B');

DO $$
DECLARE
    m  record;
    v  text;
BEGIN
    SELECT * INTO m FROM t_marca WHERE passo = 'B';
    SELECT string_agg(format('%s:%s/%s/%s/%s/%L/%L/%s', h.id_lote_entrada, h.id_setor_industria,
                             h.id_motivo_bloqueio, h.bloqueado, h.usuario, h.id_bloqueio_lote_entrada,
                             h.numero_documento, h.observacao_parecer),
                      ' | ' ORDER BY h.id_hist_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.hist_bloqueio_lote_entrada h
     WHERE h.id_hist_bloqueio_lote_entrada > m.hist;
    ASSERT v = '16:2/6/0/cq_qualidade/NULL/NULL/  Reinspeção sem alterações.  '
            || ' | 19:2/6/0/cq_qualidade/NULL/NULL/  Reinspeção sem alterações.  ',
        format('release rows: %s', v);
    ASSERT (SELECT bool_and(h.data_operacao BETWEEN m.antes AND m.depois)
              FROM norda_pcp.hist_bloqueio_lote_entrada h WHERE h.id_hist_bloqueio_lote_entrada > m.hist);
    ASSERT (SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada) = m.bloqueio,
        'a release of labels creates no block record';
    ASSERT (SELECT count(*) FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (16, 19) AND bloqueado = 0) = 2;
    ASSERT (SELECT data_desbloqueio IS NULL FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1);
END
$$;

-- C: release blocks 1 (open: labels 10, 12, 20, 21 held; 22 released alone
-- before), 3 (released before; its label 25 is now held by block 4) and 7
-- (a return block released in part: 33 and 34 still held). The document
-- number given is not used: release rows carry each block's own.
CREATE TEMPORARY TABLE t_bloqueios_antes AS
    SELECT * FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada IN (3, 4, 7);
SELECT pg_temp.chaves(9, ARRAY[7, 1, 3]);
SELECT pg_temp.marca('C');
SELECT norda_pcp.executa_bloqueio_desbloqueio(2, 6, 'D', 'OUTRO-DOC', 'Reinspeção aprovada pelo laboratório.', 1, 1);
SELECT pg_temp.fim('C');

DO $$
DECLARE
    m  record;
    b  record;
    v  text;
BEGIN
    SELECT * INTO m FROM t_marca WHERE passo = 'C';
    SELECT * INTO b FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1;
    ASSERT b.id_setor_industria = 2 AND b.id_motivo_bloqueio = 6 AND b.numero_documento = 'NC-2024-001'
       AND b.parecer_desbloqueio = 'Reinspeção aprovada pelo laboratório.' AND b.usuario_desbloqueio = 'cq_qualidade'
       AND b.data_desbloqueio BETWEEN m.antes AND m.depois
       AND b.usuario_bloqueio = 'cq_qualidade' AND b.data_bloqueio = '2024-03-05 10:00:00',
        format('open block released: %s', row_to_json(b));
    -- Blocks released before keep their data.
    ASSERT (SELECT count(*) FROM norda_pcp.bloqueio_lote_entrada n
              JOIN t_bloqueios_antes a USING (id_bloqueio_lote_entrada)
             WHERE row(n.*) IS NOT DISTINCT FROM row(a.*)) = 3, 'blocks 3, 4 and 7 must stay as they were';

    SELECT string_agg(format('%s:%s/%s/%s/%s/%s/%s', h.id_lote_entrada, h.id_bloqueio_lote_entrada,
                             h.numero_documento, h.bloqueado, h.id_setor_industria, h.id_motivo_bloqueio,
                             h.data_operacao = b.data_desbloqueio),
                      ' | ' ORDER BY h.id_hist_bloqueio_lote_entrada) INTO v
      FROM norda_pcp.hist_bloqueio_lote_entrada h
     WHERE h.id_hist_bloqueio_lote_entrada > m.hist;
    ASSERT v = '10:1/NC-2024-001/0/2/6/t | 12:1/NC-2024-001/0/2/6/t | 20:1/NC-2024-001/0/2/6/t'
            || ' | 21:1/NC-2024-001/0/2/6/t | 33:7/BO-302/0/2/6/t | 34:7/BO-302/0/2/6/t',
        format('release rows: %s', v);
    ASSERT (SELECT string_agg(id_lote_entrada || '=' || bloqueado, ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.lote_entrada WHERE id_lote_entrada IN (10, 12, 20, 21, 22, 25, 33, 34))
         = '10=0,12=0,20=0,21=0,22=0,25=1,33=0,34=0';

    -- Again: nothing is left to release, nothing is written.
    PERFORM pg_temp.chaves(9, ARRAY[1, 7]);
    PERFORM norda_pcp.executa_bloqueio_desbloqueio(1, 5, 'D', NULL, 'Segunda liberação do mesmo bloco.', 1, 1);
    ASSERT (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada h WHERE h.id_hist_bloqueio_lote_entrada > m.hist) = 6,
        'a second release of the same blocks wrote history';
    ASSERT (SELECT parecer_desbloqueio FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1)
         = 'Reinspeção aprovada pelo laboratório.';
END
$$;

-- The routines run as their owner with a pinned search path, and only the
-- application role may call them; their inner steps nobody may call.
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN
        SELECT p.oid, p.proname, p.prosecdef, p.proconfig, p.proacl
          FROM pg_proc p
         WHERE p.pronamespace = CAST('norda_pcp' AS regnamespace)
           AND p.proname IN ('executa_bloqueio_desbloqueio', 'corrige_bloqueio', 'corrige_bloqueio_documento',
                             'desbloqueia_documento', 'desbloqueia_devolucao')
    LOOP
        ASSERT r.prosecdef, format('%s must be SECURITY DEFINER', r.proname);
        ASSERT r.proconfig = ARRAY['search_path=pg_catalog, pg_temp'], format('%s: %s', r.proname, r.proconfig);
        -- Correcting a block's sector and reason is a supervisor's right.
        ASSERT has_function_privilege('cq_qualidade', r.oid, 'EXECUTE') = (r.proname <> 'corrige_bloqueio'), r.proname;
        ASSERT has_function_privilege('cq_supervisor', r.oid, 'EXECUTE'), r.proname;
        ASSERT (SELECT array_agg(CAST(CAST(a.grantee AS regrole) AS text) ORDER BY 1)
                  FROM aclexplode(r.proacl) a
                 WHERE a.grantee <> (SELECT proowner FROM pg_proc WHERE oid = r.oid))
             = ARRAY[CASE r.proname WHEN 'corrige_bloqueio' THEN 'norda_supervisor' ELSE 'norda_user' END],
            format('%s is granted to %s', r.proname, r.proacl);
    END LOOP;
    -- Everything above ran without the plant user's own write rights.
    ASSERT pg_temp.falha('UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 2') LIKE '42501:%';
    ASSERT pg_temp.falha('INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_lote_entrada, id_setor_industria,'
                         ' id_motivo_bloqueio, bloqueado, data_operacao, usuario) VALUES (2, 1, 1, 1, LOCALTIMESTAMP, USER)')
           LIKE '42501:%';
    ASSERT (SELECT count(*) FROM pg_proc p
             WHERE p.pronamespace = CAST('norda_pcp' AS regnamespace)
               AND p.proname IN ('momento_operacao', 'exige_numero_documento', 'setor_valido', 'motivo_valido',
                                 'trava_bloqueio', 'trava_etiquetas_retidas', 'libera_etiquetas_retidas',
                                 'corrige_registro_bloqueio')
               AND NOT has_function_privilege('cq_supervisor', p.oid, 'EXECUTE')) = 8,
        'the inner steps must not be callable by the plant user';
END
$$;

-- The operation token is stored with the operation, in its transaction: a
-- rolled-back operation leaves none, and a token serves once.
SELECT pg_temp.chaves(1, ARRAY[100]);
SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'NC-TOKEN', NULL, 1, 0,
                                              'a3f1c2d4-0000-4000-8000-000000000001');
BEGIN;
SELECT pg_temp.chaves(1, ARRAY[101]);
SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'NC-TOKEN', NULL, 1, 0,
                                              'a3f1c2d4-0000-4000-8000-000000000002');
ROLLBACK;
SELECT pg_temp.chaves(1, ARRAY[102]);
DO $$
BEGIN
    ASSERT norda_pcp.operacao_gravada('a3f1c2d4-0000-4000-8000-000000000001'), 'a committed operation is stored';
    ASSERT NOT norda_pcp.operacao_gravada('a3f1c2d4-0000-4000-8000-000000000002'), 'a rolled-back one is not';
    ASSERT pg_temp.falha($q$SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'NC-TOKEN', NULL, 1, 0,
                             'a3f1c2d4-0000-4000-8000-000000000001')$q$) LIKE '23505:%pk_operacao_bloqueio%',
        'a token serves once';
    ASSERT (SELECT bloqueado FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 102) = 0;
    ASSERT (SELECT bloqueado FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 100) = 1;
    ASSERT pg_temp.falha('SELECT count(*) FROM norda_pcp.operacao_bloqueio') LIKE '42501:%',
        'the tokens are read through operacao_gravada only';
    ASSERT NOT has_function_privilege('cq_qualidade', 'norda_pcp.registra_operacao(uuid, text)', 'EXECUTE');
END
$$;

RESET SESSION AUTHORIZATION;

-- A user of two companies blocks labels of both for company 1: the block
-- record is company 1's, each history row its label's company.
GRANT SELECT, INSERT ON t_marca TO cq_supervisor;
SET SESSION AUTHORIZATION cq_supervisor;
SELECT norda.habilita_papel('norda_user', :'senha');
SELECT pg_temp.chaves(1, ARRAY[130, 103]);
SELECT pg_temp.marca('duas empresas');
SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 2, 'B', 'NC-DUAS-EMPRESAS', NULL, 1, 0);

DO $$
DECLARE
    m record;
BEGIN
    SELECT * INTO m FROM t_marca WHERE passo = 'duas empresas';
    ASSERT (SELECT string_agg(format('%s/%s', codigo_empresa, numero_documento), ',')
              FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada > m.bloqueio)
         = '1/NC-DUAS-EMPRESAS', 'the block record must keep the company asked for';
    ASSERT (SELECT string_agg(format('%s:%s', id_lote_entrada, codigo_empresa), ',' ORDER BY id_lote_entrada)
              FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_hist_bloqueio_lote_entrada > m.hist)
         = '103:1,130:2';
END
$$;

RESET SESSION AUTHORIZATION;
