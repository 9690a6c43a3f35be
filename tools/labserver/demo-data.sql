-- Demo data of the laboratory's server.
--   101: password "quenara" (stored scrambled), three contacts, two with e-mail;
--        new reports to download, one not released, one already downloaded.
--   102: no password yet (the wizard asks for a new one); no contact with e-mail.
--   103: password "Laudo2026"; its own history of the serial TP10317.

insert into tbclientes (codigo, cnpj, senha, empresa, tag_caption) values
    (101, '12345678000199', 'jyjen~z', 'Companhia Energética do Vale do Paraíba S.A.', 'Nº Patrimônio'),
    (102, '23456789000110', '', 'Metalúrgica São João Ltda.', ''),
    (103, '34567890000221', '=9;9do~jG', 'Hospital Nossa Senhora da Conceição', 'Código Interno');

insert into tbclientes_contatos (cliente, nome, email) values
    (101, 'Márcia Souza', 'marcia.souza@cevp.example'),
    (101, 'Ana Lima', 'ana.lima@cevp.example'),
    (101, 'Zeca Portaria', null),
    (102, 'Almoxarifado', null),
    (103, 'Engenharia Clínica', 'engenharia@hnsc.example');

insert into tbfuncionarios (idcodigo, nome, crq) values
    (11, 'Márcia Gonçalves Antunes', '04123456'),
    (12, 'João Batista Magalhães', '04234567'),
    (13, 'Estagiário de Laboratório', null);

insert into tb_fisico_quimico (registro, caracteristica, classe, parametro, transformadornovo) values
    (1, 'Rigidez Dielétrica NBR 6869 (kV)', 'A', 40.0, 40),
    (2, 'Rigidez Dielétrica NBR 6869 (kV)', 'B', 35.0, 35),
    (3, 'Rigidez Dielétrica NBR 6869 (kV)', 'X', 30.0, 30),
    (4, 'Teor de Água (ppm)', 'A', 25.0, 25),
    (5, 'Teor de Água (ppm)', 'B', 30.0, 30),
    (6, 'Teor de Água (ppm)', 'X', 35.0, 35),
    (7, 'Tensão Interfacial (mN/m)', 'A', 22.0, 22),
    (8, 'Acidez (mg KOH/g)', 'A', 0.15, 0.15);

insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, equipamento, fabricante,
        local, potencia, tensao, amostragem, volume, unidpot, tag, temp_amb, temp_oleo,
        temp_oleo_amostra, umidade_rel_ar, categoria, ano, observacoesRelatorio, clienteid) values
    (26001, '2026-02-10', 'Óleo Mineral Naftênico', 'Cromatografia', 'TP10317', 'Transformador de Potência',
        'WEG', 'SE Centro', '25', 230.0, '2026-02-07', 18500.0, 'MVA', 'PAT-0042', 27.6, 65.5, 60.1, 36.0,
        'A', '1992', E'Nível de óleo abaixo do indicado.\r\nVálvula de amostragem com vazamento.', 101),
    (26002, '2026-02-10', 'Óleo Mineral Naftênico', 'Físico-Químico', 'TP10317', 'Transformador de Potência',
        'WEG', 'SE Centro', '25', 230.0, '2026-02-07', 18500.0, 'MVA', 'PAT-0042', 27.6, 65.5, 60.1, 36.0,
        'A', '1992', null, 101),
    (26003, '2026-03-02', 'Óleo Mineral Parafínico', 'Cromatografia', 'TP20451', 'Transformador de Distribuição',
        'Toshiba', 'SE Norte', '500', 13.8, '2026-02-28', 350.0, 'kVA', null, 24.0, 48.0, 45.2, 52.0,
        'B', '2005', null, 101),
    (26004, '2025-11-20', 'Óleo Mineral Parafínico', 'Cromatografia', 'TP20451', 'Transformador de Distribuição',
        'Toshiba', 'SE Norte', '500', 13.8, '2025-11-18', 350.0, 'kVA', null, 26.0, 50.0, 47.0, 48.0,
        'B', '2005', null, 101),
    (26005, '2026-03-15', 'Óleo Vegetal', 'Cromatografia', 'RG-7781', 'Regulador de Tensão',
        'ITB', 'Alimentador 12', '100', 13.8, '2026-03-12', 120.5, 'kVA', 'PAT-0107', 22.4, 41.0, 39.5, 61.0,
        'X', '2012', 'Amostra coletada após manutenção.', 101),
    (26101, '2026-03-05', 'Óleo Mineral Naftênico', 'Cromatografia', 'TF-0031', 'Transformador a Seco',
        'Siemens', 'Fábrica 2', '1500', 34.5, '2026-03-01', 900.0, 'kVA', null, 25.0, 55.0, 53.0, 45.0,
        'A', '2010', null, 102),
    (27001, '2026-01-22', 'Óleo Mineral Naftênico', 'Cromatografia', 'TP10317', 'Transformador de Potência',
        'WEG', 'Subestação Hospitalar', '25', 230.0, '2026-01-20', 18500.0, 'MVA', 'HNSC-9', 28.0, 60.0, 58.0, 40.0,
        'A', '1992', null, 103);

