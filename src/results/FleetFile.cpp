#include "results/FleetFile.h"

#include "platform/AppError.h"
#include "platform/WholeFile.h"
#include "platform/XlsxWriter.h"
#include "results/FleetColumns.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

const QString FleetFile::CsvHeader = QStringLiteral(
    "serie,tag,subestacao,condicao,motivo,ultima_cromatografia,criticidade_cromatografia,"
    "ieee_status,duval1,maior_taxa,ultimo_fisico_quimico,criticidade_fisico_quimico,"
    "fora_do_especificado,proxima_coleta,situacao");

namespace {
QString isoDate(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}
}  // namespace

QString FleetFile::csvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        return value;
    }
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString FleetFile::CsvLine(const FleetRow& row) {
    const QStringList fields{
        row.Serial,
        row.Tag,
        row.SubStation,
        QString::number(row.Assessment.Condition),
        row.Assessment.ReasonText(),
        row.Gases ? isoDate(row.Gases->Sampling) : QString(),
        row.GasCriticalityText(),
        row.IeeeText(),
        row.Duval1,
        row.MaxRate,
        row.Oil ? isoDate(row.Oil->Sampling) : QString(),
        row.OilCriticalityText(),
        row.Oil ? row.Oil->Outside.join(QStringLiteral("; ")) : QString(),
        isoDate(row.Assessment.NextDue),
        row.Assessment.SituationCode(),
    };
    QStringList escaped;
    for (const QString& field : fields) {
        escaped << csvField(field);
    }
    return escaped.join(QLatin1Char(','));
}

void FleetFile::WriteCsv(const QList<FleetRow>& rows, const QString& fileName) {
    QByteArray text = CsvHeader.toUtf8() + "\n";
    for (const FleetRow& row : rows) {
        text += CsvLine(row).toUtf8() + "\n";
    }
    WholeFile::Write(fileName, text);
}

void FleetFile::WriteXlsx(const QList<FleetRow>& rows, const QString& fileName,
                          const QString& tagCaption) {
    XlsxWriter writer(fileName);
    writer.AddSheet(QStringLiteral("Frota"));
    const XlsxWriter::Font plain{QStringLiteral("Arial"), 9};
    XlsxWriter::Font bold = plain;
    bold.bold = true;
    QList<double> widths(FleetColumns::Count, 6.0);
    for (int column = 0; column < FleetColumns::Count; ++column) {
        const QString title = FleetColumns::Title(column, tagCaption);
        writer.WriteCell(0, column, title, QString(), bold);
        widths[column] = std::max(widths[column], title.size() + 2.0);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < FleetColumns::Count; ++column) {
            const QVariant value = FleetColumns::Value(rows.at(i), column);
            const bool date = value.typeId() == QMetaType::QDate;
            writer.WriteCell(static_cast<int>(i) + 1, column, value,
                             date ? QStringLiteral("dd/mm/aaaa") : QString(), plain);
            widths[column] = std::max(
                widths[column], std::min(60.0, (date ? 10.0 : value.toString().size()) + 2.0));
        }
    }
    for (int column = 0; column < FleetColumns::Count; ++column) {
        writer.SetColumnWidth(column, widths[column]);
    }
    writer.Select(0, 0);
    writer.Save();
}
