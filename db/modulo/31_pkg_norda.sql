-- Session settings: language/date conventions and the current company.

-- Dates typed as "dd/mm/yyyy" (optionally with "hh:mm:ss") convert to
-- timestamps; output stays ISO so clients parse it without guessing.
CREATE PROCEDURE norda.set_nls_parameters()
    LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
    PERFORM set_config('IntervalStyle', 'postgres', false);
END
$$;

COMMENT ON PROCEDURE norda.set_nls_parameters() IS
    'Session date conventions: text dates read day-month-year.';

-- The session's current company, for the rest of the session. A null clears
-- it; a company the session user may not work with is refused. It is kept in
-- a session-private row that only this routine writes, so that nothing can
-- make get_empresa answer a company the right check never saw.
CREATE PROCEDURE pkg_norda.set_empresa(p_codigo_empresa numeric)
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_empresa integer;
BEGIN
    IF abs(round(p_codigo_empresa)) > 2147483647 THEN
        RAISE EXCEPTION 'O usuário % não tem permissão para a empresa %.', session_user, p_codigo_empresa
            USING ERRCODE = '42501';
    END IF;
    v_empresa := CAST(round(p_codigo_empresa) AS integer);
    IF v_empresa IS NULL THEN
        DELETE FROM norda_sessao.empresa_sessao e WHERE e.sessao = norda.sessao_atual();
        RETURN;
    END IF;
    PERFORM norda.exige_empresa(v_empresa);
    INSERT INTO norda_sessao.empresa_sessao (sessao, usuario, inicio_processo, codigo_empresa)
    VALUES (norda.sessao_atual(), session_user, norda.inicio_processo(), v_empresa)
    ON CONFLICT (sessao) DO UPDATE
       SET usuario = EXCLUDED.usuario,
           inicio_processo = EXCLUDED.inicio_processo,
           codigo_empresa = EXCLUDED.codigo_empresa;
END
$$;

-- Clients that bind the company as a double precision value reach the same
-- procedure (double precision does not convert to numeric implicitly).
CREATE PROCEDURE pkg_norda.set_empresa(p_codigo_empresa double precision)
    LANGUAGE plpgsql
AS $$
BEGIN
    CALL pkg_norda.set_empresa(CAST(p_codigo_empresa AS numeric));
END
$$;

-- Null until a company was set in this session (by this user, in this
-- server process).
CREATE FUNCTION pkg_norda.get_empresa()
    RETURNS integer
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    RETURN (SELECT e.codigo_empresa
              FROM norda_sessao.empresa_sessao e
             WHERE e.sessao = norda.sessao_atual()
               AND e.usuario = session_user
               AND e.inicio_processo = norda.inicio_processo());

COMMENT ON PROCEDURE pkg_norda.set_empresa(numeric) IS 'Makes a company the session''s current company.';
COMMENT ON FUNCTION pkg_norda.get_empresa() IS 'The session''s current company, null when none was set.';
