/*
 * Builds a laboratory SQL file line by line in memory, then writes it out or feeds it to the
 * import command. The constructor puts the table-clearing lines first, and the row methods append
 * one insert after them and return the object, so calls chain and rows keep the order of the
 * calls. Short overloads fill a row struct and pass it to the overload that formats it. Writing
 * leaves the collected lines as they are, so one object can be written or imported repeatedly.
 */
#include "support/LabFile.h"

#include "sync/ImportCommand.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace QnTest {

LabFile::Sample LabFile::SampleOf(int number, const QString& serial, int client,
                                  const QString& sampling, const QString& kind) {
    Sample row;
    row.number = number;
    row.serial = serial;
    row.client = client;
    row.sampling = sampling;
    row.kind = kind;
    return row;
}

// Sets the gases that differ from an ordinary report; oxygen, nitrogen, carbon monoxide and carbon
// dioxide keep the defaults of Gases.
LabFile::Gases LabFile::ArcingGases(int sample, const QString& report, const QString& testDate) {
    Gases row;
    row.sample = sample;
    row.report = report;
    row.testDate = testDate;
    row.h2 = 240;
    row.ch4 = 150;
    row.c2h4 = 90;
    row.c2h6 = 58;
    row.c2h2 = 11.9;
    row.criticality = 1;
    return row;
}

LabFile::LabFile() {
    for (const char* table :
         {"tbclientes", "tbfuncionarios", "tb_entrada_amostra", "tb_cromatografia",
          "tb_cromatografia_hist", "tb_fisico_quimico", "tb_fisico_quimico_x"}) {
        // These lines must precede the inserts: a delete after them would empty the table just
        // filled.
        m_lines << QStringLiteral("Delete from %1;").arg(QLatin1String(table));
    }
}

LabFile& LabFile::client(int code, const QString& name, const QString& cnpj,
                         const QString& tagCaption) {
    // The caption's quotes are added here and not in the template, because an empty caption has to
    // go out as a bare null.
    m_lines << QStringLiteral(
                   "Insert into tbclientes (codigo, empresa, cnpj, tag_caption) values "
                   "(%1, '%2', '%3', %4);")
                   .arg(QString::number(code), name, cnpj,
                        tagCaption.isEmpty() ? QStringLiteral("null")
                                             : QLatin1Char('\'') + tagCaption + QLatin1Char('\''));
    return *this;
}

LabFile& LabFile::sample(int number, const QString& serial, int client, const QString& kind,
                         const QString& subStation, const QString& maker) {
    // The sampling date, tag, year and category stay at the defaults of Sample; a test that needs
    // others fills a Sample itself.
    Sample row;
    row.number = number;
    row.serial = serial;
    row.client = client;
    row.kind = kind;
    row.subStation = subStation;
    row.maker = maker;
    return sample(row);
}

LabFile& LabFile::sample(const Sample& row) {
    // The arguments fill the lowest free numbers first: the number takes %1, the nine texts %2 to
    // %10 in one pass, and the client %11. A column added in the middle shifts them all. The entry
    // date is the sampling date plus three days, so 2021-02-07 gives 2021-02-10.
    m_lines
        << QStringLiteral(
               "Insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, "
               "numeroserie, equipamento, fabricante, local, potencia, tensao, "
               "amostragem, volume, unidpot, tag, temp_amb, temp_oleo, "
               "temp_oleo_amostra, umidade_rel_ar, categoria, ano, "
               "observacoesrelatorio, clienteid) values (%1, '%2', 'Óleo "
               "Mineral Naftênico', '%3', '%4', 'Transformador de Potência', '%5', '%6', "
               "'25', 230, '%7', 18500, 'MVA', '%8', 27.6, 65.5, 60.1, 36, "
               "'%9', '%10', 'Nível de óleo abaixo do indicado.', %11);")
               .arg(row.number)
               .arg(QDate::fromString(row.sampling, Qt::ISODate).addDays(3).toString(Qt::ISODate),
                    row.kind, row.serial, row.maker, row.subStation, row.sampling, row.tag,
                    row.category, row.year)
               .arg(row.client);
    return *this;
}

LabFile& LabFile::chromatography(int sample, const QString& report, const QString& methane,
                                 int criticality) {
    Gases row;
    row.sample = sample;
    row.report = report;
    // The text is parsed and printed again, so "9.10" goes out as 9.1, and a text that is no
    // number becomes 0.
    row.ch4 = methane.toDouble();
    row.criticality = criticality;
    return chromatography(row);
}

