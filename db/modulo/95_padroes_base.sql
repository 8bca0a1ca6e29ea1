-- Database defaults for new sessions: text dates read day-month-year even
-- before a client calls norda.set_nls_parameters. Settings of a database are
-- not copied to databases cloned from it; clones rely on that procedure.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET DateStyle = %L', current_database(), 'ISO, DMY');
END
$$;
