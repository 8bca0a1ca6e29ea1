-- Livestock schema: market destinations and slaughter lots. The deboning
-- weighings refer to labels and come with the label table.

CREATE TABLE norda_pec.destino_abate (
    id_destino_abate  bigint       NOT NULL,
    sigla             varchar(10)  NOT NULL,
    descricao         varchar(100) NOT NULL,
    -- 'D' market destination; other kinds exist in the ERP
    tipo_destino      varchar(1)   NOT NULL,
    ativo             smallint,
    CONSTRAINT pk_destino_abate PRIMARY KEY (id_destino_abate)
);

-- Slaughter lot with the rural property the animals came from.
CREATE TABLE norda_pec.lote_abate (
    id_lote_abate       bigint       NOT NULL,
    codigo_empresa      integer      NOT NULL,
    data                timestamp(0) NOT NULL,
    sequencia           integer      NOT NULL,
    propriedade_rural   varchar(100),
    cidade              varchar(60),
    uf                  varchar(2),
    CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate),
    CONSTRAINT uk_lote_abate_sequencia UNIQUE (codigo_empresa, data, sequencia),
    CONSTRAINT fk_lote_abate_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES norda_fis.empresa (codigo_empresa)
);