insert into tb_relatorio_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, hidrogenio, oxigenio,
        nitrogenio, metano, monoxido, dioxido, etileno, etano, acetileno, diagnostico, recomendacao,
        criticidade, ideng, disponivel, last_download) values
    (26001, '2026-02-12', 'CR-1/2026', '2026-02-15', 16.4, 3988.1, 66309.8, 15.1, 467.4, 1400.2, 6.7, 9.2, 0.0,
        E'Concentrações de gases dentro dos valores típicos.\r\nSem indício de falha d''arco.',
        'Manter a periodicidade normal de amostragem.', 1, 11, 1, null),
    (26003, '2026-03-04', 'CR-7/2026', null, 120.0, 2500.0, 50000.0, 80.0, 300.0, 2000.0, 40.0, 30.0, 1.5,
        'Relatório em revisão.', null, 3, 12, 0, null),
    (26004, '2025-11-22', 'CR-88/2025', '2025-11-25', 30.0, 3000.0, 60000.0, 20.0, 350.0, 1500.0, 8.0, 10.0, 0.0,
        'Já entregue ao cliente.', null, 1, 11, 1, '2025-11-26 10:00'),
    (26005, '2026-03-17', 'CR-9/2026', '2026-03-19', 250.3, 1800.0, 45000.0, 160.2, 510.0, 2900.0, 95.4, 60.1, 12.8,
        'Descargas de alta energia (D2).', 'Retirar de operação e inspecionar.', 4, 12, 1, null),
    (26005, '2026-03-18', 'CR-9A/2026', '2026-03-20', 248.0, 1790.0, 44800.0, 158.0, 505.0, 2880.0, 94.0, 59.5, 12.5,
        'Confirmação do ensaio CR-9/2026.', 'Retirar de operação e inspecionar.', 4, 12, 1, null),
    (26101, '2026-03-07', 'CR-8/2026', '2026-03-09', 10.0, 4000.0, 65000.0, 5.0, 200.0, 900.0, 2.0, 3.0, 0.0,
        'Gases em níveis normais.', 'Manter a periodicidade normal de amostragem.', 1, 11, 1, null),
    (27001, '2026-01-24', 'CR-2/2026', '2026-01-27', 18.0, 3900.0, 66000.0, 16.0, 470.0, 1420.0, 7.0, 9.5, 0.0,
        'Gases em níveis normais.', null, 1, 11, 1, null);

insert into tb_relatorio_cromatografia_hist (numserial, ctrl, dthisto, hidrogenio, metano, monoxido, dioxido,
        etileno, etano, acetileno, oxigenio, nitrogenio, clienteid) values
    ('TP10317', 5001, '2024-08-27', 7.9, 16.3, 441.5, 5051.5, 8.4, 13.1, 0.0, 17772.3, 43178.6, 101),
    ('TP10317', 5002, '2025-02-14', 12.2, 14.8, 455.0, 4800.0, 7.9, 11.0, 0.0, 18000.0, 44000.0, 101),
    ('TP10317', 6001, '2025-06-30', 14.0, 15.5, 460.2, 1380.7, 6.9, 9.0, 0.0, 3950.0, 66100.0, 103),
    ('RG-7781', 5101, '2025-09-10', 80.5, 60.2, 300.0, 2100.0, 30.1, 25.4, 2.2, 2000.0, 46000.0, 101);

insert into tb_relatorio_fisico_quimico (numeroamostra, ensaio, numerorelatorio, datarelatorio, cor, densidade,
        teor_agua, rigidez1, rigidez2, acidez, tensaointerfacial, fatorpotencia, parecer, teor_pcb,
        recomendacao, tensao_lida, criticidade, ideng, disponivel, last_download) values
    (26002, '2026-02-13', 'FQ-3/2026', '2026-02-16', 1.5, 0.877, 28.6, 42.1, 61.4, 0.089, 24.8, 0.46,
        'Óleo em condições de uso.', 0.0, 'Manter a periodicidade normal de amostragem.', 33.2, 1, 13, 1, null);
