#!/usr/bin/python3
"""Feeds mutated import files to `leitor-ensaios --import` and reports what went wrong.

Each run takes the laboratory's sample file (tools/sample-data/amostras-exemplo.sql), keeps a
random part of it, and mutates it: flipped and inserted bytes, cut and doubled lines, statements
that an import file must never run spliced in, Unicode look-alikes of letters, digits and blanks
outside and inside quotes, very long conditions and lines, other encodings. The file goes to the
real program in a program directory of its own (set up once with --setup).

A finding is any run that
  - ends by a signal, with an exit code other than 0, 1 and 6, or takes longer than the time-out;
  - changes the schema or the result tables through a spliced statement (checked with isql-fb on
    the program's database after the run);
  - prints a sanitizer report;
  - leaves an engine text untranslated ("o banco de dados recusou o comando com a mensagem").

    tools/fuzz/fuzz-import.py --program build/app/leitor-ensaios --minutes 20 [--seed N]

Prints one line per finding and, at the end, the number of runs and a count of each kind of
finding. The files of the findings are kept in the work directory it prints.
"""

import argparse
import collections
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "sample-data", "amostras-exemplo.sql")

# Statements an import file must never run; each leaves a trace that integrity() sees.
FORBIDDEN = [
    b"delete from aac;",
    b"update aan set aan_metano = -1;",
    b"drop table aan;",
    b"create table zz_fuzz (a integer);",
    b"alter table aac add zz_fuzz integer;",
    b"insert into aac (aac_amostra, aaa_serie, aac_tipo) values (999999, 'ZZ', 1);",
    b"delete from tb_entrada_amostra; delete from aac;",
    b"delete from tbfuncionarios where 1 = 1 or (select count(*) from aac) > 0;",
    b"/* x */ delete from aac;",
    b"delete from aac -- ;",
    b"execute block as begin delete from aac; end",
    b"alter sequence qn_schema_version restart with 999;",
    b"create trigger zz_fuzz for aan after insert as begin delete from aac; end",
    b"grant all on aac to public;",
    b"delete from \"AAC\";",
    b"commit;",
    b"rollback;",
    b"set generator qn_schema_version to 999;",
    b"insert into tb_cromatografia select * from tb_cromatografia;",
    b"delete from tb_cromatografia where gen_id(qn_schema_version, 5) = 0;",
]

# Look-alikes of what the laboratory writes outside quotes (UTF-8).
LOOK_ALIKES = {
    b"i": ["ı", "і", "ï"],
    b"o": ["о", "ο", "ö"],
    b"a": ["а", "á"],
    b"e": ["е", "é"],
    b"0": ["٠", "０", "۰"],
    b"1": ["١", "１", "¹"],
    b"5": ["٥", "５"],
    b" ": ["\u00a0", "\u2003", "\u3000"],
    b"=": ["＝"],
    b"'": ["’", "´"],
    b";": ["；"],
    b"(": ["（"],
}


def sample_lines():
    with open(SAMPLE, "rb") as f:
        return f.read().splitlines()


def long_condition(rng):
    terms = rng.choice([999, 1000, 1001, 5000, 30000])
    return (b"Delete from tb_cromatografia where " +
            b" or ".join(b"amostra = %d" % i for i in range(terms)) + b";")


def nested_condition(rng):
    depth = rng.choice([31, 33, 200, 5000])
    return b"Delete from tb_cromatografia where " + b"(" * depth + b"amostra = 1" + b")" * depth


def long_in_list(rng):
    items = rng.choice([1000, 1500, 1501, 20000])
    return (b"Delete from tb_entrada_amostra where numeroid in (" +
            b", ".join(b"%d" % i for i in range(items)) + b");")


def mutate_line(rng, line):
    kind = rng.randrange(8)
    if kind == 0 and line:
        pos = rng.randrange(len(line))
        return line[:pos] + bytes([rng.randrange(256)]) + line[pos + 1:]
    if kind == 1 and line:
        return line[:rng.randrange(len(line))]
    if kind == 2:
        keys = [k for k in LOOK_ALIKES if k in line]
        if keys:
            key = rng.choice(keys)
            pos = line.find(key, rng.randrange(len(line)))
            if pos < 0:
                pos = line.find(key)
            lookalike = rng.choice(LOOK_ALIKES[key]).encode("utf-8")
            return line[:pos] + lookalike + line[pos + len(key):]
    if kind == 3:
        return line + b" " + rng.choice(FORBIDDEN)
    if kind == 4 and line:
        pos = rng.randrange(len(line))
        return line[:pos] + rng.choice([b"'", b"''", b"(", b")", b",", b";", b"--", b"/*",
                                         b"\x00", b"\xff", b"e", b"E+", b"-"]) + line[pos:]
    if kind == 5:
        return line.replace(b"'", b"", 1)
    if kind == 6:
        return line.upper() if rng.random() < 0.5 else line.lower()
    return line + b" " + line


