#!/usr/bin/python3
"""Writes an import file for the benchmarks: N samples, each with two chromatography reports,
one physico-chemical report and three history rows (7 lines per sample), after the "Delete from"
lines, a few clients and technicians and the reference table.

Each sample is of its own equipment (unless --per-serial says otherwise), so every sample creates
an equipment row and the lists the processing keeps grow with the batch. The output is the same for the same arguments.

With --server the same rows are also written as the laboratory's server holds them (its table
names, reports released and not yet downloaded), as a psql script for the download benchmark.

    /usr/bin/python3 tools/bench/make-bench-import.py --samples 1000 > bench-1000.sql
"""

import argparse
import random
import sys

TABLES = ["tbclientes", "tbfuncionarios", "tb_fisico_quimico_x", "tb_entrada_amostra",
          "tb_cromatografia", "tb_cromatografia_hist", "tb_fisico_quimico"]
FLUIDS = ["Óleo Mineral Naftênico", "Óleo Mineral Parafínico", "Óleo Vegetal", "Silicone"]
TYPES = ["Transformador de Potência", "Transformador de Distribuição", "Reator", "Regulador"]
CATEGORIES = ["A", "B", "C", "X"]
GASES = ["hidrogenio", "oxigenio", "nitrogenio", "metano", "monoxido", "dioxido", "etileno",
         "etano", "acetileno"]
HISTORY_GASES = ["hidrogenio", "metano", "monoxido", "dioxido", "etileno", "etano", "acetileno",
                 "oxigenio", "nitrogenio"]
# Staging table of the file -> table of the laboratory's server.
SERVER_TABLES = {"tbclientes": "tbclientes", "tbfuncionarios": "tbfuncionarios",
                 "tb_fisico_quimico_x": "tb_fisico_quimico",
                 "tb_entrada_amostra": "tb_entrada_amostra",
                 "tb_cromatografia": "tb_relatorio_cromatografia",
                 "tb_cromatografia_hist": "tb_relatorio_cromatografia_hist",
                 "tb_fisico_quimico": "tb_relatorio_fisico_quimico"}
# Columns that are whole numbers on the server and texts in the file.
SERVER_INTEGERS = {"codigo", "idcodigo", "registro", "clienteid", "criticidade", "ideng"}
RELEASED_REPORTS = {"tb_relatorio_cromatografia", "tb_relatorio_fisico_quimico"}


def quoted(value):
    if value is None:
        return "null"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + value.replace("'", "''") + "'"


def insert(table, row):
    return "Insert into %s (%s) values (%s);" % (
        table, ", ".join(name for name, _ in row), ", ".join(quoted(v) for _, v in row))


def number(rnd, low, high):
    return round(rnd.uniform(low, high), 1)


def date(rnd):
    return "20%02d-%02d-%02d" % (rnd.randint(18, 26), rnd.randint(1, 12), rnd.randint(1, 28))


def server_insert(table, row):
    table = SERVER_TABLES[table]
    values = []
    for name, value in row:
        if name in SERVER_INTEGERS and isinstance(value, str):
            value = int(value) if value else None
        elif name == "cnpj":
            value = "".join(c for c in value if c.isdigit())
        elif name == "teor_pcb":
            value = float(value)
        values.append((name, value))
    if table in RELEASED_REPORTS:
        values.append(("disponivel", 1))
    return insert(table, values)


