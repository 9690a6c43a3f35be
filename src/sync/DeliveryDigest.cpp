/*
 * Compares the state of a delivery's equipment before and after processing and turns the
 * differences into sorted text entries for the commands and the alert mail. TakeBefore must run
 * while the samples are staged and not yet processed; it fills m_before, which Finish later sets
 * against freshly loaded rows. ListStored takes the place of Finish when conditions are not to be
 * compared, and gives the reports alone. Both rebuild m_arrived, m_entries and m_changed through
 * collectArrived, so the counts, Lines, RowAfter and Brought have content only after one of them.
 * Text from MovedSignal and loweredSignal explains why a condition rose or fell.
 */
#include "sync/DeliveryDigest.h"

#include "app/AppServices.h"
#include "platform/AppError.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/CollectionPolicy.h"
#include "results/Criticality.h"
#include "results/FleetCondition.h"
#include "results/FleetList.h"

#include <QSet>

#include <algorithm>
#include <memory>

const QString DeliveryDigest::Heading = QStringLiteral("Resumo:");
const QString DeliveryDigest::NothingNew = QStringLiteral("Nenhum resultado novo.");
const QString DeliveryDigest::InterruptedLine = QStringLiteral(
    "A entrega não foi concluída; abaixo, só o que ficou gravado antes da interrupção.");

namespace {

// Sample numbers per statement when the stored samples are looked up.
constexpr qsizetype kSamplesPerStatement = 100;
using Source = FleetSignal::Source;

// The pointer points into the row's own signal list, so it is good only while that row lives
// unchanged. With two signals of one source, the first is taken.
const FleetSignal* signalOf(const FleetRow* row, Source source) {
    if (row == nullptr) {
        return nullptr;
    }
    for (const FleetSignal& signal : row->Assessment.Signals) {
        if (signal.From == source) {
            return &signal;
        }
    }
    return nullptr;
}

// A source without a signal counts as Normal, as does a null row, so a signal that appears for the
// first time above Normal is seen as a rise by MovedSignal.
int levelOf(const FleetRow* row, Source source) {
    const FleetSignal* signal = signalOf(row, source);
    return signal != nullptr ? signal->Level : FleetCondition::Normal;
}

// "C2H2 +3,2 ppm/ano" of "C2H2 +3,2 ppm/ano (limite 0,5)".
QString rateWithoutLimit(const QString& rate) {
    // A rate without the limit part is returned whole.
    const qsizetype limit = rate.indexOf(QStringLiteral(" (limite"));
    return limit < 0 ? rate : rate.left(limit);
}

// A dash stands for a missing row, a row without gases and a status of zero or below, so a first
// status of 2 reads "— → 2".
QString ieeeStatus(const FleetRow* row) {
    return row != nullptr && row->Gases && row->Gases->IeeeStatus > 0
               ? QString::number(row->Gases->IeeeStatus)
               : QStringLiteral("—");
}

// The empty string after the switch is reached only by a value outside the enum; a new section
// needs its case here, or its lines start with a bare colon.
QString sectionCaption(DeliveryDigest::Section section) {
    switch (section) {
        case DeliveryDigest::Section::NewResults:
            return QStringLiteral("Novos resultados");
        case DeliveryDigest::Section::Worse:
            return QStringLiteral("Pioraram");
        case DeliveryDigest::Section::Better:
            return QStringLiteral("Melhoraram");
        case DeliveryDigest::Section::Disagreement:
            return QStringLiteral("Discordâncias novas");
        case DeliveryDigest::Section::OutOfSpec:
            return QStringLiteral("Fora do especificado");
    }
    return QString();
}
}  // namespace

// Indexes the loaded rows by serial so that before and after can be matched. A serial the list
// returns no row for is simply absent from the hash, which callers must test for.
QHash<QString, FleetRow> DeliveryDigest::load(int client, const QStringList& serials,
                                              const QDate& day, const CollectionPolicy& policy) {
    QHash<QString, FleetRow> rows;
    for (FleetRow& row : FleetList::Load(client, serials, day, policy)) {
        rows.insert(row.Serial, std::move(row));
    }
    return rows;
}

