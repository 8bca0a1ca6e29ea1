-- Company rights of the connected user and the session's current company.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;

CREATE TEMPORARY TABLE t_direitos (usuario text, empresa integer, permissao integer, na_lista boolean);
GRANT INSERT ON t_direitos TO PUBLIC;

-- Each user records what the routine and the view say about companies 1-3
-- and an unknown one.
SET SESSION AUTHORIZATION cq_qualidade;
INSERT INTO t_direitos
SELECT session_user, e, norda.permissao_empresa(e), e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET SESSION AUTHORIZATION;

SET SESSION AUTHORIZATION cq_supervisor;
INSERT INTO t_direitos
SELECT session_user, e, norda.permissao_empresa(e), e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET SESSION AUTHORIZATION;

-- SET ROLE changes current_user only: the rights stay the session user's
-- (here the superuser, who may work with every company).
SET ROLE cq_qualidade;
INSERT INTO t_direitos
SELECT 'superusuario com set role', e, norda.permissao_empresa(e),
       e IN (SELECT codigo_empresa FROM norda.empresas_permitidas)
  FROM unnest(ARRAY[1, 2, 3, 99]) AS e;
RESET ROLE;

DO $$
DECLARE
    c  record;
    r  t_direitos;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES
            ('cq_qualidade', 1, 1), ('cq_qualidade', 2, 0), ('cq_qualidade', 3, 1), ('cq_qualidade', 99, 0),
            ('cq_supervisor', 1, 1), ('cq_supervisor', 2, 1), ('cq_supervisor', 3, 1), ('cq_supervisor', 99, 0),
            ('superusuario com set role', 1, 1), ('superusuario com set role', 2, 1),
            ('superusuario com set role', 3, 1), ('superusuario com set role', 99, 0)
        ) AS t (usuario, empresa, esperado)
    LOOP
        SELECT * INTO r FROM t_direitos d WHERE d.usuario = c.usuario AND d.empresa = c.empresa;
        ASSERT FOUND, format('no result for %s / %s', c.usuario, c.empresa);
        ASSERT r.permissao = c.esperado,
            format('permissao_empresa(%s) for %s: %s, expected %s', c.empresa, c.usuario, r.permissao, c.esperado);
        ASSERT r.na_lista = (c.esperado = 1),
            format('empresas_permitidas for %s disagrees on company %s', c.usuario, c.empresa);
    END LOOP;
END
$$;

-- The current company: none at first, then whatever was set last, for the
-- rest of the session (across transactions); a company the user may not work
-- with is refused and leaves the current one as it was.
CREATE FUNCTION pg_temp.tenta_empresa(p_empresa numeric)
    RETURNS text
    LANGUAGE plpgsql
AS $$
BEGIN
    CALL pkg_norda.set_empresa(p_empresa);
    RETURN NULL;
EXCEPTION
    WHEN OTHERS THEN
        RETURN SQLSTATE || ' ' || SQLERRM;
END
$$;

SET SESSION AUTHORIZATION cq_qualidade;
CREATE TEMPORARY TABLE t_empresa (passo text, empresa integer, erro text);
INSERT INTO t_empresa VALUES ('inicio', pkg_norda.get_empresa());
CALL pkg_norda.set_empresa(1);
INSERT INTO t_empresa VALUES ('numero', pkg_norda.get_empresa());
CALL pkg_norda.set_empresa(CAST(3 AS double precision));
INSERT INTO t_empresa VALUES ('double precision', pkg_norda.get_empresa());
BEGIN;
CALL pkg_norda.set_empresa(1);
COMMIT;
INSERT INTO t_empresa VALUES ('depois da transacao', pkg_norda.get_empresa());
INSERT INTO t_empresa VALUES ('sem direito', NULL, pg_temp.tenta_empresa(2));
INSERT INTO t_empresa VALUES ('depois da recusa', pkg_norda.get_empresa());
INSERT INTO t_empresa VALUES ('inexistente', NULL, pg_temp.tenta_empresa(12));
INSERT INTO t_empresa VALUES ('fora da faixa', NULL, pg_temp.tenta_empresa(99999999999999999999));
CALL pkg_norda.set_empresa(CAST(NULL AS numeric));
INSERT INTO t_empresa VALUES ('nulo', pkg_norda.get_empresa());

DO $$
DECLARE
    c  record;
    r  t_empresa;
BEGIN
    FOR c IN
        SELECT * FROM (VALUES ('inicio', NULL, NULL), ('numero', 1, NULL), ('double precision', 3, NULL),
                              ('depois da transacao', 1, NULL),
                              ('sem direito', NULL, '42501 O usuário cq_qualidade não tem permissão para a empresa 2.'),
                              ('depois da recusa', 1, NULL),
                              ('inexistente', NULL, '42501 O usuário cq_qualidade não tem permissão para a empresa 12.'),
                              ('fora da faixa', NULL,
                               '42501 O usuário cq_qualidade não tem permissão para a empresa 99999999999999999999.'),
                              ('nulo', NULL, NULL)) AS t (passo, esperado, erro)
    LOOP
        SELECT * INTO r FROM t_empresa e WHERE e.passo = c.passo;
        ASSERT r.empresa IS NOT DISTINCT FROM c.esperado AND r.erro IS NOT DISTINCT FROM c.erro,
            format('"%s": company %s, error %s; expected %s, %s', c.passo, r.empresa, r.erro, c.esperado, c.erro);
    END LOOP;
    ASSERT pg_typeof(pkg_norda.get_empresa()) = CAST('integer' AS regtype);
END
$$;

-- Only set_empresa sets the company: a setting typed by hand changes
-- nothing, the row it keeps is out of reach, and another user of the same
-- session does not inherit it.
CALL pkg_norda.set_empresa(1);
SELECT set_config('norda.empresa', '2', false) \g /dev/null
SET norda.empresa = 3;
DO $$
BEGIN
    ASSERT pkg_norda.get_empresa() = 1, format('a typed setting made the company %s', pkg_norda.get_empresa());
    ASSERT pg_temp.tenta_empresa(1) IS NULL;
    BEGIN
        INSERT INTO norda_sessao.empresa_sessao (usuario, inicio_processo, codigo_empresa)
        VALUES (session_user, now(), 2);
        RAISE EXCEPTION 'the company row was written by hand';
    EXCEPTION
        WHEN insufficient_privilege THEN
            NULL;
    END;
END
$$;
RESET SESSION AUTHORIZATION;
SET SESSION AUTHORIZATION cq_supervisor;
DO $$
BEGIN
    ASSERT pkg_norda.get_empresa() IS NULL, 'another user of the session inherited the company';
END
$$;
RESET SESSION AUTHORIZATION;
