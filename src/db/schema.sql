-- Local database of Leitor de Ensaios (Firebird 3, dialect 3). The setup code creates the file with
-- default character set WIN1252 and runs this script one ";"-terminated statement at a time.
-- Staging tables keep the laboratory's values as delivered: its statements write numbers unquoted
-- (0.2, 1234.5), so number columns are DOUBLE PRECISION and the processing converts their values.
-- Staging texts are wider than their result columns so over-long values fail there.
-- The schema's version is the value of the sequence qn_schema_version (set when a file is created
-- or brought up to date); a sequence survives the clearing command, which empties every table.

CREATE SEQUENCE qn_schema_version;

-- Result tables.
-- Equipment belongs to a client: serials are the makers' numbers, so two clients may hold the same
-- one. A sample names its equipment by serial and client (aac.aaa_serie, aac.aae_cli).
-- Foreign keys: only aan/aao -> aac, with ON DELETE CASCADE, so a re-delivered sample that is deleted
-- takes its reports along. Other references stay unenforced: the clearing command empties the tables
-- one by one in catalogue order without a transaction, and any other key could make it fail.

CREATE TABLE aaa (
    aaa_serie      VARCHAR(25) NOT NULL,
    aab_tipo       INTEGER NOT NULL,
    aaa_descri     VARCHAR(60) NOT NULL,
    aae_cli        INTEGER NOT NULL,
    aaa_subest     VARCHAR(80),
    aaa_fabricante VARCHAR(60),
    aaa_fabricacao INTEGER,
    aad_fluido     INTEGER NOT NULL,
    aaa_potencia   VARCHAR(10) NOT NULL,
    aaa_tensaop    DOUBLE PRECISION NOT NULL,
    aaa_tensaos    DOUBLE PRECISION NOT NULL,
    aaa_vol        DOUBLE PRECISION NOT NULL,
    aaa_data       DATE,
    aal_cat        VARCHAR(1) NOT NULL,
    aaa_unidpot    VARCHAR(3) NOT NULL,
    aaa_tag        VARCHAR(50),
    CONSTRAINT pk_aaa PRIMARY KEY (aaa_serie, aae_cli)
);

-- The equipment list filters on the client.
CREATE INDEX ix_aaa_cli ON aaa (aae_cli);

CREATE TABLE aab (
    aab_tipo   INTEGER NOT NULL,
    aab_descri VARCHAR(60),
    CONSTRAINT pk_aab PRIMARY KEY (aab_tipo)
);

CREATE TABLE aac (
    aac_amostra    INTEGER NOT NULL,
    aaa_serie      VARCHAR(25) NOT NULL,
    aac_tipo       INTEGER NOT NULL,
    aac_data       DATE,
    aac_amostragem DATE,
    aac_tempamb    DOUBLE PRECISION,
    aac_tempamo    DOUBLE PRECISION,
    aac_tempoleo   DOUBLE PRECISION,
    aac_umidade    DOUBLE PRECISION,
    aac_obs        BLOB SUB_TYPE TEXT,
    aac_origem     INTEGER,
    aae_cli        INTEGER,
    CONSTRAINT pk_aac PRIMARY KEY (aac_amostra)
);

-- Result queries join samples to their equipment.
CREATE INDEX ix_aac_serie ON aac (aaa_serie);

CREATE TABLE aad (
    aad_fluido INTEGER NOT NULL,
    aad_descri VARCHAR(60),
    CONSTRAINT pk_aad PRIMARY KEY (aad_fluido)
);

CREATE TABLE aae (
    aae_cli     INTEGER NOT NULL,
    aae_razao   VARCHAR(40),
    aae_cnpj    VARCHAR(14),
    aae_tag_cap VARCHAR(20),
    CONSTRAINT pk_aae PRIMARY KEY (aae_cli)
);

CREATE TABLE aah (
    aal_cat       VARCHAR(1) NOT NULL,
    aah_ensaio    VARCHAR(60) NOT NULL,
    aah_parametro DOUBLE PRECISION NOT NULL,
    CONSTRAINT uq_aah UNIQUE (aal_cat, aah_ensaio)
);

CREATE TABLE aal (
    aal_cat VARCHAR(1) NOT NULL,
    CONSTRAINT pk_aal PRIMARY KEY (aal_cat)
);