// Starts m_fleetClients afresh with the staged clients; collectArrived later adds to that list
// without clearing it.
void DeliveryDigest::TakeBefore(const QDate& day) {
    m_before.clear();
    m_fleetClients.clear();
    // Only the equipment the delivery names: a small delivery into a large fleet reads little.
    QMap<int, QStringList> staged;
    // The equipment the staged samples name, and that of the staged samples already stored
    // (their new reports join the equipment they are stored under).
    for (const QString& sql :
         {QStringLiteral("select distinct clienteid, numeroserie from tb_entrada_amostra"),
          QStringLiteral("select distinct aae_cli, aaa_serie from aac where aac_amostra in "
                         "(select numeroid from tb_entrada_amostra)")}) {
        const auto samples = services->RunSql(0, sql, false);
        for (samples->First(); !samples->Eof(); samples->Next()) {
            bool ok = false;
            // The client is read as text and parsed; a row whose client is not a whole number is
            // skipped, as it could not be matched to a fleet.
            const int client = samples->Fields().at(0)->AsString().trimmed().toInt(&ok);
            if (ok) {
                staged[client] << samples->Fields().at(1)->AsString().trimmed();
            }
        }
    }
    // Loaded once, so that all clients are judged by the same policy.
    const CollectionPolicy policy = CollectionPolicy::Load();
    for (auto it = staged.begin(); it != staged.end(); ++it) {
        // Both queries can name the same equipment, and the two lists are simply appended, so
        // repeats are dropped before the load.
        it->removeDuplicates();
        m_fleetClients << it.key();
        m_before.insert(it.key(), load(it.key(), *it, day, policy));
    }
}

// Regroups the outcomes, which come per sample, by the equipment they are stored under. The
// returned serials repeat when one equipment had several samples; Finish drops the repeats before
// loading.
QMap<int, QStringList> DeliveryDigest::collectArrived(const QList<SampleOutcome>& outcomes) {
    m_arrived.clear();
    m_entries.clear();
    m_changed.clear();
    QMap<int, QStringList> arrivedSerials;
    const QHash<int, Key> stored = storedUnder(outcomes);
    for (const SampleOutcome& outcome : outcomes) {
        if (!outcome.ChangedAnything()) {
            continue;
        }
        // A report joins the sample it was stored under, whatever equipment the delivery names.
        const Key key = stored.value(outcome.Sample, Key{outcome.Client, outcome.Serial});
        // Samples of the same equipment add to one Arrived. A replaced report goes both into the
        // list of its kind and into Replaced: the first makes it count as brought, the second
        // marks it as corrected.
        Arrived& arrived = m_arrived[key];
        arrived.Chromatography << outcome.AddedChromatography << outcome.ReplacedChromatography;
        arrived.PhysicoChemical << outcome.AddedPhysicoChemical << outcome.ReplacedPhysicoChemical;
        arrived.Replaced << outcome.ReplacedChromatography << outcome.ReplacedPhysicoChemical;
        arrivedSerials[key.first] << key.second;
    }
    // Map keys come out ascending. This must be set before any entry is built, because
    // EquipmentName adds the client to the text only when there is more than one here.
    m_arrivedClients = arrivedSerials.keys();
    for (int client : m_arrivedClients) {
        if (!m_fleetClients.contains(client)) {
            m_fleetClients << client;
        }
    }
    // Clients that were not staged were appended at the end, so the order is restored: 101, 105
    // and then 103 become 101, 103, 105.
    std::sort(m_fleetClients.begin(), m_fleetClients.end());
    return arrivedSerials;
}

