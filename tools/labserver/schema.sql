-- The laboratory's server: the tables that the viewer reads and writes (UTF-8 database).
-- Passwords in tbclientes.senha are kept in the scrambled form the viewer sends; an empty
-- value means the client has not defined one yet.

create table tbclientes (
    codigo      integer primary key,
    cnpj        varchar(14) not null unique,
    senha       varchar(60) not null default '',
    empresa     varchar(100) not null,
    tag_caption varchar(20) not null default ''
);

create table tbclientes_contatos (
    id      serial primary key,
    cliente integer not null references tbclientes (codigo),
    nome    varchar(60) not null,
    email   varchar(100)
);

create table tbfuncionarios (
    idcodigo integer primary key,
    nome     varchar(100) not null,
    crq      varchar(15)
);

create table tb_entrada_amostra (
    numeroid             integer primary key,
    data                 date not null default current_date,
    fluido               varchar(60),
    ensaio               varchar(30),
    numeroserie          varchar(25),
    equipamento          varchar(60),
    fabricante           varchar(60),
    local                varchar(80),
    potencia             varchar(10),
    tensao               double precision,
    amostragem           date,
    volume               double precision,
    unidpot              varchar(3),
    tag                  varchar(50),
    temp_amb             double precision,
    temp_oleo            double precision,
    temp_oleo_amostra    double precision,
    umidade_rel_ar       double precision,
    categoria            varchar(1),
    ano                  varchar(4),
    observacoesRelatorio text,
    clienteid            integer not null references tbclientes (codigo)
);

create index ix_entrada_amostra_cliente on tb_entrada_amostra (clienteid);
create index ix_entrada_amostra_serie on tb_entrada_amostra (numeroserie);

-- disponivel = 1: released to the client; last_download null: not yet downloaded.
create table tb_relatorio_cromatografia (
    id            serial primary key,
    amostra       integer not null references tb_entrada_amostra (numeroid),
    dt_ensaio     date,
    relatorio     varchar(30) not null,
    dt_relatorio  date,
    hidrogenio    double precision,
    oxigenio      double precision,
    nitrogenio    double precision,
    metano        double precision,
    monoxido      double precision,
    dioxido       double precision,
    etileno       double precision,
    etano         double precision,
    acetileno     double precision,
    diagnostico   text,
    recomendacao  text,
    criticidade   integer,
    ideng         integer,
    disponivel    integer not null default 0,
    last_download timestamp
);

create index ix_relatorio_cromatografia_amostra on tb_relatorio_cromatografia (amostra);

create table tb_relatorio_cromatografia_hist (
    numserial  varchar(25) not null,
    ctrl       integer not null,
    dthisto    date,
    hidrogenio double precision,
    metano     double precision,
    monoxido   double precision,
    dioxido    double precision,
    etileno    double precision,
    etano      double precision,
    acetileno  double precision,
    oxigenio   double precision,
    nitrogenio double precision,
    clienteid  integer not null,
    primary key (numserial, ctrl)
);

create table tb_relatorio_fisico_quimico (
    id                serial primary key,
    numeroamostra     integer not null references tb_entrada_amostra (numeroid),
    ensaio            date,
    numerorelatorio   varchar(30) not null,
    datarelatorio     date,
    cor               double precision,
    densidade         double precision,
    teor_agua         double precision,
    rigidez1          double precision,
    rigidez2          double precision,
    acidez            double precision,
    tensaointerfacial double precision,
    fatorpotencia     double precision,
    parecer           text,
    teor_pcb          double precision,
    recomendacao      text,
    tensao_lida       double precision,
    criticidade       integer,
    ideng             integer,
    disponivel        integer not null default 0,
    last_download     timestamp
);

create index ix_relatorio_fisico_quimico_amostra on tb_relatorio_fisico_quimico (numeroamostra);

create table tb_fisico_quimico (
    registro          integer primary key,
    caracteristica    varchar(100) not null,
    classe            varchar(1) not null,
    parametro         double precision,
    transformadornovo double precision,
    silicone          double precision,
    tambortratado     double precision,
    tamborntratado    double precision,
    siliconenovo      double precision,
    tanquetratado     double precision,
    tanquentratado    double precision
);

-- The marks of the downloads in progress, one set per workstation.
create table tb_amostra_web (
    session  varchar(120) not null,
    numeroid integer not null,
    tipo     integer not null
);

create index ix_amostra_web_session on tb_amostra_web (session);

create table wlog (
    id        serial primary key,
    codigo    integer,
    historico varchar(255),
    data      timestamp not null default now()
);