CREATE TABLE aan (
    aac_amostra     INTEGER NOT NULL,
    aan_relatorio   VARCHAR(30) NOT NULL,
    aan_data        DATE,
    aan_dtensaio    DATE,
    aan_hidrogenio  DOUBLE PRECISION NOT NULL,
    aan_oxigenio    DOUBLE PRECISION NOT NULL,
    aan_nitrogenio  DOUBLE PRECISION NOT NULL,
    aan_metano      DOUBLE PRECISION NOT NULL,
    aan_monoxido    DOUBLE PRECISION NOT NULL,
    aan_dioxido     DOUBLE PRECISION NOT NULL,
    aan_etileno     DOUBLE PRECISION NOT NULL,
    aan_etano       DOUBLE PRECISION NOT NULL,
    aan_acetileno   DOUBLE PRECISION NOT NULL,
    aan_parecer     BLOB SUB_TYPE TEXT,
    aan_recomen     BLOB SUB_TYPE TEXT,
    aan_criticidade INTEGER,
    aat_id          INTEGER,
    CONSTRAINT uq_aan UNIQUE (aac_amostra, aan_relatorio),
    CONSTRAINT fk_aan_aac FOREIGN KEY (aac_amostra) REFERENCES aac (aac_amostra) ON DELETE CASCADE
);

-- The date filter of the result grids.
CREATE INDEX ix_aan_data ON aan (aan_data);

CREATE TABLE aao (
    aac_amostra           INTEGER NOT NULL,
    aao_relatorio         VARCHAR(30) NOT NULL,
    aao_data              DATE,
    aao_dtensaio          DATE,
    aao_cor               DOUBLE PRECISION NOT NULL,
    aao_densidade         DOUBLE PRECISION NOT NULL,
    aao_rigidez1          DOUBLE PRECISION NOT NULL,
    aao_rigidez2          DOUBLE PRECISION NOT NULL,
    aao_acidez            DOUBLE PRECISION NOT NULL,
    aao_tensaointerfacial DOUBLE PRECISION NOT NULL,
    aao_fatorpotencia     DOUBLE PRECISION NOT NULL,
    aao_teorpcb           DOUBLE PRECISION NOT NULL,
    aao_tensaolida        DOUBLE PRECISION NOT NULL,
    aao_teoragua          DOUBLE PRECISION NOT NULL,
    aao_parecer           BLOB SUB_TYPE TEXT,
    aao_recomen           BLOB SUB_TYPE TEXT,
    aao_criticidade       INTEGER,
    aat_id                INTEGER,
    CONSTRAINT uq_aao UNIQUE (aac_amostra, aao_relatorio),
    CONSTRAINT fk_aao_aac FOREIGN KEY (aac_amostra) REFERENCES aac (aac_amostra) ON DELETE CASCADE
);

CREATE INDEX ix_aao_data ON aao (aao_data);

CREATE TABLE aas (
    aaa_serie      VARCHAR(25) NOT NULL,
    aae_cli        INTEGER NOT NULL,
    aas_ctrl       INTEGER NOT NULL,
    aas_data       DATE,
    aas_hidrogenio DOUBLE PRECISION,
    aas_oxigenio   DOUBLE PRECISION,
    aas_nitrogenio DOUBLE PRECISION,
    aas_metano     DOUBLE PRECISION,
    aas_monoxido   DOUBLE PRECISION,
    aas_dioxido    DOUBLE PRECISION,
    aas_etileno    DOUBLE PRECISION,
    aas_etano      DOUBLE PRECISION,
    aas_acetileno  DOUBLE PRECISION,
    CONSTRAINT uq_aas UNIQUE (aaa_serie, aae_cli, aas_ctrl)
);

CREATE TABLE aat (
    aat_id   INTEGER NOT NULL,
    aat_nome VARCHAR(60) NOT NULL,
    aat_crq  VARCHAR(15),
    CONSTRAINT pk_aat PRIMARY KEY (aat_id)
);

-- How often equipment is sampled again: months by kind of result ('G' dissolved gases, 'O' oil
-- tests) and by the condition (1 to 4) its latest result left the equipment in. No rows: the
-- program's defaults.
CREATE TABLE aap (
    aap_tipo     VARCHAR(1) NOT NULL,
    aap_condicao INTEGER NOT NULL,
    aap_meses    INTEGER NOT NULL,
    CONSTRAINT pk_aap PRIMARY KEY (aap_tipo, aap_condicao)
);

-- Staging tables: one delivered batch each, duplicates allowed (no keys). They are temporary
-- tables whose rows belong to the connection that wrote them: workstations sharing one database
-- on a server (or two programs on one file) each process their own batch, never another's.
-- Codes that may arrive empty (clienteid, ideng, criticidade, ano) are text; the result insert
-- converts them and rejects bad values there.