// Normal is passed as a filler for the unknown condition; sortEntries does not look at it for new
// results. m_changed stays empty, so RowAfter gives null for these entries.
void DeliveryDigest::ListStored(const QList<SampleOutcome>& outcomes, const QDate& day) {
    m_day = day;
    collectArrived(outcomes);
    for (auto it = m_arrived.cbegin(); it != m_arrived.cend(); ++it) {
        addNewResults(it.key(), it.value(), FleetCondition::Normal);
    }
    sortEntries();
}

void DeliveryDigest::addNewResults(const Key& key, const Arrived& arrived, int condition) {
    QStringList reports;
    for (const QString& report : arrived.Chromatography + arrived.PhysicoChemical) {
        reports << (arrived.Replaced.contains(report) ? report + QStringLiteral(" corrigido")
                                                      : report);
    }
    // A report number present in both kinds is listed once. The mark is decided by number alone,
    // so both copies read the same and collapse into one.
    reports.removeDuplicates();
    if (!reports.isEmpty()) {
        m_entries.append({Section::NewResults, key.first, key.second, condition, 0, false,
                          sectionCaption(Section::NewResults) + QStringLiteral(": ") +
                              EquipmentName(key.first, key.second) + QStringLiteral(": ") +
                              reports.join(QStringLiteral(", "))});
    }
}

// The rows after are loaded just for the equipment that received something; what was staged but
// changed nothing is not compared.
void DeliveryDigest::Finish(const QList<SampleOutcome>& outcomes, const QDate& day) {
    m_day = day;
    QMap<int, QStringList> arrivedSerials = collectArrived(outcomes);
    const CollectionPolicy policy = CollectionPolicy::Load();
    QHash<int, QHash<QString, FleetRow>> after;
    for (auto it = arrivedSerials.begin(); it != arrivedSerials.end(); ++it) {
        it->removeDuplicates();
        after.insert(it.key(), load(it.key(), *it, day, policy));
    }
    for (auto it = m_arrived.cbegin(); it != m_arrived.cend(); ++it) {
        const auto& [client, serial] = it.key();
        const auto found = after[client].constFind(serial);
        if (found == after[client].cend()) {
            continue;
        }
        // For a client absent from m_before this adds an empty hash, so its equipment is treated
        // as having no row before. The pointer handed to addEntries points into m_before, which
        // addEntries leaves alone.
        const QHash<QString, FleetRow>& before = m_before[client];
        const auto previous = before.constFind(serial);
        addEntries(it.key(), it.value(), previous == before.cend() ? nullptr : &previous.value(),
                   found.value());
    }
    sortEntries();
}

// Read by chunks of samples, one statement each: a statement per sample would be a transaction
// per sample, and each transaction writes the database's header and inventory pages
// synchronously. When the database cannot be read (a run cut by its server going away), the
// samples not read stay under the equipment the delivery names: the digest of what was stored is
// still told.
QHash<int, DeliveryDigest::Key> DeliveryDigest::storedUnder(const QList<SampleOutcome>& outcomes) {
    QList<int> samples;
    // Several outcomes can share a sample; the set keeps its number from being asked for twice,
    // while the list keeps the order.
    QSet<int> listed;
    for (const SampleOutcome& outcome : outcomes) {
        if (outcome.ChangedAnything() && !listed.contains(outcome.Sample)) {
            listed.insert(outcome.Sample);
            samples << outcome.Sample;
        }
    }
    QHash<int, Key> stored;
    try {
        // The last chunk may be shorter: 250 samples are read as 100, 100 and 50. Chunks read
        // before a failure keep their results in the hash.
        for (qsizetype from = 0; from < samples.size(); from += kSamplesPerStatement) {
            readStoredUnder(samples.mid(from, kSamplesPerStatement), stored);
        }
    } catch (const AppError&) {
    }
    return stored;
}

