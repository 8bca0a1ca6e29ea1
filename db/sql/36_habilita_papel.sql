-- Application role password check.
--
-- Login users are INHERIT members of the application role and hold its
-- privileges from the start, so USER stays the login name in every record.
-- The role password is a site secret: only its bcrypt hash is kept here, set
-- by db/create from the environment. norda.habilita_papel checks the
-- password the client was configured with and refuses the session's use of
-- the module when it is wrong.

CREATE TABLE norda.papel_senha (
    papel       varchar(63) NOT NULL,
    senha_hash  text        NOT NULL,
    CONSTRAINT pk_papel_senha PRIMARY KEY (papel)
);

COMMENT ON TABLE norda.papel_senha IS 'bcrypt hashes of application role passwords; readable by the owner only.';

CREATE FUNCTION norda.habilita_papel(papel text, senha text)
    RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_hash text;
BEGIN
    SELECT p.senha_hash INTO v_hash
      FROM norda.papel_senha p
     WHERE p.papel = lower(habilita_papel.papel);

    IF v_hash IS NULL THEN
        RAISE EXCEPTION 'O papel % não tem senha configurada nesta base de dados.', habilita_papel.papel
            USING ERRCODE = '28P01';
    END IF;

    IF senha IS NULL OR public.crypt(senha, v_hash) <> v_hash THEN
        RAISE EXCEPTION 'Senha inválida para o papel %.', habilita_papel.papel
            USING ERRCODE = '28P01';
    END IF;

    IF NOT pg_has_role(session_user, lower(habilita_papel.papel), 'USAGE') THEN
        RAISE EXCEPTION 'O usuário % não pertence ao papel %.', session_user, habilita_papel.papel
            USING ERRCODE = '42501';
    END IF;

    PERFORM set_config('norda.papel', lower(habilita_papel.papel), false);
END
$$;

COMMENT ON FUNCTION norda.habilita_papel(text, text) IS
    'Checks the application role password for this session; raises an error when it is wrong.';