LabFile& LabFile::chromatography(const Gases& row) {
    // QString::number keeps six significant digits: 66309.8 goes out whole, but 166309.8 would
    // become 166310.
    const auto n = [](double value) { return QString::number(value); };
    // The first arg call fills %1 to %9, ending with carbon monoxide, and the second %10 to %14.
    // The report is dated three days after the test, so 2021-02-12 gives 2021-02-15.
    m_lines
        << QStringLiteral(
               "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, "
               "dt_relatorio, hidrogenio, oxigenio, nitrogenio, metano, monoxido, "
               "dioxido, etileno, etano, acetileno, diagnostico, recomendacao, "
               "criticidade, ideng) values (%1, '%2', '%3', '%4', %5, %6, %7, %8, %9, %10, "
               "%11, %12, %13, 'Concentrações de gases dentro dos valores típicos.', "
               "'Manter a periodicidade.', %14, 11);")
               .arg(QString::number(row.sample), row.testDate, row.report,
                    QDate::fromString(row.testDate, Qt::ISODate).addDays(3).toString(Qt::ISODate),
                    n(row.h2), n(row.o2), n(row.n2), n(row.ch4), n(row.co))
               .arg(n(row.co2), n(row.c2h4), n(row.c2h6), n(row.c2h2),
                    QString::number(row.criticality));
    return *this;
}

LabFile& LabFile::history(const QString& serial, int client, int control, const QString& date) {
    // The gas values are the same in each history row; rows differ only by serial, control number,
    // date and client. The client code is quoted here, unlike in the sample row.
    m_lines << QStringLiteral(
                   "Insert into tb_cromatografia_hist (numserial, ctrl, dthisto, hidrogenio, "
                   "metano, monoxido, dioxido, etileno, etano, acetileno, oxigenio, nitrogenio, "
                   "clienteid) values ('%1', %2, '%3', 7.9, 16.3, 441.5, 5051.5, 8.4, 13.1, 0, "
                   "17772.3, 43178.6, '%4');")
                   .arg(serial)
                   .arg(control)
                   .arg(date)
                   .arg(client);
    return *this;
}

LabFile& LabFile::physicoChemical(int sample, const QString& report, const QString& water) {
    Oil row;
    row.sample = sample;
    row.report = report;
    row.water = water;
    return physicoChemical(row);
}

LabFile& LabFile::physicoChemical(const Oil& row) {
    // The water content stays text and goes in without quotes, so it has to read as an SQL value
    // by itself, such as 12. The report date is three days after the row's date: 2021-05-13 gives
    // 2021-05-16.
    m_lines << QStringLiteral(
                   "Insert into tb_fisico_quimico (numeroamostra, ensaio, numerorelatorio, "
                   "datarelatorio, cor, densidade, teor_agua, rigidez1, rigidez2, acidez, "
                   "tensaointerfacial, fatorpotencia, parecer, teor_pcb, recomendacao, "
                   "tensao_lida, criticidade, ideng) values (%1, '%2', '%3', "
                   "'%4', 1.5, 0.877, %5, 42.1, 61.4, 0.089, 24.8, 0.46, 'Óleo em "
                   "condições de uso.', 0, 'Manter.', 33.2, %6, 11);")
                   .arg(QString::number(row.sample), row.date, row.report,
                        QDate::fromString(row.date, Qt::ISODate).addDays(3).toString(Qt::ISODate),
                        row.water, QString::number(row.criticality));
    return *this;
}

LabFile& LabFile::limit(int number, const QString& property, const QString& category,
                        const QString& value) {
    // Only `parametro` carries a limit, as an unquoted value; the seven columns after it are null.
    m_lines << QStringLiteral(
                   "Insert into tb_fisico_quimico_x (registro, caracteristica, classe, parametro, "
                   "transformadornovo, silicone, tambortratado, tamborntratado, siliconenovo, "
                   "tanquetratado, tanquentratado) values (%1, '%2', '%3', %4, null, null, null, "
                   "null, null, null, null);")
                   .arg(QString::number(number), property, category, value);
    return *this;
}

QString LabFile::write(const QTemporaryDir& dir) const {
    // Shared by all LabFile objects of the process, so a second file in the same folder gets a new
    // name instead of overwriting the first.
    static int serial = 0;
    const QString name = dir.filePath(QStringLiteral("laboratorio-%1.sql").arg(++serial));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the laboratory file");
    }
    // Latin-1 makes each accented letter one byte. The join puts CR LF between lines only, so the
    // last one gets its own here.
    file.write(m_lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return name;
}

int LabFile::import(const QTemporaryDir& dir, QString* output) const {
    QString text;
    QTextStream out(&text);
    // One stream serves as both stream arguments, so what the command prints to either lands in
    // `text` in the order written. The caller gets that text after a failure too.
    const int result = ImportCommand::Run(write(dir), out, out);
    if (result != 0) {
        qWarning("%s", qPrintable(text));
    }
    if (output != nullptr) {
        *output = text;
    }
    return result;
}

}  // namespace QnTest