// The list must not be empty, or the statement would end in "in ()"; the loop in storedUnder never
// passes an empty chunk. Numbers are bound as parameters :sample0, :sample1 and so on, and the
// names in SetParam must follow the same count without the colon.
void DeliveryDigest::readStoredUnder(const QList<int>& samples, QHash<int, Key>& stored) {
    QStringList parameters;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        parameters << QStringLiteral(":sample%1").arg(i);
    }
    std::unique_ptr<Query> query = services->NewQuery(0);
    query->SetSQL(QStringLiteral("select aac_amostra, aae_cli, aaa_serie from aac "
                                 "where aac_amostra in (%1)")
                      .arg(parameters.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < samples.size(); ++i) {
        query->SetParam(QStringLiteral("sample%1").arg(i), samples.at(i));
    }
    query->Open();
    for (query->First(); !query->Eof(); query->Next()) {
        stored.insert(query->FieldByName(QStringLiteral("AAC_AMOSTRA"))->AsInteger(),
                      {query->FieldByName(QStringLiteral("AAE_CLI"))->AsInteger(),
                       query->FieldByName(QStringLiteral("AAA_SERIE"))->AsString().trimmed()});
    }
}

// Adds the entries of one equipment: its new reports, a rise or a fall but never both, a
// disagreement and oil values out of limits. A null before means that no earlier row was found.
void DeliveryDigest::addEntries(const Key& key, const Arrived& arrived, const FleetRow* before,
                                const FleetRow& after) {
    const QString name = EquipmentName(key.first, key.second);
    const int condition = after.Assessment.Condition;
    const auto add = [&](Section section, int rise, const QString& text) {
        m_entries.append(
            {section, key.first, key.second, condition, rise, false,
             sectionCaption(section) + QStringLiteral(": ") + name + QStringLiteral(": ") + text});
    };
    addNewResults(key, arrived, condition);
    // Without any result before, the equipment counts as Normal then.
    const int previous =
        std::max<int>(FleetCondition::Normal,
                      before != nullptr ? before->Assessment.Condition : FleetCondition::Normal);
    // Both sides are raised to at least Normal, so a move between Normal and anything below it is
    // no change.
    const int now = std::max<int>(FleetCondition::Normal, condition);
    // Without a row before, previous is Normal and now cannot be lower, so a fall implies that
    // before exists. The null checks here and below keep that explicit, since loweredSignal gets
    // *before.
    if (now != previous && (now > previous || before != nullptr)) {
        m_changed.insert(key, after);
    }
    // The difference is stored as the rise: from 1 to 3 gives 2, and in the branch below from 3 to
    // 1 gives -2.
    if (now > previous) {
        add(Section::Worse, now - previous,
            QStringLiteral("%1 → %2 (%3)")
                .arg(FleetCondition::Name(previous), FleetCondition::Name(now),
                     MovedSignal(before, after)));
    } else if (now < previous && before != nullptr) {
        const QString lowered = loweredSignal(*before, after, arrived);
        add(Section::Better, now - previous,
            QStringLiteral("%1 → %2 (%3)")
                .arg(FleetCondition::Name(previous), FleetCondition::Name(now), lowered));
        // The flag is read from the wording loweredSignal gives to corrected reports, so changing
        // that wording there without changing it here would bring WithdrawnCount to zero. It must
        // directly follow the add above, as it marks the last entry.
        m_entries.last().Corrected = lowered.contains(QStringLiteral(" corrigido: "));
    }
    // Told only when the report now in force for the gases came with this delivery; otherwise an
    // old disagreement would be repeated whenever the equipment received anything else. The oil
    // check below follows the same rule.
    if (after.Gases && after.Disagreement && arrived.Chromatography.contains(after.Gases->Report)) {
        add(Section::Disagreement, 0,
            QStringLiteral("%1 (laboratório %2, IEEE %3)")
                .arg(after.Gases->Report, after.GasCriticalityText(), ieeeStatus(&after)));
    }
    if (after.Oil && !after.Oil->Outside.isEmpty() &&
        arrived.PhysicoChemical.contains(after.Oil->Report)) {
        add(Section::OutOfSpec, 0,
            after.Oil->Report + QStringLiteral(": ") +
                after.Oil->Outside.join(QStringLiteral(", ")));
    }
}

