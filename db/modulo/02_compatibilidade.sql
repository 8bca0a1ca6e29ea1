-- Oracle habits the ERP's statements keep: FROM DUAL, SYSDATE and day
-- arithmetic on dates.

-- One-row table for "SELECT ... FROM DUAL". It lives in public so that every
-- default search path finds it.
CREATE VIEW public.dual AS
    SELECT CAST('X' AS varchar(1)) AS dummy;

COMMENT ON VIEW public.dual IS 'One-row relation for SELECT ... FROM DUAL.';

-- SYSDATE: the server clock in whole seconds, the same for every row of a
-- statement. statement_timestamp() rather than LOCALTIMESTAMP, which would
-- freeze at the start of the transaction. Truncated, not cast: a cast to
-- timestamp(0) rounds half a second up into the next second.
CREATE FUNCTION norda.sysdate()
    RETURNS timestamp(0) without time zone
    LANGUAGE sql STABLE PARALLEL SAFE
    RETURN CAST(date_trunc('second', CAST(statement_timestamp() AS timestamp without time zone))
                AS timestamp(0) without time zone);

COMMENT ON FUNCTION norda.sysdate() IS
    'Oracle SYSDATE: statement start time on the server clock, whole seconds.';

-- Oracle date + number: the number counts days, fractions included
-- (":FIM + 0.99999" is the end day at 23:59:59). Results are whole seconds,
-- truncated, like an Oracle DATE.
CREATE FUNCTION public.timestamp_mais_dias(momento timestamp without time zone, dias numeric)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    RETURN date_trunc('second',
                      momento + make_interval(days => CAST(trunc(dias) AS integer),
                                              secs => CAST((dias - trunc(dias)) * 86400 AS double precision)));

CREATE FUNCTION public.dias_mais_timestamp(dias numeric, momento timestamp without time zone)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    RETURN public.timestamp_mais_dias(momento, dias);

CREATE FUNCTION public.timestamp_menos_dias(momento timestamp without time zone, dias numeric)
    RETURNS timestamp without time zone
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    RETURN public.timestamp_mais_dias(momento, -dias);

-- With a numeric "+" beside the built-in "+ interval", "timestamp + '1 day'"
-- would no longer resolve (an untyped literal fits both). A text variant
-- takes such literals and reads them as intervals, as before.
CREATE FUNCTION public.timestamp_mais_texto(momento timestamp without time zone, intervalo text)
    RETURNS timestamp without time zone
    LANGUAGE sql STABLE STRICT PARALLEL SAFE
    RETURN momento + CAST(intervalo AS interval);

CREATE FUNCTION public.texto_mais_timestamp(intervalo text, momento timestamp without time zone)
    RETURNS timestamp without time zone
    LANGUAGE sql STABLE STRICT PARALLEL SAFE
    RETURN momento + CAST(intervalo AS interval);

CREATE OPERATOR public.+ (
    LEFTARG = timestamp without time zone,
    RIGHTARG = numeric,
    FUNCTION = public.timestamp_mais_dias,
    COMMUTATOR = +
);

CREATE OPERATOR public.+ (
    LEFTARG = numeric,
    RIGHTARG = timestamp without time zone,
    FUNCTION = public.dias_mais_timestamp,
    COMMUTATOR = +
);

CREATE OPERATOR public.+ (
    LEFTARG = timestamp without time zone,
    RIGHTARG = text,
    FUNCTION = public.timestamp_mais_texto,
    COMMUTATOR = +
);

CREATE OPERATOR public.+ (
    LEFTARG = text,
    RIGHTARG = timestamp without time zone,
    FUNCTION = public.texto_mais_timestamp,
    COMMUTATOR = +
);

CREATE OPERATOR public.- (
    LEFTARG = timestamp without time zone,
    RIGHTARG = numeric,
    FUNCTION = public.timestamp_menos_dias
);

COMMENT ON OPERATOR public.+ (timestamp without time zone, numeric) IS
    'Oracle date arithmetic: timestamp plus a number of days (fractions allowed).';
COMMENT ON OPERATOR public.- (timestamp without time zone, numeric) IS
    'Oracle date arithmetic: timestamp minus a number of days (fractions allowed).';
