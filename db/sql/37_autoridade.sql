-- Checks every write routine makes before it touches a row. The write
-- routines run as their owner, so they must check themselves what the
-- caller may do: that the session passed the application role gate and
-- that its (session) user may work with the company.

CREATE FUNCTION norda.exige_papel()
    RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF COALESCE(current_setting('norda.papel', true), '') <> 'norda_user' THEN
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