// Goes through the deciding signals in their order and describes the first whose level is above
// what the same source had before. Signals that were already as high did not cause the rise and
// are passed over.
QString DeliveryDigest::MovedSignal(const FleetRow* before, const FleetRow& after) {
    for (const FleetSignal& signal : after.Assessment.Deciding()) {
        if (signal.Level <= levelOf(before, signal.From)) {
            continue;
        }
        const bool gases = signal.From == Source::LabGases || signal.From == Source::Ieee;
        const bool hadKind =
            before != nullptr && (gases ? before->Gases.has_value() : before->Oil.has_value());
        // With nothing earlier of that kind there is no pair to show. This return also covers a
        // null before, which the cases below dereference.
        if (!hadKind) {
            return signal.Text;  // the first result of its kind
        }
        switch (signal.From) {
            case Source::Ieee: {
                QString text =
                    QStringLiteral("IEEE %1 → %2").arg(ieeeStatus(before), ieeeStatus(&after));
                if (!after.MaxRate.isEmpty()) {
                    text += QStringLiteral(": ") + rateWithoutLimit(after.MaxRate);
                }
                return text;
            }
            case Source::LabGases:
                return QStringLiteral("Cromatografia %1 → %2")
                    .arg(before->GasCriticalityText(), after.GasCriticalityText());
            case Source::LabOil:
                return QStringLiteral("Físico-químico %1 → %2")
                    .arg(before->OilCriticalityText(), after.OilCriticalityText());
            // The limits have no earlier and later reading to set side by side, so the signal's
            // own text is used.
            case Source::OilLimits:
                return signal.Text;
        }
    }
    // Reached when no deciding signal stands above its former level; the overall reason is given
    // instead.
    return after.Assessment.ReasonText();
}

// The order of the tests matters: a corrected report is looked for in both kinds before any plain
// fall. If the gases fell with a new report and the oil with a corrected one, the oil correction
// is told and the entry counts as withdrawn.
QString DeliveryDigest::loweredSignal(const FleetRow& before, const FleetRow& after,
                                      const Arrived& arrived) {
    const bool gasesFell = after.Assessment.GasCondition < before.Assessment.GasCondition;
    if (gasesFell && after.Gases && arrived.Replaced.contains(after.Gases->Report)) {
        return QStringLiteral("%1 corrigido: %2 → %3")
            .arg(after.Gases->Report, before.GasCriticalityText(), after.GasCriticalityText());
    }
    const bool oilFell = after.Assessment.OilCondition < before.Assessment.OilCondition;
    if (oilFell && after.Oil && arrived.Replaced.contains(after.Oil->Report)) {
        return QStringLiteral("%1 corrigido: %2 → %3")
            .arg(after.Oil->Report, before.OilCriticalityText(), after.OilCriticalityText());
    }
    // Needs results on both sides to show a pair; a kind that lost its result falls through to the
    // last line.
    if (gasesFell && before.Gases && after.Gases) {
        return QStringLiteral("Cromatografia %1 → %2")
            .arg(before.GasCriticalityText(), after.GasCriticalityText());
    }
    if (oilFell && before.Oil && after.Oil) {
        return QStringLiteral("Físico-químico %1 → %2")
            .arg(before.OilCriticalityText(), after.OilCriticalityText());
    }
    // What is left has no pair to show, for example gases that fell because the row has none any
    // more, so the former reason is given as withdrawn.
    return before.Assessment.ReasonText() + QStringLiteral(" retirado");
}

