-- What the demo user (an INHERIT member of norda_user) may and may not do,
-- and the application role password check.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

-- A known role password for this test only.
DELETE FROM norda.papel_senha WHERE papel = 'norda_user';
INSERT INTO norda.papel_senha (papel, senha_hash)
VALUES ('norda_user', public.crypt('SENHA0DE0TESTE0COM029CARACTER', public.gen_salt('bf', 4)));

SET SESSION AUTHORIZATION cq_qualidade;

-- Returns the SQLSTATE a statement fails with, or null when it runs. What it
-- did is rolled back either way.
CREATE FUNCTION pg_temp.estado(p_sql text)
    RETURNS text
    LANGUAGE plpgsql
AS $$
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'ok' USING ERRCODE = 'P0002';
EXCEPTION
    WHEN SQLSTATE 'P0002' THEN
        RETURN NULL;
    WHEN OTHERS THEN
        RETURN SQLSTATE;
END
$$;

DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('read labels',                  'SELECT count(*) FROM norda_pcp.lote_entrada', NULL),
            ('read the history view',        'SELECT count(*) FROM norda_pcp.v_hist_bloqueio_lote_entrada', NULL),
            ('read warehouses by company',   'SELECT count(*) FROM norda_mat.v_almoxarifado', NULL),
            ('flag a label blocked',         'UPDATE norda_pcp.lote_entrada SET bloqueado = 1 WHERE id_lote_entrada = 1', NULL),
            ('change a label''s weight',     'UPDATE norda_pcp.lote_entrada SET peso = 1 WHERE id_lote_entrada = 1', '42501'),
            ('cancel a label',               'UPDATE norda_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 1', '42501'),
            ('create a label',               'INSERT INTO norda_pcp.lote_entrada (numero_caixa, sequencial_produto, codigo_almoxarifado) VALUES (''X'', 1, 101)', '42501'),
            ('delete a label',               'DELETE FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 1', '42501'),
            ('write a block record',
             'INSERT INTO norda_pcp.bloqueio_lote_entrada (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio, numero_documento, usuario_bloqueio, data_bloqueio) VALUES (nextval(''norda_pcp.sq_bloqueio_lote_entrada''), 1, 1, 1, ''T'', USER, norda.sysdate())', NULL),
            ('write a history record',
             'INSERT INTO norda_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario) VALUES (nextval(''norda_pcp.sq_hist_bloqueio_lote_entrada''), 1, 1, 1, 1, norda.sysdate(), USER)', NULL),
            ('release a block record',
             'UPDATE norda_pcp.bloqueio_lote_entrada SET data_desbloqueio = norda.sysdate(), usuario_desbloqueio = USER WHERE id_bloqueio_lote_entrada = 1', NULL),
            ('correct history texts',        'UPDATE norda_pcp.hist_bloqueio_lote_entrada SET numero_documento = ''X'' WHERE id_bloqueio_lote_entrada = 1', NULL),
            ('delete history',               'DELETE FROM norda_pcp.hist_bloqueio_lote_entrada WHERE id_lote_entrada = 1', '42501'),
            ('delete a block record',        'DELETE FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada = 1', '42501'),
            ('change reference data',        'UPDATE norda_pcp.setor_industria SET ativo = 1', '42501'),
            ('change accounting closings',   'DELETE FROM norda_fis.fechamento_contabil', '42501'),
            ('use the key table',            'INSERT INTO norda.clausula_in (chave, numero) VALUES (1, 1)', NULL),
            ('read the password hashes',     'SELECT count(*) FROM norda.papel_senha', '42501'),
            ('read other users'' rights',    'SELECT count(*) FROM norda.usuario_empresa', '42501'),
            ('read other sessions'' rows',   'SELECT count(*) FROM norda_sessao.clausula_in', '42501'),
            ('call the routines',            'SELECT pkg_erro.mensagem_erro(''x''), pkg_norda.get_empresa(), norda.permissao_empresa(1)', NULL)
        ) AS t (caso, comando, esperado)
    LOOP
        v := pg_temp.estado(c.comando);
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('%s: SQLSTATE %s, expected %s', c.caso, COALESCE(v, 'none'), COALESCE(c.esperado, 'none'));
    END LOOP;

    -- USER in records is the login name, not the application role.
    ASSERT (SELECT USER) = 'cq_qualidade';
    ASSERT NOT (SELECT rolsuper OR rolcreaterole OR rolcreatedb OR rolbypassrls
                  FROM pg_roles WHERE rolname = 'cq_qualidade'),
        'the demo user must hold no administrative attribute';
    ASSERT NOT (SELECT rolcanlogin OR rolsuper FROM pg_roles WHERE rolname = 'norda_user'),
        'the application role must not log in';
END
$$;

-- The role password: the right one passes, a wrong or missing one fails
-- with invalid_password.
DO $$
DECLARE
    c  record;
    v  text;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('certa',        'norda_user', 'SENHA0DE0TESTE0COM029CARACTER', NULL),
            ('nome em maiúsculas', 'NORDA_USER', 'SENHA0DE0TESTE0COM029CARACTER', NULL),
            ('errada',       'norda_user', 'SENHA0DE0TESTE0COM029CARACTEX', '28P01'),
            ('vazia',        'norda_user', '',                              '28P01'),
            ('nula',         'norda_user', NULL,                            '28P01'),
            ('papel sem senha', 'cq_supervisor', 'SENHA0DE0TESTE0COM029CARACTER', '28P01')
        ) AS t (caso, papel, senha, esperado)
    LOOP
        v := pg_temp.estado(format('SELECT norda.habilita_papel(%L, %L)', c.papel, c.senha));
        ASSERT v IS NOT DISTINCT FROM c.esperado,
            format('habilita_papel (%s): SQLSTATE %s, expected %s', c.caso, COALESCE(v, 'none'), COALESCE(c.esperado, 'none'));
    END LOOP;
END
$$;

RESET SESSION AUTHORIZATION;