CREATE GLOBAL TEMPORARY TABLE tb_entrada_amostra (
    numeroid             INTEGER,
    data                 DATE,
    fluido               VARCHAR(100),
    ensaio               VARCHAR(60),
    numeroserie          VARCHAR(60),
    equipamento          VARCHAR(100),
    fabricante           VARCHAR(100),
    local                VARCHAR(100),
    potencia             VARCHAR(60),
    tensao               DOUBLE PRECISION,
    amostragem           DATE,
    volume               DOUBLE PRECISION,
    unidpot              VARCHAR(20),
    tag                  VARCHAR(100),
    temp_amb             DOUBLE PRECISION,
    temp_oleo            DOUBLE PRECISION,
    temp_oleo_amostra    DOUBLE PRECISION,
    umidade_rel_ar       DOUBLE PRECISION,
    categoria            VARCHAR(10),
    ano                  VARCHAR(10),
    observacoesRelatorio BLOB SUB_TYPE TEXT,
    clienteid            VARCHAR(20)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tb_entrada_amostra_id ON tb_entrada_amostra (numeroid);

CREATE GLOBAL TEMPORARY TABLE tb_cromatografia (
    amostra      INTEGER,
    dt_ensaio    DATE,
    relatorio    VARCHAR(60),
    dt_relatorio DATE,
    hidrogenio   DOUBLE PRECISION,
    oxigenio     DOUBLE PRECISION,
    nitrogenio   DOUBLE PRECISION,
    metano       DOUBLE PRECISION,
    monoxido     DOUBLE PRECISION,
    dioxido      DOUBLE PRECISION,
    etileno      DOUBLE PRECISION,
    etano        DOUBLE PRECISION,
    acetileno    DOUBLE PRECISION,
    diagnostico  BLOB SUB_TYPE TEXT,
    recomendacao BLOB SUB_TYPE TEXT,
    criticidade  VARCHAR(20),
    ideng        VARCHAR(20)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tb_cromatografia_amostra ON tb_cromatografia (amostra);

CREATE GLOBAL TEMPORARY TABLE tb_cromatografia_hist (
    numserial  VARCHAR(60),
    ctrl       INTEGER,
    dthisto    DATE,
    hidrogenio DOUBLE PRECISION,
    metano     DOUBLE PRECISION,
    monoxido   DOUBLE PRECISION,
    dioxido    DOUBLE PRECISION,
    etileno    DOUBLE PRECISION,
    etano      DOUBLE PRECISION,
    acetileno  DOUBLE PRECISION,
    oxigenio   DOUBLE PRECISION,
    nitrogenio DOUBLE PRECISION,
    clienteid  VARCHAR(20)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tb_cromatografia_hist_serie ON tb_cromatografia_hist (numserial, clienteid);

CREATE GLOBAL TEMPORARY TABLE tb_fisico_quimico (
    numeroamostra     INTEGER,
    ensaio            DATE,
    numerorelatorio   VARCHAR(60),
    datarelatorio     DATE,
    cor               DOUBLE PRECISION,
    densidade         DOUBLE PRECISION,
    teor_agua         DOUBLE PRECISION,
    rigidez1          DOUBLE PRECISION,
    rigidez2          DOUBLE PRECISION,
    acidez            DOUBLE PRECISION,
    tensaointerfacial DOUBLE PRECISION,
    fatorpotencia     DOUBLE PRECISION,
    parecer           BLOB SUB_TYPE TEXT,
    teor_pcb          DOUBLE PRECISION,
    recomendacao      BLOB SUB_TYPE TEXT,
    tensao_lida       DOUBLE PRECISION,
    criticidade       VARCHAR(20),
    ideng             VARCHAR(20)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tb_fisico_quimico_amostra ON tb_fisico_quimico (numeroamostra);

CREATE GLOBAL TEMPORARY TABLE tb_fisico_quimico_x (
    registro          VARCHAR(30),
    caracteristica    VARCHAR(100),
    classe            VARCHAR(10),
    parametro         DOUBLE PRECISION,
    transformadornovo DOUBLE PRECISION,
    silicone          DOUBLE PRECISION,
    tambortratado     DOUBLE PRECISION,
    tamborntratado    DOUBLE PRECISION,
    siliconenovo      DOUBLE PRECISION,
    tanquetratado     DOUBLE PRECISION,
    tanquentratado    DOUBLE PRECISION
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tb_fisico_quimico_x_classe ON tb_fisico_quimico_x (classe);

CREATE GLOBAL TEMPORARY TABLE tbfuncionarios (
    idcodigo INTEGER,
    nome     VARCHAR(100),
    crq      VARCHAR(30)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tbfuncionarios_codigo ON tbfuncionarios (idcodigo);

CREATE GLOBAL TEMPORARY TABLE tbclientes (
    codigo      INTEGER,
    empresa     VARCHAR(100),
    cnpj        VARCHAR(30),
    tag_caption VARCHAR(60)
) ON COMMIT PRESERVE ROWS;

CREATE INDEX ix_tbclientes_codigo ON tbclientes (codigo);
