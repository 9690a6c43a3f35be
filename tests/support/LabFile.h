#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace QnTest {

// Lines of a laboratory file, in the form its program writes them: one "Delete from" per
// staging table, then one "Insert into" per row, numbers bare, texts and dates quoted, in the
// single-byte character set, lines ended by CR LF.
class LabFile {
public:
    // A sample row (tb_entrada_amostra).
    struct Sample {
        int number = 0;
        QString serial;
        int client = 0;
        QString kind = QStringLiteral("Cromatografia");
        QString sampling = QStringLiteral("2021-02-07");
        QString subStation = QStringLiteral("SE Centro");
        QString maker = QStringLiteral("WEG");
        QString tag = QStringLiteral("PAT-0042");
        QString year = QStringLiteral("1992");
        QString category = QStringLiteral("A");
    };
    // A chromatography report (tb_cromatografia); gases in µL/L.
    struct Gases {
        int sample = 0;
        QString report;
        QString testDate = QStringLiteral("2021-02-12");
        int criticality = 1;
        double h2 = 16.4, o2 = 3988.1, n2 = 66309.8, ch4 = 9.1, co = 467.4, co2 = 1400.2,
               c2h4 = 6.7, c2h6 = 9.2, c2h2 = 0;
    };
    // A physico-chemical report (tb_fisico_quimico).
    struct Oil {
        int sample = 0;
        QString report;
        QString date = QStringLiteral("2021-05-13");
        QString water = QStringLiteral("12");
        int criticality = 1;
    };

    LabFile();

    // A sample row of these values (the others as in Sample).
    static Sample SampleOf(int number, const QString& serial, int client, const QString& sampling,
                           const QString& kind);
    // A chromatography report of a transformer with an electrical arc: IEEE condition 3, while the
    // laboratory still says "Rotina".
    static Gases ArcingGases(int sample, const QString& report, const QString& testDate);

    // A client row (tbclientes); the tag caption null when empty.
    LabFile& client(int code, const QString& name, const QString& cnpj,
                    const QString& tagCaption = QString());
    LabFile& sample(int number, const QString& serial, int client, const QString& kind,
                    const QString& subStation = QStringLiteral("SE Centro"),
                    const QString& maker = QStringLiteral("WEG"));
    LabFile& sample(const Sample& row);
    LabFile& chromatography(int sample, const QString& report, const QString& methane,
                            int criticality);
    LabFile& chromatography(const Gases& row);
    LabFile& physicoChemical(int sample, const QString& report, const QString& water);
    LabFile& physicoChemical(const Oil& row);
    // A history row of a transformer's gases (tb_cromatografia_hist), numbered by `control`.
    LabFile& history(const QString& serial, int client, int control, const QString& date);
    // A limit of a category (tb_fisico_quimico_x), e.g. (5, "TEOR DE AGUA", "A", "35").
    LabFile& limit(int number, const QString& property, const QString& category,
                   const QString& value);

    // Writes the file into the folder; returns its name.
    QString write(const QTemporaryDir& dir) const;
    // Writes the file and imports it as `--import` does; its lines go to `output`. Returns the
    // command's exit code (a failed import is also reported as a warning).
    int import(const QTemporaryDir& dir, QString* output = nullptr) const;

private:
    QStringList m_lines;
};

}  // namespace QnTest
