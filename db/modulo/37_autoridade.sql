-- Checks every write routine makes before it touches a row, and the values
-- the row-level policies compare with. The write routines run as their
-- owner, so they must check themselves what the caller may do: that the
-- session passed the application role gate and that its (session) user may
-- work with the company.

CREATE FUNCTION norda.exige_papel()
    RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT norda.papel_habilitado() THEN
        RAISE EXCEPTION 'Sessão sem o papel da aplicação habilitado.'
            USING ERRCODE = '42501';
    END IF;
END
$$;

COMMENT ON FUNCTION norda.exige_papel() IS
    'Raises insufficient_privilege unless this session passed norda.habilita_papel.';

CREATE FUNCTION norda.exige_empresa(p_codigo_empresa integer)
    RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF p_codigo_empresa IS NULL OR norda.permissao_empresa(p_codigo_empresa) <> 1 THEN
        RAISE EXCEPTION 'O usuário % não tem permissão para a empresa %.', session_user, p_codigo_empresa
            USING ERRCODE = '42501';
    END IF;
END
$$;

COMMENT ON FUNCTION norda.exige_empresa(integer) IS
    'Raises insufficient_privilege unless the session user may work with the company.';

-- The same for each company of a list (a null list: none).
CREATE FUNCTION norda.exige_empresas(p_empresas integer[])
    RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_empresa integer;
BEGIN
    FOREACH v_empresa IN ARRAY COALESCE(p_empresas, '{}') LOOP
        PERFORM norda.exige_empresa(v_empresa);
    END LOOP;
END
$$;

COMMENT ON FUNCTION norda.exige_empresas(integer[]) IS
    'Raises insufficient_privilege unless the session user may work with every company of the list.';

-- What the policies compare with, as arrays a statement computes once: the
-- policies call these inside a scalar subquery, which the planner runs once
-- per statement (an InitPlan) rather than once per row. Empty before the gate.
CREATE FUNCTION norda.empresas_sessao()
    RETURNS integer[]
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT norda.papel_habilitado() THEN
        RETURN CAST(ARRAY[] AS integer[]);
    END IF;
    RETURN ARRAY(SELECT p.codigo_empresa FROM norda.empresas_permitidas p ORDER BY 1);
END
$$;

COMMENT ON FUNCTION norda.empresas_sessao() IS
    'Companies this session may read: the session user''s, once the gate is passed; else none.';

CREATE FUNCTION norda.almoxarifados_sessao()
    RETURNS integer[]
    LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_empresas integer[] := norda.empresas_sessao();
BEGIN
    RETURN ARRAY(SELECT a.codigo_almoxarifado
                   FROM norda_mat.almoxarifado a
                  WHERE a.codigo_empresa = ANY (v_empresas)
                  ORDER BY 1);
END
$$;

COMMENT ON FUNCTION norda.almoxarifados_sessao() IS
    'Warehouses of the companies this session may read.';

-- Whether a company code exists at all, whoever asks: the company field tells
-- "no right" apart from "no such company" (the name stays behind the policy).
CREATE FUNCTION norda.empresa_cadastrada(p_codigo_empresa integer)
    RETURNS integer
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    RETURN CASE
               WHEN EXISTS (SELECT 1 FROM norda_fis.empresa e WHERE e.codigo_empresa = p_codigo_empresa)
               THEN 1
               ELSE 0
           END;

COMMENT ON FUNCTION norda.empresa_cadastrada(integer) IS
    '1 when the company code exists, whether or not this session may read it.';