// Sections follow the order in which the enum declares them, so reordering it reorders the mail.
// Rises and falls go by the highest present condition, then by the larger Rise; among falls that
// puts -1 ahead of -3. The other sections go straight to client and serial.
void DeliveryDigest::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        if (a.Kind != b.Kind) {
            return a.Kind < b.Kind;
        }
        if (a.Kind == Section::Worse || a.Kind == Section::Better) {
            if (a.Condition != b.Condition) {
                return a.Condition > b.Condition;
            }
            if (a.Rise != b.Rise) {
                return a.Rise > b.Rise;
            }
        }
        return std::make_pair(a.Client, a.Serial) < std::make_pair(b.Client, b.Serial);
    });
}

// The pointer leads into m_changed and must not be kept across another Finish or ListStored, which
// clear it.
const FleetRow* DeliveryDigest::RowAfter(const Entry& entry) const {
    if (entry.Kind != Section::Worse && entry.Kind != Section::Better) {
        return nullptr;
    }
    const auto found = m_changed.constFind(Key{entry.Client, entry.Serial});
    return found == m_changed.cend() ? nullptr : &found.value();
}

// The client and serial must be those the sample is stored under, as in the entries, not those the
// delivery named. Replaced needs no look of its own, since its reports are in the kind lists too.
bool DeliveryDigest::Brought(int client, const QString& serial, const QString& report) const {
    const auto found = m_arrived.constFind(Key{client, serial});
    return found != m_arrived.cend() &&
           (found->Chromatography.contains(report) || found->PhysicoChemical.contains(report));
}

bool DeliveryDigest::NothingArrived() const {
    return m_entries.isEmpty();
}

int DeliveryDigest::WorseCount() const {
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(),
                                          [](const Entry& e) { return e.Kind == Section::Worse; }));
}

int DeliveryDigest::BetterCount() const {
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry& e) {
        return e.Kind == Section::Better;
    }));
}

int DeliveryDigest::WithdrawnCount() const {
    return static_cast<int>(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry& e) {
        return e.Kind == Section::Better && e.Corrected;
    }));
}

QList<int> DeliveryDigest::Clients() const {
    return m_arrivedClients;
}

// Depends on the clients collected from the outcomes, so before Finish or ListStored it gives the
// bare serial.
QString DeliveryDigest::EquipmentName(int client, const QString& serial) const {
    return m_arrivedClients.size() > 1 ? QStringLiteral("%1 (cliente %2)").arg(serial).arg(client)
                                       : serial;
}

QStringList DeliveryDigest::Lines() const {
    QStringList lines;
    for (const Entry& entry : m_entries) {
        lines << entry.Text;
    }
    if (lines.isEmpty()) {
        lines << NothingNew;
    }
    // Put in front last, so an interrupted run that stored nothing shows this line and then
    // NothingNew.
    if (m_interrupted) {
        lines.prepend(InterruptedLine);
    }
    return lines;
}

QStringList DeliveryDigest::ReadFleetCountLines() const {
    try {
        return fleetCountLines();
    } catch (const AppError&) {
        return QStringList();  // the counts only complete the mail; it goes without them
    }
}

// Covers m_fleetClients, so a client that was staged but received nothing still gets its line.
// m_day must have been set by Finish or ListStored, and the lists are loaded without serials to
// count whole fleets.
QStringList DeliveryDigest::fleetCountLines() const {
    QStringList lines;
    const CollectionPolicy policy = CollectionPolicy::Load();
    for (int client : m_fleetClients) {
        const FleetCounts counts = FleetCounts::Of(FleetList::Load(client, m_day, policy));
        QStringList parts;
        // ByCondition is indexed by the condition itself, from 1 to 4; equipment with a condition
        // outside that range does not show in the line.
        for (int condition = 1; condition <= 4; ++condition) {
            parts << QStringLiteral("%1 %2")
                         .arg(FleetCondition::Name(condition))
                         .arg(counts.ByCondition[condition]);
        }
        lines << QStringLiteral("Frota do cliente %1: %2; coletas atrasadas %3")
                     .arg(client)
                     .arg(parts.join(QStringLiteral(", ")))
                     .arg(counts.Overdue);
    }
    return lines;
}
