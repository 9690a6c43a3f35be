#!/usr/bin/python3
"""Writes a realistic import file of the laboratory (Latin-1, one SQL statement per line).

The file has the laboratory's form: one "Delete from" line per staging table, then one
"Insert into" line per row. It holds a few client companies, the laboratory's technicians,
the physico-chemical reference table of categories A, B, C and X, and some dozens of
transformers with chromatography and physico-chemical reports over several years, with every
criticality code, plus the chromatography history of each equipment.

The output is the same for the same --seed and --until, so the file in this folder can be
regenerated exactly:

    /usr/bin/python3 tools/sample-data/make-sample-import.py --until 2026-12-10 \
        > tools/sample-data/amostras-exemplo.sql

Without --until the newest reports are dated in the last weeks before today, so the analyses
manager's default interval of three months shows results at once.
"""

import argparse
import datetime
import random
import sys

STAGING_TABLES = [
    "tbclientes",
    "tbfuncionarios",
    "tb_fisico_quimico_x",
    "tb_entrada_amostra",
    "tb_cromatografia",
    "tb_cromatografia_hist",
    "tb_fisico_quimico",
]

CLIENTS = [
    (101, "Companhia Energética do Vale do Paraíba S.A.", "12.345.678/0001-99", "Nº Patrimônio"),
    (102, "Metalúrgica São João Ltda.", "23.456.789/0001-10", None),
    (103, "Hospital Nossa Senhora da Conceição", "34.567.890/0002-21", "Código Interno"),
    (104, "Cooperativa Agroindustrial do Paraná", "45.678.901/0001-32", ""),
]

TECHNICIANS = [
    (11, "Márcia Gonçalves Antunes", "04123456"),
    (12, "João Batista Magalhães", "04234567"),
    (13, "Luíza Fernandes Araújo", "04345678"),
]

FLUIDS = ["Óleo Mineral Naftênico", "Óleo Mineral Parafínico", "Óleo Vegetal Isolante", "Silicone"]
TYPES = [
    "Transformador de Potência",
    "Transformador de Distribuição",
    "Reator de Derivação",
    "Regulador de Tensão",
    "Transformador de Aterramento",
]
MANUFACTURERS = ["WEG", "Siemens", "ABB", "Toshiba", "Trafo Equipamentos Elétricos", "Romagnole", "ITB"]
SUBSTATIONS = [
    "SE Centro",
    "Subestação Vila Nova",
    "SE Jardim América",
    "Subestação Usina São Pedro",
    "SE Distrito Industrial",
    "Cabine Primária Bloco B",
]

# Reference values of the physico-chemical tests per category (the laboratory's table).
REFERENCE = [
    ("RIGIDEZ DIELETRICA", {"A": 30, "B": 30, "C": 25, "X": 25}),
    ("TENSAO INTERFACIAL", {"A": 25, "B": 22, "C": 20, "X": 18}),
    ("FATOR DE POTENCIA", {"A": 0.5, "B": 0.5, "C": 1.0, "X": 1.5}),
    ("ACIDEZ", {"A": 0.15, "B": 0.2, "C": 0.25, "X": 0.3}),
    ("TEOR DE AGUA", {"A": 15, "B": 25, "C": 35, "X": 40}),
    ("TEOR DE PCB", {"A": 2, "B": 2, "C": 50, "X": 50}),
    ("COR", {"A": 3.5, "B": 4, "C": 4.5, "X": 5}),
    ("DENSIDADE", {"A": 0.9, "B": 0.9, "C": 0.91, "X": 0.91}),
]

CROMA_DIAGNOSIS = {
    1: ("Concentrações de gases dentro dos valores típicos para o equipamento.",
        "Manter a periodicidade normal de amostragem."),
    2: ("Leve elevação de hidrogênio e metano; possível descarga parcial de baixa energia.",
        "Acompanhamento: nova amostragem em 6 meses."),
    3: ("Elevação de etileno e metano, indicando sobreaquecimento térmico entre 300 ºC e 700 ºC.",
        "Acompanhamento: nova amostragem em 3 meses e inspeção das conexões."),
    4: ("Presença de acetileno com taxa de crescimento elevada; arco elétrico de alta energia.",
        "Retirar o equipamento de operação para inspeção interna com urgência."),
    0: ("Amostra recebida sem identificação completa; diagnóstico não emitido.",
        "Enviar nova amostra com a ficha de coleta preenchida."),
    9: ("Resultado em revisão pelo laboratório.", "Aguardar o relatório definitivo."),
}