def rows(samples, seed, clients, per_serial, first=100000):
    rnd = random.Random(seed)
    for code in range(1, clients + 1):
        yield ("tbclientes", [("codigo", code), ("empresa", "Cliente Número %d Ltda." % code),
                                    ("cnpj", "%02d.345.678/0001-%02d" % (code, code)),
                                    ("tag_caption", "Patrimônio")])
    for code in range(1, 4):
        yield ("tbfuncionarios", [("idcodigo", code), ("nome", "Técnico %d" % code),
                                        ("crq", "0412%04d" % code)])
    registro = 0
    for category in CATEGORIES:
        for name in ["Rigidez Dielétrica", "Teor de Água", "Acidez", "Tensão Interfacial"]:
            registro += 1
            yield ("tb_fisico_quimico_x", [("registro", str(registro)), ("caracteristica", name),
                                                 ("classe", category),
                                                 ("parametro", number(rnd, 0, 60))])
    control = 1
    for index in range(samples):
        sample = first + index
        equipment = (first - 100000 + index) // per_serial
        serial = "BT%06d" % equipment
        client = str(equipment % clients + 1)
        yield ("tb_entrada_amostra", [
            ("numeroid", sample), ("data", date(rnd)), ("fluido", FLUIDS[equipment % len(FLUIDS)]),
            ("ensaio", "Cromatografia"), ("numeroserie", serial),
            ("equipamento", TYPES[equipment % len(TYPES)]), ("fabricante", "WEG"),
            ("local", "Subestação %d" % (equipment % 50)), ("potencia", "500"), ("tensao", 13.8),
            ("amostragem", date(rnd)), ("volume", 1200.5), ("unidpot", "kVA"),
            ("tag", "TR-%d" % equipment), ("temp_amb", number(rnd, 15, 35)),
            ("temp_oleo", number(rnd, 30, 70)), ("temp_oleo_amostra", number(rnd, 30, 70)),
            ("umidade_rel_ar", number(rnd, 30, 90)),
            ("categoria", CATEGORIES[equipment % len(CATEGORIES)]),
            ("ano", str(1980 + equipment % 40)), ("observacoesRelatorio", "Coleta pela válvula."),
            ("clienteid", client)])
        for report in range(2):
            yield ("tb_cromatografia", [
                ("amostra", sample), ("dt_ensaio", date(rnd)),
                ("relatorio", "CR-%d-%d" % (sample, report)), ("dt_relatorio", date(rnd))]
                + [(gas, number(rnd, 0, 5000)) for gas in GASES]
                + [("diagnostico", "Concentrações dentro dos valores típicos."),
                   ("recomendacao", "Manter a periodicidade."),
                   ("criticidade", str(rnd.randint(1, 4))), ("ideng", str(rnd.randint(1, 3)))])
        yield ("tb_fisico_quimico", [
            ("numeroamostra", sample), ("ensaio", date(rnd)), ("numerorelatorio", "FQ-%d" % sample),
            ("datarelatorio", date(rnd))]
            + [(column, number(rnd, 0, 80)) for column in
               ["cor", "densidade", "teor_agua", "rigidez1", "rigidez2", "acidez",
                "tensaointerfacial", "fatorpotencia"]]
            + [("parecer", "Óleo em boas condições."), ("teor_pcb", "0"),
               ("recomendacao", "Manter."), ("tensao_lida", number(rnd, 20, 60)),
               ("criticidade", str(rnd.randint(1, 3))), ("ideng", "")])
        for _ in range(3):
            yield ("tb_cromatografia_hist", [
                ("numserial", serial), ("ctrl", control), ("dthisto", date(rnd))]
                + [(gas, number(rnd, 0, 5000)) for gas in HISTORY_GASES]
                + [("clienteid", client)])
            control += 1


def lines(samples, seed, clients, per_serial=1, first=100000):
    yield from ("Delete from %s;" % table for table in TABLES)
    for table, row in rows(samples, seed, clients, per_serial, first):
        yield insert(table, row)


def server_lines(samples, seed, clients, per_serial=1):
    yield "begin;"
    for table, row in rows(samples, seed, clients, per_serial):
        yield server_insert(table, row)
    yield "commit;"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--samples", type=int, required=True)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--clients", type=int, default=10)
    parser.add_argument("--per-serial", type=int, default=1,
                        help="samples of each equipment (1: every sample of its own)")
    parser.add_argument("--first", type=int, default=100000,
                        help="number of the first sample (files of other workstations: others)")
    parser.add_argument("--output", help="file to write; default standard output")
    parser.add_argument("--server", help="also write the rows as a psql script (UTF-8)")
    args = parser.parse_args()
    out = open(args.output, "wb") if args.output else sys.stdout.buffer
    with out:
        for line in lines(args.samples, args.seed, args.clients, args.per_serial, args.first):
            out.write(line.encode("latin-1") + b"\r\n")
    if args.server:
        with open(args.server, "w", encoding="utf-8") as script:
            for line in server_lines(args.samples, args.seed, args.clients, args.per_serial):
                script.write(line + "\n")


if __name__ == "__main__":
    main()
