-- Eight stations at once (dblink sessions of a supervisor, through the role
-- gate) block and release the same 45 labels through the routines, 1,040
-- operations in all, each in its own transaction. None may fail other than
-- with the routines' own "changed meanwhile" answers, and the history must
-- end consistent: no duplicate or contradictory rows.
\set ON_ERROR_STOP 1
SET plpgsql.check_asserts = on;
\getenv senha CQ_ROLE_PASSWORD
\o /dev/null

CREATE EXTENSION dblink;
SELECT set_config('teste.senha', :'senha', false);

CREATE TEMPORARY TABLE t_inicio AS
    SELECT max(id_hist_bloqueio_lote_entrada) AS hist FROM norda_pcp.hist_bloqueio_lote_entrada;

CREATE TABLE public.t_operacao (estacao integer, operacao text, resultado text);
GRANT INSERT ON public.t_operacao TO cq_supervisor;

-- One station's run: a block of one to three labels of 100..144 (companies
-- 1 and 2), a release of an open block from the documents tab, or from its
-- detail; the expected refusals are counted, anything else ends the run.
CREATE PROCEDURE public.t_estacao(p_estacao integer, p_operacoes integer)
    LANGUAGE plpgsql
AS $$
DECLARE
    v_operacao text;
    v_resultado text;
    v_bloqueio bigint;
BEGIN
    PERFORM setseed(p_estacao / 10.0);
    FOR i IN 1 .. p_operacoes LOOP
        v_resultado := 'ok';
        BEGIN
            DELETE FROM norda.clausula_in WHERE chave IN (1, 9);
            IF random() < 0.5 THEN
                v_operacao := 'bloqueio';
                INSERT INTO norda.clausula_in (chave, numero)
                SELECT 1, 100 + floor(random() * 45) FROM generate_series(0, CAST(floor(random() * 3) AS integer));
                PERFORM norda_pcp.executa_bloqueio_desbloqueio(1, CAST(1 + floor(random() * 3) AS bigint), 'B',
                                                               format('SOAK-%s-%s', p_estacao, i), NULL, 1, 0);
            ELSE
                SELECT b.id_bloqueio_lote_entrada INTO v_bloqueio
                  FROM norda_pcp.bloqueio_lote_entrada b
                 WHERE b.numero_documento LIKE 'SOAK-%' AND b.data_desbloqueio IS NULL
                 ORDER BY random()
                 LIMIT 1;
                IF random() < 0.6 THEN
                    v_operacao := 'liberação de documentos';
                    INSERT INTO norda.clausula_in (chave, numero) SELECT 9, v_bloqueio WHERE v_bloqueio IS NOT NULL;
                    PERFORM norda_pcp.executa_bloqueio_desbloqueio(2, 5, 'D', NULL, 'Liberação em lote.', 1, 1);
                ELSE
                    v_operacao := 'liberação pelo detalhe';
                    PERFORM norda_pcp.desbloqueia_documento(v_bloqueio, 20, 11, 'Liberação pelo detalhe.');
                END IF;
            END IF;
        EXCEPTION
            WHEN SQLSTATE 'P0001' OR SQLSTATE 'P0002' OR SQLSTATE '22023' THEN
                v_resultado := SQLSTATE;
        END;
        INSERT INTO public.t_operacao VALUES (p_estacao, v_operacao, v_resultado);
        COMMIT;
    END LOOP;
END
$$;

DO $$
DECLARE
    v text;
BEGIN
    FOR e IN 1 .. 8 LOOP
        PERFORM dblink_connect('estacao' || e,
                               format('host=%s port=%s dbname=%s user=cq_supervisor',
                                      split_part(current_setting('unix_socket_directories'), ',', 1),
                                      current_setting('port'), current_database()));
        PERFORM * FROM dblink('estacao' || e, format('SELECT norda.habilita_papel(%L, %L)', 'norda_user',
                                                     current_setting('teste.senha'))) AS t (r text);
    END LOOP;
    FOR e IN 1 .. 8 LOOP
        PERFORM dblink_send_query('estacao' || e, format('CALL public.t_estacao(%s, 130)', e));
    END LOOP;
    FOR e IN 1 .. 8 LOOP
        BEGIN
            PERFORM * FROM dblink_get_result('estacao' || e) AS t (r text);
        EXCEPTION
            WHEN OTHERS THEN
                v := COALESCE(v || '; ', '') || format('station %s: %s %s', e, SQLSTATE, SQLERRM);
        END;
        PERFORM * FROM dblink_get_result('estacao' || e, false) AS t (r text);
        PERFORM dblink_disconnect('estacao' || e);
    END LOOP;
    ASSERT v IS NULL, v;
END
$$;

DO $$
DECLARE
    v text;
BEGIN
    -- Every operation ran, and each kind did its work many times.
    ASSERT (SELECT count(*) FROM public.t_operacao) = 1040;
    SELECT string_agg(format('%s: %s', operacao, feitas), ', ') INTO v
      FROM (SELECT operacao, count(*) FILTER (WHERE resultado = 'ok') AS feitas
              FROM public.t_operacao GROUP BY operacao) o
     WHERE feitas < 50;
    ASSERT v IS NULL, format('too few operations went through: %s', v);

    -- Each label's flag is its latest record's.
    ASSERT NOT EXISTS (SELECT 1
                         FROM norda_pcp.lote_entrada le
                         JOIN norda_pcp.v_hist_bloqueio_lote_entrada h ON h.id_lote_entrada = le.id_lote_entrada
                        WHERE le.id_lote_entrada BETWEEN 100 AND 144
                          AND le.bloqueado IS DISTINCT FROM h.bloqueado), 'a label disagrees with its history';

    -- A label's events alternate, block first; a release belongs to the block
    -- that held the label; no event is written twice.
    SELECT string_agg(format('label %s record %s', e.id_lote_entrada, e.id_hist_bloqueio_lote_entrada), ', ') INTO v
      FROM (SELECT h.*,
                   lag(h.bloqueado) OVER w AS bloqueado_antes,
                   lag(h.id_bloqueio_lote_entrada) OVER w AS bloqueio_antes
              FROM norda_pcp.hist_bloqueio_lote_entrada h
             WHERE h.id_lote_entrada BETWEEN 100 AND 144
            WINDOW w AS (PARTITION BY h.id_lote_entrada ORDER BY h.data_operacao, h.id_hist_bloqueio_lote_entrada)) e
     WHERE e.id_hist_bloqueio_lote_entrada > (SELECT hist FROM t_inicio)
       AND (e.bloqueado = COALESCE(e.bloqueado_antes, 0)
            OR (e.bloqueado = 0 AND e.id_bloqueio_lote_entrada IS DISTINCT FROM e.bloqueio_antes));
    ASSERT v IS NULL, format('contradictory history: %s', v);
    ASSERT (SELECT count(*) FROM norda_pcp.hist_bloqueio_lote_entrada
             WHERE id_hist_bloqueio_lote_entrada > (SELECT hist FROM t_inicio)) > 500;

    -- A released block holds no label any more.
    ASSERT NOT EXISTS (SELECT 1
                         FROM norda_pcp.bloqueio_lote_entrada b
                         JOIN norda_pcp.v_hist_bloqueio_lote_entrada h
                           ON h.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada AND h.bloqueado = 1
                        WHERE b.numero_documento LIKE 'SOAK-%' AND b.data_desbloqueio IS NOT NULL),
        'a released block still holds a label';
END
$$;
