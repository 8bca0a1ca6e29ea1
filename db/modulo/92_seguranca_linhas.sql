-- Row-level security: what a session of the application role reads.
--
-- - Before the session passes the role gate (norda.habilita_papel) it reads
--   no row of any ERP table, whatever rights membership gives it.
-- - After it, labels, blocks, block history and corrections, warehouses,
--   companies and the per-company parameters are limited to the companies the session user may
--   work with; the other tables are read whole.
--
-- Each policy compares with a value computed once per statement: the call
-- sits in a scalar subquery, which the planner turns into an InitPlan, so a
-- list of a million labels does not call it a million times.
--
-- Table owners (the routines, which run as the owner) and superusers are not
-- subject to the policies. Views read through them run with the caller's
-- rights (security_invoker), so the caller's policies apply to them too;
-- only the views listed below keep their owner's rights, because they read
-- rows the caller must not reach directly and filter them themselves.

-- Company-scoped tables.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('norda_pcp.lote_entrada',               'codigo_almoxarifado = ANY (CAST((SELECT norda.almoxarifados_sessao()) AS integer[]))'),
            ('norda_pcp.bloqueio_lote_entrada',      'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))'),
            ('norda_pcp.hist_bloqueio_lote_entrada', 'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))'),
            ('norda_pcp.correcao_bloqueio_lote_entrada', 'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))'),
            ('norda_mat.almoxarifado',               'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))'),
            ('norda_fis.empresa',                    'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))'),
            ('norda_ven.parametros',                 'codigo_empresa = ANY (CAST((SELECT norda.empresas_sessao()) AS integer[]))')
        ) AS t (tabela, condicao)
    LOOP
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', c.tabela);
        EXECUTE format('CREATE POLICY pl_empresa_sessao ON %s USING (%s)', c.tabela, c.condicao);
    END LOOP;
END
$$;

-- Every other ERP table the application role may touch: the gate alone.
-- Tables added later get the same by running this file's loop again.
CREATE PROCEDURE norda.protege_tabelas_papel()
    LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_tabela regclass;
BEGIN
    FOR v_tabela IN
        SELECT CAST(c.oid AS regclass)
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE c.relkind IN ('r', 'p')
           AND n.nspname IN ('norda', 'norda_pcp', 'norda_ven', 'norda_mat', 'norda_fis', 'norda_fin',
                             'norda_pec', 'norda_nfe')
           AND has_table_privilege('norda_user', c.oid, 'SELECT, INSERT, UPDATE, DELETE')
           AND NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid)
         ORDER BY 1
    LOOP
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', v_tabela);
        EXECUTE format('CREATE POLICY pl_papel_habilitado ON %s USING ((SELECT norda.papel_habilitado()))',
                       v_tabela);
    END LOOP;
END
$$;

COMMENT ON PROCEDURE norda.protege_tabelas_papel() IS
    'Puts the role gate policy on every ERP table the application role may touch and that has no policy yet.';

CALL norda.protege_tabelas_papel();

-- Views that keep their owner's rights: the session-private tables (each
-- session sees its own rows) and the session user's own company rights.
CREATE FUNCTION norda.visoes_do_proprietario()
    RETURNS regclass[]
    LANGUAGE sql STABLE
    RETURN CAST(ARRAY['norda.clausula_in', 'norda.norda_session', 'norda_fis.inconsistencia_contabilizacao',
                      'norda.empresas_permitidas'] AS regclass[]);

DO $$
DECLARE
    v_visao regclass;
BEGIN
    FOR v_visao IN
        SELECT CAST(c.oid AS regclass)
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE c.relkind = 'v'
           AND n.nspname IN ('norda', 'norda_pcp', 'norda_ven', 'norda_mat', 'norda_fis', 'norda_fin',
                             'norda_pec', 'norda_nfe')
           AND has_table_privilege('norda_user', c.oid, 'SELECT')
           AND NOT (c.oid = ANY (CAST(norda.visoes_do_proprietario() AS oid[])))
    LOOP
        EXECUTE format('ALTER VIEW %s SET (security_invoker = true)', v_visao);
    END LOOP;
END
$$;
