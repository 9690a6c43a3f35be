/*
 * Writes the detail section of the alert mail: one indented block for each entry of the digest,
 * describing the equipment as it stands after the delivery. Lines walks the entries and joins the
 * blocks; block takes the figures from the equipment's fleet row and adds what the row lacks, the
 * client's name and the laboratory's own texts, with small database queries. The services object
 * must therefore be ready before Lines is called. Parts without data are left out or shown as a
 * dash.
 */
#include "sync/DeliveryAlertDetails.h"

#include "app/AppServices.h"
#include "dga/DgaNumber.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/RtfText.h"
#include "results/FleetColumns.h"
#include "results/FleetCondition.h"
#include "results/FleetList.h"
#include "results/FleetRow.h"
#include "sync/DeliveryDigest.h"

#include <memory>

namespace {
constexpr char kIndent[] = "  ";

QString plain(const QString& text) {
    // The laboratory's texts may be stored as RTF or as plain text; a mail line needs the plain
    // form. Trimming lets labTexts() treat a text of blanks as empty.
    return (RtfText::IsRtf(text) ? RtfText::Read(text).plain : text).trimmed();
}

QString line(const QString& text) {
    return QLatin1String(kIndent) + text;
}
}  // namespace

QStringList DeliveryAlertDetails::Lines(const DeliveryDigest& digest) {
    QStringList lines;
    for (int entry = 0; entry < digest.Entries().size(); ++entry) {
        const QStringList equipment = block(digest, entry);
        if (!equipment.isEmpty()) {
            // The blank line goes between blocks only, so skipped entries leave no gap and the
            // section neither starts nor ends with one.
            if (!lines.isEmpty()) {
                lines << QString();
            }
            lines << equipment;
        }
    }
    return lines;
}

QString DeliveryAlertDetails::KeyGasesText(const FleetRow& row) {
    QStringList gases;
    // The test of KeyGases sits in the loop condition, so a row without them gives an empty text.
    for (int gas = 0; row.KeyGases && gas < FleetKeyGases::Count; ++gas) {
        if (!row.KeyGases->Has(gas)) {
            continue;
        }
        QString text = QStringLiteral("%1 %2").arg(FleetKeyGases::Name(gas),
                                                   DgaNumber::Text(row.KeyGases->Values.at(gas)));
        // The earlier value is added only if the earlier test measured this same gas. 30 now and
        // 12 before read "30 (antes 12)" after the gas name; with no earlier value it is just
        // "30".
        if (row.PreviousKeyGases && row.PreviousKeyGases->Has(gas)) {
            text += QStringLiteral(" (antes %1)")
                        .arg(DgaNumber::Text(row.PreviousKeyGases->Values.at(gas)));
        }
        gases << text;
    }
    return gases.join(QStringLiteral(", "));
}

