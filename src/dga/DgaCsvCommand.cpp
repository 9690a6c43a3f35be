#include "dga/DgaCsvCommand.h"

#include "dga/DgaInterpreter.h"
#include "dga/DgaSeries.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr int ExitOk = 0;
constexpr int ExitNotThisKind = 1;
constexpr int ExitMissingFile = 2;

constexpr std::array<DgaGas, DgaGasCount> ColumnGases{DgaGas::H2,   DgaGas::CH4,  DgaGas::C2H6,
                                                      DgaGas::C2H4, DgaGas::C2H2, DgaGas::CO,
                                                      DgaGas::CO2,  DgaGas::O2,   DgaGas::N2};
constexpr int FirstGasColumn = 3;
constexpr int ColumnCount = FirstGasColumn + DgaGasCount;
}  // namespace

const QString DgaCsvCommand::InputHeader =
    QStringLiteral("equipamento,data,fabricacao,h2,ch4,c2h6,c2h4,c2h2,co,co2,o2,n2");
const QString DgaCsvCommand::FluidColumn = QStringLiteral("fluido");
const QString DgaCsvCommand::OutputHeader = QStringLiteral(
    "equipamento,data,ieee_status,ieee_motivo,duval1,duval4,pentagono1,iec60599,acima_tipicos,"
    "familia_fluido,duval3");

int DgaCsvCommand::Main(const QString& fileName) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = Run(fileName, out, err);
    out.flush();
    err.flush();
    return code;
}

int DgaCsvCommand::Run(const QString& fileName, QTextStream& out, QTextStream& err) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "arquivo não encontrado ou ilegível: " << fileName << Qt::endl;
        return ExitMissingFile;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString header = in.readLine();
    if (header.startsWith(QChar(0xFEFF))) {
        header.remove(0, 1);
    }
    const bool withFluid = header.trimmed().compare(InputHeader + QLatin1Char(',') + FluidColumn,
                                                    Qt::CaseInsensitive) == 0;
    if (!withFluid && header.trimmed().compare(InputHeader, Qt::CaseInsensitive) != 0) {
        err << "cabeçalho esperado: " << InputHeader << " (e, opcional, ," << FluidColumn << ")"
            << Qt::endl;
        return ExitNotThisKind;
    }
    const int columns = ColumnCount + (withFluid ? 1 : 0);
    QList<Row> rows;
    for (int lineNumber = 2; !in.atEnd(); ++lineNumber) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QString error;
        if (const auto row = parseRow(line, lineNumber, columns, &error)) {
            rows.append(*row);
        } else {
            err << "linha " << lineNumber << ": " << error << Qt::endl;
        }
    }
    // Each equipment's results are ordered once; each reading then takes only the results it
    // uses (see DgaSeries), so a long history costs no more per row than a short one.
    QHash<QString, QList<DgaSample>> samplesOf;
    for (const Row& row : rows) {
        samplesOf[row.equipment].append(row.sample);
    }
    QHash<QString, DgaSeries> series;
    for (auto it = samplesOf.begin(); it != samplesOf.end(); ++it) {
        series.insert(it.key(), DgaSeries(std::move(it.value())));
    }
    out << OutputHeader << '\n';
    for (const Row& row : rows) {
        out << outputLine(row, series.value(row.equipment).EarlierThan(row.sample.Date)) << '\n';
    }
    return ExitOk;
}

std::optional<DgaCsvCommand::Row> DgaCsvCommand::parseRow(const QString& line, int lineNumber,
                                                          int columns, QString* error) {
    const QStringList fields = SplitLine(line);
    if (fields.size() != columns) {
        *error = QStringLiteral("%1 colunas, esperadas %2").arg(fields.size()).arg(columns);
        return std::nullopt;
    }
    Row row;
    row.lineNumber = lineNumber;
    row.equipment = fields[0].trimmed();
    if (row.equipment.isEmpty()) {
        *error = QStringLiteral("equipamento vazio");
        return std::nullopt;
    }
    row.sample.Date = QDate::fromString(fields[1].trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!row.sample.Date.isValid()) {
        *error = QStringLiteral("data inválida: %1").arg(fields[1]);
        return std::nullopt;
    }
    bool isYear = false;
    const int year = fields[2].trimmed().toInt(&isYear);
    if (isYear) {
        row.manufactureYear = year;  // anything else is an unknown age
    }
    for (int i = 0; i < DgaGasCount; ++i) {
        const QString text = fields[FirstGasColumn + i].trimmed();
        if (text.isEmpty()) {
            continue;
        }
        bool isNumber = false;
        const double value = text.toDouble(&isNumber);
        // A concentration is a number of ppm from 0 up to the whole (1.000.000 ppm); "nan",
        // "inf", negative and larger values are errors of the file, not gases not measured.
        if (!isNumber || !std::isfinite(value) || value < 0 ||
            value > DgaSample::MaxConcentration) {
            *error = QStringLiteral("valor inválido em %1: %2")
                         .arg(QString::fromLatin1(DgaSample::Name(ColumnGases[i])).toLower(), text);
            return std::nullopt;
        }
        row.sample.Set(ColumnGases[i], value);
    }
    row.fluid = fields.value(ColumnCount).trimmed();
    return row;
}

QString DgaCsvCommand::outputLine(const Row& row, const QList<DgaSample>& earlier) {
    DgaInterpreter::Input input;
    input.Current = row.sample;
    input.ManufactureYear = row.manufactureYear;
    input.Earlier = earlier;
    input.Fluid = row.fluid;
    const DgaReading reading = DgaInterpreter::Read(input);
    // The typical values are those of mineral oil: other fluids leave the column empty.
    const bool mineral = reading.Family == DgaFluid::Family::Mineral;
    const QString aboveTypical =
        mineral ? (reading.AboveTypical ? QStringLiteral("1") : QStringLiteral("0")) : QString();
    const QStringList fields{
        field(row.equipment),
        row.sample.Date.toString(QStringLiteral("yyyy-MM-dd")),
        reading.IeeeStatus > 0 ? QString::number(reading.IeeeStatus) : QString(),
        Quoted(reading.IeeeReason),
        reading.Duval1,
        reading.Duval4,
        reading.Pentagon1,
        reading.Iec60599,
        aboveTypical,
        DgaFluid::Code(reading.Family),
        reading.Duval3};
    return fields.join(QLatin1Char(','));
}

QString DgaCsvCommand::field(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\n'));
    return needsQuotes ? Quoted(text) : text;
}

QString DgaCsvCommand::Quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList DgaCsvCommand::SplitLine(const QString& line) {
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    return fields;
}
