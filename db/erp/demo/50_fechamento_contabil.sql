-- Company 3 has its accounting closed far ahead: any block or release of its
-- labels fails the online accounting check (CTB_ONLINE). Loaded after the
-- demo history, which the check would refuse.
INSERT INTO norda_fis.fechamento_contabil (codigo_empresa, data_fechamento) VALUES
    (3, '2099-12-31 00:00:00');