QStringList DeliveryAlertDetails::block(const DeliveryDigest& digest, int entry) {
    const DeliveryDigest::Entry& change = digest.Entries().at(entry);
    const FleetRow* row = digest.RowAfter(change);
    // No row after the delivery means there is nothing to describe; Lines() skips the empty block.
    if (row == nullptr) {
        return {};
    }
    const QString tagCaption = FleetList::TagCaption(change.Client);
    QStringList lines{
        change.Text,
        line(QStringLiteral("Cliente: %1 — %2").arg(change.Client).arg(clientName(change.Client))),
        line(QStringLiteral("Série: %1; %2: %3; Subestação: %4")
                 .arg(row->Serial, tagCaption, row->Tag, row->SubStation))};
    const QString reason = row->Assessment.ReasonText();
    lines << line(QStringLiteral("Condição: %1%2")
                      .arg(FleetCondition::Name(row->Assessment.Condition),
                           reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    if (row->Gases) {
        // The gases' dates are those of the tests, as the history orders them.
        QString gases = QStringLiteral("Cromatografia %1, amostragem de %2")
                            .arg(row->Gases->Report, FleetColumns::DateText(row->Gases->Sampling));
        if (row->KeyGases) {
            gases += QStringLiteral(", ensaio de %1 (ppm): %2")
                         .arg(FleetColumns::DateText(row->KeyGases->Date), KeyGasesText(*row));
        }
        if (row->PreviousKeyGases) {
            gases += QStringLiteral("; anterior: ensaio de %1")
                         .arg(FleetColumns::DateText(row->PreviousKeyGases->Date));
        }
        lines << line(gases);
        const QString ieee = row->IeeeText();
        const QString duval = row->DuvalText();
        lines << line(QStringLiteral("IEEE: %1; Duval: %2")
                          .arg(ieee.isEmpty() ? QStringLiteral("—") : ieee,
                               duval.isEmpty() ? QStringLiteral("—") : duval));
        // The row holds the equipment's current gas report, which need not be part of this
        // delivery, for example when only an oil report arrived. The figures are shown either way,
        // the laboratory's texts only for a report that has just come in.
        if (digest.Brought(change.Client, change.Serial, row->Gases->Report)) {
            lines << labTexts(QStringLiteral("aan"), row->Gases->Report,
                              QStringLiteral("cromatografia"));
        }
    }
    if (row->Oil) {
        // The criticality comes first, followed by the entries of Outside, all in one
        // comma-separated list.
        QStringList found{row->OilCriticalityText()};
        found << row->Oil->Outside;
        lines << line(QStringLiteral("Físico-químico %1, amostragem de %2: %3")
                          .arg(row->Oil->Report, FleetColumns::DateText(row->Oil->Sampling),
                               found.join(QStringLiteral(", "))));
        if (digest.Brought(change.Client, change.Serial, row->Oil->Report)) {
            lines << labTexts(QStringLiteral("aao"), row->Oil->Report,
                              QStringLiteral("físico-químico"));
        }
    }
    // The due dates of the single kinds of test, each present only when valid. With a gas date
    // alone the line ends in "(cromatografia ...)", with both they are separated by "; ", and with
    // neither the brackets are dropped.
    QStringList kinds;
    if (row->Assessment.NextGasDue.isValid()) {
        kinds << QStringLiteral("cromatografia ") +
                     FleetColumns::DateText(row->Assessment.NextGasDue);
    }
    if (row->Assessment.NextOilDue.isValid()) {
        kinds << QStringLiteral("físico-químico ") +
                     FleetColumns::DateText(row->Assessment.NextOilDue);
    }
    lines << line(QStringLiteral("Próxima coleta: %1, %2%3")
                      .arg(FleetColumns::DateText(row->Assessment.NextDue),
                           row->Assessment.SituationText().toLower(),
                           kinds.isEmpty()
                               ? QString()
                               : QStringLiteral(" (%1)").arg(kinds.join(QStringLiteral("; ")))));
    return lines;
}

QString DeliveryAlertDetails::clientName(int client) {
    // Runs once per block, so a client with three changed equipments is looked up three times. An
    // unknown client gives an empty name and the block is still written.
    const std::unique_ptr<Query> query = services->NewQuery(0);
    query->SetSQL(QStringLiteral("select aae_razao from aae where aae_cli = :client"));
    query->SetParam(QStringLiteral("client"), client);
    query->Open();
    return query->IsEmpty() ? QString()
                            : query->FieldByName(QStringLiteral("AAE_RAZAO"))->AsString().trimmed();
}

QStringList DeliveryAlertDetails::labTexts(const QString& table, const QString& report,
                                           const QString& kind) {
    const std::unique_ptr<Query> query = services->NewQuery(0);
    // The table name also forms the column prefix: "aan" selects aan_parecer and aan_recomen where
    // aan_relatorio matches. It becomes part of the SQL text, so it must stay one of the fixed
    // names passed by block(), while the report number goes in as a parameter. The aliases let
    // both tables be read with the same field names.
    query->SetSQL(QStringLiteral("select %1_parecer as parecer, %1_recomen as recomen from %1 "
                                 "where %1_relatorio = :report")
                      .arg(table));
    query->SetParam(QStringLiteral("report"), report);
    query->Open();
    QStringList lines;
    // A report without a row adds no lines. If there were several rows, only the first would be
    // read.
    if (query->IsEmpty()) {
        return lines;
    }
    const QString diagnosis = plain(query->FieldByName(QStringLiteral("PARECER"))->AsString());
    const QString recommendation = plain(query->FieldByName(QStringLiteral("RECOMEN"))->AsString());
    if (!diagnosis.isEmpty()) {
        // All three values go into one arg() call, which replaces the markers in a single pass. A
        // "%1" inside the laboratory's free text therefore stays as it is.
        lines << line(
            QStringLiteral("Parecer do laboratório (%1 %2): %3").arg(kind, report, diagnosis));
    }
    if (!recommendation.isEmpty()) {
        lines << line(QStringLiteral("Recomendação do laboratório (%1 %2): %3")
                          .arg(kind, report, recommendation));
    }
    return lines;
}