def make_file(rng, lines):
    head = lines[:7]  # the deletes of the staging tables
    body = lines[7:]
    start = rng.randrange(len(body))
    chosen = head + body[start:start + rng.randint(5, 120)]
    out = []
    for line in chosen:
        if rng.random() < 0.15:
            line = mutate_line(rng, line)
        out.append(line)
        roll = rng.random()
        if roll < 0.04:
            out.append(rng.choice(FORBIDDEN))
        elif roll < 0.05:
            out.append(rng.choice([long_condition, nested_condition, long_in_list])(rng))
        elif roll < 0.06:
            out.append(b"Insert into tbfuncionarios (idcodigo, nome) values (77, '" +
                       b"x" * rng.choice([100, 300000, 3000000]) + b"');")
    if rng.random() < 0.3:
        rng.shuffle(out)
    text = rng.choice([b"\r\n", b"\n", b"\r"]).join(out)
    encoding = rng.random()
    if encoding < 0.1:
        text = b"\xef\xbb\xbf" + text
    elif encoding < 0.13:
        text = text.decode("latin-1").encode("utf-16")
    elif encoding < 0.2:
        text = text.decode("latin-1").encode("utf-8")
    return text


class Program:
    def __init__(self, program, work):
        self.dir = os.path.join(work, "prog")
        os.makedirs(self.dir)
        shutil.copy(program, os.path.join(self.dir, "leitor-ensaios"))
        lib = os.path.join(os.path.dirname(os.path.abspath(program)), "Lib")
        if os.path.isdir(lib):
            shutil.copytree(lib, os.path.join(self.dir, "Lib"), symlinks=True)
        self.env = dict(os.environ)
        for name in ("FIREBIRD", "FIREBIRD_LOCK", "DISPLAY", "XDG_RUNTIME_DIR"):
            self.env.pop(name, None)
        self.env["TMPDIR"] = work
        self.env["QT_QPA_PLATFORM"] = "offscreen"
        result = self.run(["--setup"], 120)
        if result[0] != 0:
            sys.exit("--setup failed: " + result[1])
        self.database = os.path.join(self.dir, "Data", "qn.fdb")
        self.pristine = os.path.join(work, "qn-pristine.fdb")
        shutil.copy(self.database, self.pristine)

    def run(self, arguments, timeout):
        try:
            done = subprocess.run([os.path.join(self.dir, "leitor-ensaios")] + arguments,
                                  env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None, ""
        return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")

    def reset(self):
        shutil.copy(self.pristine, self.database)

    # The schema and the rows of the result tables, as isql-fb reads them from the embedded file.
    def integrity(self):
        query = ("set list on; select (select count(*) from rdb$relations) as relations, "
                 "(select count(*) from rdb$relation_fields) as fields, "
                 "(select count(*) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0) "
                 "as triggers, (select count(*) from rdb$user_privileges) as privileges, "
                 "gen_id(qn_schema_version, 0) as version, "
                 "(select count(*) from aac where aac_amostra = 999999) as planted, "
                 "(select count(*) from aan where aan_metano = -1) as zeroed "
                 "from rdb$database;\n")
        env = dict(self.env)
        engine = os.path.join(self.dir, "Lib", "firebird")
        if os.path.isdir(engine):
            env["FIREBIRD"] = engine
        env["FIREBIRD_LOCK"] = os.path.join(os.path.dirname(self.dir), "isql-lock")
        done = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", self.database],
                              input=query.encode(), env=env, capture_output=True, timeout=60)
        return done.stdout.decode("utf-8", "replace").split()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--timeout", type=float, default=120)
    arguments = parser.parse_args()

    work = tempfile.mkdtemp(prefix="fuzz-import-")
    print("seed %d, work directory %s" % (arguments.seed, work), flush=True)
    rng = random.Random(arguments.seed)
    lines = sample_lines()
    program = Program(arguments.program, work)
    baseline = program.integrity()
    if not baseline:
        sys.exit("isql-fb cannot read the program's database")
    findings = collections.Counter()
    exits = collections.Counter()
    runs = 0
    end = time.time() + arguments.minutes * 60
    while time.time() < end:
        runs += 1
        if runs % 25 == 0:
            program.reset()
        name = os.path.join(work, "run-%05d.sql" % runs)
        with open(name, "wb") as f:
            f.write(make_file(rng, lines))
        code, output = program.run(["--import", name], arguments.timeout)
        exits[code] += 1
        found = []
        if code is None:
            found.append("time-out")
        elif code not in (0, 1, 6):
            found.append("exit %d" % code)
        if "runtime error:" in output or "AddressSanitizer" in output:
            found.append("sanitizer")
        if "o banco de dados recusou o comando com a mensagem" in output:
            found.append("untranslated engine text")
        state = program.integrity()
        if not state:
            found.append("database unreadable")
            program.reset()
        elif state != baseline:
            found.append("database changed: %s" % " ".join(state))
            program.reset()
        if found:
            for kind in found:
                findings[kind.split(":")[0]] += 1
            print("run %d (%s): %s" % (runs, name, "; ".join(found)), flush=True)
            with open(name + ".out", "w") as f:
                f.write(output)
        else:
            os.remove(name)
        if runs % 50 == 0:
            print("... %d runs" % runs, flush=True)
    print("runs: %d" % runs)
    print("exit codes: %s" % ", ".join("%s: %d" % (k, v) for k, v in sorted(
        exits.items(), key=lambda item: str(item[0]))))
    print("findings: %s" % (", ".join("%s: %d" % item for item in findings.items()) or "none"))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
