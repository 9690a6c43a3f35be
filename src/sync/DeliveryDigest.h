#pragma once

#include "results/CollectionPolicy.h"
#include "results/FleetRow.h"
#include "sync/SampleOutcome.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What changed with one delivery: the reports that arrived per equipment (corrected ones so
// marked), the equipment whose condition (the fleet view's rules) rose or fell, new results where
// the laboratory and the IEEE reading disagree and new physico-chemical results outside their
// category's limits. The conditions of the delivery's clients are read before the processing and
// again after it.
class DeliveryDigest {
public:
    enum class Section { NewResults, Worse, Better, Disagreement, OutOfSpec };
    struct Entry {
        Section Kind = Section::NewResults;
        int Client = 0;
        QString Serial;
        int Condition = 1;       // after the delivery
        int Rise = 0;            // of the condition (negative when it fell)
        bool Corrected = false;  // a corrected report lowered it
        QString Text;            // the entry's line, with its section's caption
    };

    static const QString Heading;     // "Resumo:"
    static const QString NothingNew;  // "Nenhum resultado novo."
    // The first line of the digest of a run that did not complete.
    static const QString InterruptedLine;

    // Before the processing: the conditions of the equipment of every client in the staged
    // samples, on that day.
    void TakeBefore(const QDate& day);
    // After it: what the processed samples brought.
    void Finish(const QList<SampleOutcome>& outcomes, const QDate& day);

    // Without the conditions (they could not be read): only the reports the outcomes brought,
    // as "Novos resultados" entries.
    void ListStored(const QList<SampleOutcome>& outcomes, const QDate& day);
    // The run stopped before its end: the entries are what its committed batches stored.
    void SetInterrupted(bool interrupted) { m_interrupted = interrupted; }
    bool Interrupted() const { return m_interrupted; }

    const QList<Entry>& Entries() const { return m_entries; }
    bool NothingArrived() const;
    int WorseCount() const;
    int BetterCount() const;
    // Equipment whose condition a corrected report lowered: an alarm withdrawn.
    int WithdrawnCount() const;
    // The clients the delivery brought results for, in order.
    QList<int> Clients() const;

    // One line per entry (or NothingNew), in the fixed form the commands print after Heading;
    // InterruptedLine first when the run did not complete.
    QStringList Lines() const;
    // "Frota do cliente 101: Normal 3, Atenção 1, Alerta 0, Crítico 1; coletas atrasadas 2", one
    // line per client of the delivery, read from the database now (the whole fleet of each);
    // none when it cannot be read.
    QStringList ReadFleetCountLines() const;

    // The equipment as it stands after the delivery, for an entry of an equipment that got worse
    // or better; null for the others.
    const FleetRow* RowAfter(const Entry& entry) const;
    // Whether the delivery brought (or replaced) that report for the equipment.
    bool Brought(int client, const QString& serial, const QString& report) const;

    // "TP10317", or "TP10317 (cliente 103)" when the delivery spans several clients.
    QString EquipmentName(int client, const QString& serial) const;
    // The signal that moved a condition: "IEEE 1 → 2: C2H2 +3,2 ppm/ano".
    static QString MovedSignal(const FleetRow* before, const FleetRow& after);

private:
    using Key = QPair<int, QString>;
    struct Arrived {
        QStringList Chromatography;  // added and replaced
        QStringList PhysicoChemical;
        QStringList Replaced;
    };
    // "CR-901/2026 corrigido: Acomp. 3 → Rotina" when a corrected report lowered that kind's
    // signal; else the signal that fell.
    static QString loweredSignal(const FleetRow& before, const FleetRow& after,
                                 const Arrived& arrived);
    // The client and serial each sample is stored under in the local database.
    static QHash<int, Key> storedUnder(const QList<SampleOutcome>& outcomes);
    static void readStoredUnder(const QList<int>& samples, QHash<int, Key>& stored);
    static QHash<QString, FleetRow> load(int client, const QStringList& serials, const QDate& day,
                                         const CollectionPolicy& policy);
    QStringList fleetCountLines() const;
    // The reports per equipment of the outcomes that changed anything, by client.
    QMap<int, QStringList> collectArrived(const QList<SampleOutcome>& outcomes);
    void addEntries(const Key& key, const Arrived& arrived, const FleetRow* before,
                    const FleetRow& after);
    void addNewResults(const Key& key, const Arrived& arrived, int condition);
    void sortEntries();

    // The conditions before of the equipment in the staged samples, per client.
    QHash<int, QHash<QString, FleetRow>> m_before;
    QList<int> m_arrivedClients;  // the clients results arrived for, in order
    QList<int> m_fleetClients;    // those and the clients only staged, in order
    QDate m_day;
    QMap<Key, Arrived> m_arrived;
    QList<Entry> m_entries;
    QHash<Key, FleetRow> m_changed;  // the equipment that got worse or better, after
    bool m_interrupted = false;
};