FISICO_DIAGNOSIS = {
    1: ("Óleo em boas condições para uso.", "Manter a rotina de ensaios."),
    2: ("Teor de água e índice de neutralização próximos aos limites da categoria.",
        "Programar regeneração do óleo."),
    3: ("Rigidez dielétrica abaixo do limite e tensão interfacial baixa.",
        "Recomenda-se tratamento termovácuo ou troca do óleo."),
    9: ("Ensaio complementar em andamento.", "Aguardar o relatório definitivo."),
}


def quoted(value):
    """A value as the laboratory's statements write it: numbers unquoted with a decimal point."""
    if value is None:
        return "null"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + str(value).replace("'", "''") + "'"


def insert(table, row):
    columns = ", ".join(name for name, _ in row)
    values = ", ".join(quoted(value) for _, value in row)
    return "Insert into %s (%s) values (%s);" % (table, columns, values)


def number(value, decimals=1):
    """A measured value rounded as the laboratory reports it; whole values stay whole."""
    value = round(value, decimals)
    return int(value) if value == int(value) else value


class Generator:
    def __init__(self, seed, until):
        self.rnd = random.Random(seed)
        self.until = until
        self.next_sample = 24001
        self.next_report = 1
        self.next_control = 5001

    def date(self, value):
        return value.isoformat()

    def equipment(self):
        """Thirty pieces of equipment spread over the clients."""
        rnd = self.rnd
        result = []
        for index in range(30):
            client = CLIENTS[index % len(CLIENTS)][0]
            kind = TYPES[index % len(TYPES)] if index % 3 else TYPES[0]
            big = kind in (TYPES[0], TYPES[2])
            category = ["A", "B", "C", "X"][index % 4] if big else ["B", "C", "X"][index % 3]
            result.append(
                {
                    "serie": "%s%05d" % (["TP", "TD", "RE", "RT", "TA"][TYPES.index(kind)], 10317 + index * 37),
                    "client": client,
                    "type": kind,
                    "fluid": FLUIDS[0] if index % 5 < 2 else FLUIDS[index % len(FLUIDS)],
                    "manufacturer": MANUFACTURERS[index % len(MANUFACTURERS)],
                    "local": SUBSTATIONS[index % len(SUBSTATIONS)],
                    "power": rnd.choice(["25", "40", "60", "100"]) if big else rnd.choice(["75", "150", "300", "500", "1.000"]),
                    "unit": "MVA" if big else "kVA",
                    "voltage": rnd.choice([138, 230, 69]) if big else rnd.choice([13.8, 34.5, 23.1]),
                    "volume": number(rnd.choice([18500, 24300, 41000, 52750.5]), 1) if big else number(rnd.choice([180, 320, 540, 1150.5]), 1),
                    "year": str(rnd.randint(1978, 2021)),
                    "tag": "TR-%02d" % (index + 1) if index % 4 else None,
                    "category": category,
                }
            )
        return result

    def gases(self, code):
        rnd = self.rnd
        factor = {0: 1.0, 1: 1.0, 2: 2.5, 3: 5.0, 4: 9.0, 9: 1.5}[code]
        values = {
            "hidrogenio": rnd.uniform(5, 40) * factor,
            "oxigenio": rnd.uniform(1500, 22000),
            "nitrogenio": rnd.uniform(35000, 68000),
            "metano": rnd.uniform(2, 25) * factor,
            "monoxido": rnd.uniform(60, 450) * (1 + factor / 4),
            "dioxido": rnd.uniform(600, 4500) * (1 + factor / 6),
            "etileno": rnd.uniform(1, 12) * factor * (2 if code == 3 else 1),
            "etano": rnd.uniform(1, 20) * factor,
            "acetileno": rnd.uniform(3, 15) if code == 4 else (rnd.uniform(0, 0.9) if code == 3 else 0),
        }
        return {name: number(value, 1) for name, value in values.items()}

    def sample_dates(self):
        """Sampling dates from early 2021 to shortly before `until`, the last ones recent."""
        dates = []
        day = datetime.date(2021, 1, 1) + datetime.timedelta(days=self.rnd.randint(0, 200))
        last = self.until - datetime.timedelta(days=12)
        while day < last - datetime.timedelta(days=60):
            dates.append(day)
            day += datetime.timedelta(days=self.rnd.randint(240, 420))
        dates.append(last - datetime.timedelta(days=self.rnd.randint(0, 60)))
        return dates

    def croma_code(self, position, total, equipment_index):
        # Most results are routine; some equipment worsens towards its last samples.
        if position == total - 1:
            return [1, 2, 3, 4, 1, 2, 0, 1, 9, 3, 1, 4][equipment_index % 12]
        return self.rnd.choice([1, 1, 1, 1, 2, 2, 3])

    def lines(self):
        out = ["Delete from %s;" % table for table in STAGING_TABLES]
        for code, company, cnpj, caption in CLIENTS:
            out.append(insert("tbclientes", [("codigo", code), ("empresa", company), ("cnpj", cnpj), ("tag_caption", caption)]))
        for code, name, crq in TECHNICIANS:
            out.append(insert("tbfuncionarios", [("idcodigo", code), ("nome", name), ("crq", crq)]))
        registro = 1
        for name, values in REFERENCE:
            for category in ["A", "B", "C", "X"]:
                out.append(
                    insert(
                        "tb_fisico_quimico_x",
                        [
                            ("registro", registro),
                            ("caracteristica", name),
                            ("classe", category),
                            ("parametro", values[category]),
                            ("transformadornovo", values[category]),
                            ("silicone", None),
                            ("tambortratado", None),
                            ("tamborntratado", None),
                            ("siliconenovo", None),
                            ("tanquetratado", None),
                            ("tanquentratado", None),
                        ],
                    )
                )
                registro += 1
        for index, equipment in enumerate(self.equipment()):
            out.extend(self.equipment_lines(index, equipment))
        return out

    def equipment_lines(self, index, eq):
        rnd = self.rnd
        out = []
        dates = self.sample_dates()
        # History of the equipment from before these samples.
        history_day = dates[0] - datetime.timedelta(days=rnd.randint(1500, 2500))
        while history_day < dates[0] - datetime.timedelta(days=200):
            gases = self.gases(1)
            out.append(
                insert(
                    "tb_cromatografia_hist",
                    [("numserial", eq["serie"]), ("ctrl", self.next_control), ("dthisto", self.date(history_day))]
                    + [(name, gases[name]) for name in ["hidrogenio", "metano", "monoxido", "dioxido", "etileno", "etano", "acetileno", "oxigenio", "nitrogenio"]]
                    + [("clienteid", str(eq["client"]))],
                )
            )
            self.next_control += 1
            history_day += datetime.timedelta(days=rnd.randint(400, 700))
        for position, day in enumerate(dates):
            chromatography = position % 3 != 2 or index % 2 == 0
            sample = self.next_sample
            self.next_sample += 1
            arrival = day + datetime.timedelta(days=rnd.randint(1, 4))
            out.append(
                insert(
                    "tb_entrada_amostra",
                    [
                        ("numeroid", sample),
                        ("data", self.date(arrival)),
                        ("fluido", eq["fluid"]),
                        ("ensaio", "Cromatografia" if chromatography else "Físico-Químico"),
                        ("numeroserie", eq["serie"]),
                        ("equipamento", eq["type"]),
                        ("fabricante", eq["manufacturer"]),
                        ("local", eq["local"]),
                        ("potencia", eq["power"]),
                        ("tensao", eq["voltage"]),
                        ("amostragem", self.date(day)),
                        ("volume", eq["volume"]),
                        ("unidpot", eq["unit"]),
                        ("tag", eq["tag"]),
                        ("temp_amb", number(rnd.uniform(16, 34), 1)),
                        ("temp_oleo", number(rnd.uniform(30, 68), 1)),
                        ("temp_oleo_amostra", number(rnd.uniform(28, 62), 1)),
                        ("umidade_rel_ar", rnd.randint(35, 90)),
                        ("categoria", eq["category"]),
                        ("ano", eq["year"]),
                        ("observacoesRelatorio", rnd.choice([None, None, "Coleta pela válvula inferior.", "Equipamento energizado durante a coleta.", "Nível de óleo abaixo do indicado."])),
                        ("clienteid", str(eq["client"])),
                    ],
                )
            )
            technician = rnd.choice([str(code) for code, _, _ in TECHNICIANS] + [""])
            tested = arrival + datetime.timedelta(days=rnd.randint(1, 3))
            issued = min(tested + datetime.timedelta(days=rnd.randint(1, 5)), self.until)
            if chromatography:
                code = self.croma_code(position, len(dates), index)
                diagnosis, advice = CROMA_DIAGNOSIS[code]
                gases = self.gases(code)
                out.append(
                    insert(
                        "tb_cromatografia",
                        [("amostra", sample), ("dt_ensaio", self.date(tested)), ("relatorio", "CR-%d/%d" % (self.next_report, day.year)), ("dt_relatorio", self.date(issued))]
                        + [(name, gases[name]) for name in ["hidrogenio", "oxigenio", "nitrogenio", "metano", "monoxido", "dioxido", "etileno", "etano", "acetileno"]]
                        + [("diagnostico", diagnosis), ("recomendacao", advice), ("criticidade", str(code)), ("ideng", technician)],
                    )
                )
                self.next_report += 1
            if not chromatography or position == len(dates) - 1:
                code = [1, 2, 3, 1, 9, 2, 1, 3][(index + position) % 8]
                diagnosis, advice = FISICO_DIAGNOSIS[code]
                worse = {1: 1.0, 2: 1.6, 3: 2.4, 9: 1.2}[code]
                out.append(
                    insert(
                        "tb_fisico_quimico",
                        [
                            ("numeroamostra", sample),
                            ("ensaio", self.date(tested)),
                            ("numerorelatorio", "FQ-%d/%d" % (self.next_report, day.year)),
                            ("datarelatorio", self.date(issued)),
                            ("cor", number(rnd.uniform(0.5, 2.0) * worse, 1)),
                            ("densidade", number(rnd.uniform(0.875, 0.895), 3)),
                            ("teor_agua", number(rnd.uniform(5, 14) * worse, 1)),
                            ("rigidez1", number(rnd.uniform(45, 70) / worse, 1)),
                            ("rigidez2", number(rnd.uniform(60, 85) / worse, 1)),
                            ("acidez", number(rnd.uniform(0.01, 0.06) * worse, 3)),
                            ("tensaointerfacial", number(rnd.uniform(32, 42) / worse, 1)),
                            ("fatorpotencia", number(rnd.uniform(0.05, 0.3) * worse, 2)),
                            ("parecer", diagnosis),
                            ("teor_pcb", rnd.choice([0, 0, 1.5, 2])),
                            ("recomendacao", advice),
                            ("tensao_lida", number(rnd.uniform(28, 60), 1)),
                            ("criticidade", str(code)),
                            ("ideng", technician),
                        ],
                    )
                )
                self.next_report += 1
        return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--until", type=datetime.date.fromisoformat, default=datetime.date.today(),
                        help="date of the newest report (yyyy-mm-dd); default today")
    parser.add_argument("--output", help="file to write; default standard output")
    args = parser.parse_args()
    text = "".join(line + "\r\n" for line in Generator(args.seed, args.until).lines())
    data = text.encode("latin-1")
    if args.output:
        with open(args.output, "wb") as file:
            file.write(data)
    else:
        sys.stdout.buffer.write(data)


if __name__ == "__main__":
    main()
