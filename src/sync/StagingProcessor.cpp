#include "sync/StagingProcessor.h"

#include "platform/Clock.h"

#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/EngineMessage.h"
#include "platform/Query.h"
#include "sync/ProcessingStatement.h"
#include "sync/SampleOutcome.h"
#include "sync/StagedSampleRows.h"
#include "sync/StagedValueCheck.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// How often a sample that conflicts with another workstation's writes is tried before it is
// reported and left out.
constexpr int kConflictAttempts = 5;
// The samples of a run are committed together at most this long after the first of them: other
// workstations see them soon and wait little on their locks, and a commit is not paid per sample.
constexpr qint64 kBatchMilliseconds = 200;

// A reference row (fluid, equipment type) that another workstation stored under the same name
// while this one stored it too.
class StoredMeanwhile : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// What a concurrent writer on the same database causes: a deadlock or lock conflict, an update of
// a row that another transaction changed, a key that another one stored meanwhile.
// A refusal of the local database already told with the sample (and report) it concerns; the
// engine's own text stays at hand for telling a conflict from other refusals.
class SampleRefused : public DatabaseError {
public:
    SampleRefused(const QString& message, QString engineText)
        : DatabaseError(message), m_engineText(std::move(engineText)) {}
    const QString& EngineText() const { return m_engineText; }

private:
    QString m_engineText;
};

// A value that its column cannot take: a text too long, a text that is no number, a number out of
// range, a missing value where one is required. Only the sample that carries it is refused.
bool isValueRefusal(const DatabaseError& error) {
    static const QStringList kValueFaults{QStringLiteral("conversion error"),
                                          QStringLiteral("string right truncation"),
                                          QStringLiteral("numeric value is out of range"),
                                          QStringLiteral("numeric overflow"),
                                          QStringLiteral("arithmetic exception"),
                                          QStringLiteral("validation error for column"),
                                          QStringLiteral("Cannot transliterate"),
                                          QStringLiteral("Malformed string")};
    const auto* refused = dynamic_cast<const SampleRefused*>(&error);
    const QString& engineText = refused != nullptr ? refused->EngineText() : error.Message();
    return std::any_of(kValueFaults.cbegin(), kValueFaults.cend(), [&engineText](const QString& t) {
        return engineText.contains(t, Qt::CaseInsensitive);
    });
}

bool isConflict(const DatabaseError& error) {
    if (dynamic_cast<const StoredMeanwhile*>(&error) != nullptr) {
        return true;
    }
    static const QStringList kConflicts{
        QStringLiteral("deadlock"), QStringLiteral("update conflicts with concurrent update"),
        QStringLiteral("lock conflict"), QStringLiteral("lock time-out"),
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")};
    const auto* refused = dynamic_cast<const SampleRefused*>(&error);
    const QString& engineText = refused != nullptr ? refused->EngineText() : error.Message();
    for (const QString& text : kConflicts) {
        if (engineText.contains(text, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Runs `work` again when it conflicts with another workstation, up to kConflictAttempts times.
void retryingConflicts(const std::function<void()>& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const DatabaseError& error) {
            if (!isConflict(error) || attempt == kConflictAttempts) {
                throw;
            }
        }
    }
}

const QStringList kGases{"hidrogenio", "oxigenio", "nitrogenio", "metano",   "monoxido",
                         "dioxido",    "etileno",  "etano",      "acetileno"};

// Values that arrive as text and go into number columns are bound as text and converted by the
// engine: a text that is no number (a number text of points only becomes an empty text) then
// fails its statement with the database's own message, as it would written into the statement.
QString asNumber(const QString& param) {
    return QStringLiteral("cast(:%1 as varchar(100))").arg(param);
}

// Number columns reach the conversion as their text form (see ProcessingStatement::NumberText).
QVariant numberValue(const QString& stagingText) {
    return AppServices::NumberToSql(stagingText);
}

QVariant numberOrNullValue(const QString& stagingText) {
    const QString sql = AppServices::NullIfEmpty(AppServices::NumberToSql(stagingText));
    return sql == QLatin1String("null") ? QVariant() : QVariant(sql);
}

// The long texts of a staged sample or report are copied by the engine from the staging row
// (the first row of that sample and report number, which is the one the walk meets first)
// instead of travelling to the program and back: moving a text blob through the client costs
// more than all other values of the row together.
QString stagedReportText(const QString& table, const QString& sampleColumn,
                         const QString& reportColumn, const QString& textColumn) {
    return QStringLiteral(
               "(select first 1 coalesce(s.%4, '') from %1 s where s.%2 = :amostra and s.%3 = "
               ":relatorio)")
        .arg(table, sampleColumn, reportColumn, textColumn);
}

// A sample temperature or humidity that did not come stays missing.
QVariant measuredOrNull(const StagedRow& row, const QString& column) {
    return row.IsNull(column) ? QVariant() : numberOrNullValue(row.NumberText(column));
}

// The first of the columns whose value is no measurement, as "metano (1E+20)"; empty when all
// are measurements or missing.
QString invalidNumber(const StagedRow& row, const QStringList& columns) {
    for (const QString& column : columns) {
        const QVariant value = row.Value(column);
        if (value.isNull()) {
            continue;
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !ProcessingStatement::IsMeasurement(number)) {
            return QStringLiteral("%1 (%2)").arg(column, value.toString());
        }
    }
    return QString();
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void processPendingMessages() {
    QCoreApplication::processEvents();
}

QString gasColumns(const QString& prefix) {
    QStringList columns;
    for (const QString& gas : kGases) {
        columns << prefix + gas;
    }
    return columns.join(QStringLiteral(", "));
}

QString gasValues() {
    QStringList values;
    for (const QString& gas : kGases) {
        values << asNumber(gas);
    }
    return values.join(QStringLiteral(", "));
}

// Every sample number the batch names: its samples' and its reports' (a report may come
// without its sample's line).
const QString kStagedSampleNumbers = QStringLiteral(
    "(select numeroid as numero from tb_entrada_amostra union select amostra from "
    "tb_cromatografia union select numeroamostra from tb_fisico_quimico) s");

// The staged report columns the processing reads.
QString chromatographyColumns() {
    return QStringLiteral(
               "c.amostra, c.dt_ensaio, c.relatorio, c.dt_relatorio, %1, c.criticidade, c.ideng")
        .arg(gasColumns(QStringLiteral("c.")));
}

const QString kPhysicoChemicalColumns = QStringLiteral(
    "f.numeroamostra, f.ensaio, f.numerorelatorio, f.datarelatorio, f.cor, f.densidade, "
    "f.teor_agua, f.rigidez1, f.rigidez2, f.acidez, f.tensaointerfacial, f.fatorpotencia, "
    "f.teor_pcb, f.tensao_lida, f.criticidade, f.ideng");

// The staged samples numbered in their own order: the walk and the statements that read the
// rows of each sample number them alike.
const QString kNumberedSamples = QStringLiteral(
    "(select row_number() over () as occurrence, a.numeroid, a.numeroserie, a.clienteid from "
    "tb_entrada_amostra a) s");

// The rows of `table` joined to each staged sample by `join`.
QString stagedRowsSql(const QString& columns, const QString& table, const QString& join) {
    return QStringLiteral("select s.occurrence, %1 from %2 left join %3 on %4")
        .arg(columns, kNumberedSamples, table, join);
}

QString historyKey(const QString& serial, const QString& client, const QString& control) {
    return serial + QChar(0x1f) + client + QChar(0x1f) + control;
}

// A staging client code compares with an integer aae_cli by its number when it is one.
QString clientKey(const QString& client) {
    bool ok = false;
    const int code = client.trimmed().toInt(&ok);
    return ok ? QString::number(code) : client;
}

// Equipment belongs to a client: two clients may hold the same maker's serial number.
QString equipmentKey(const QString& client, const QString& serial) {
    return clientKey(client) + QChar(0x1f) + serial;
}

// The widths of the columns that the staged sub-station and manufacturer fill.
constexpr int kSubStationWidth = 80;
constexpr int kManufacturerWidth = 60;

// An insert and an update of the same columns, written once.
struct ColumnValues {
    QStringList columns;
    QStringList values;

    void add(const QString& column, const QString& value) {
        columns << column;
        values << value;
    }
    QString insert(const QString& table) const {
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    QString update(const QString& table, const QString& where) const {
        QStringList assignments;
        for (int i = 0; i < columns.size(); ++i) {
            assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i);
        }
        return QStringLiteral("update %1 set %2 where %3")
            .arg(table, assignments.join(QStringLiteral(", ")), where);
    }
};

// Tells a refusal of the local database in Portuguese, with where it happened; one already told
// so goes on as it is.
[[noreturn]] void rethrowNaming(const QString& where) {
    try {
        throw;
    } catch (const SampleRefused&) {
        throw;
    } catch (const ConnectionLost&) {
        throw;  // told with the server's name; no sample of it is at fault
    } catch (const StoredMeanwhile&) {
        throw;  // a conflict, tried again
    } catch (const DatabaseError& error) {
        throw SampleRefused(QStringLiteral("%1: %2; a amostra não foi gravada.")
                                .arg(where, EngineMessage::Clause(error.Message())),
                            error.Message());
    }
}

}  // namespace

// The working state of one Execute: the lists of the local tables kept as in-memory indexes
// (updated as rows are inserted, which gives the same lookups as reading the tables again), the
// prepared statements, and the per-sample values.
//
// The run works per report: every staged report and history entry that is not stored is stored,
// whether or not its sample is. A stored sample is left as it is, unless ReplaceExisting is set:
// then its row and the reports the batch carries take the batch's values. A stored report that
// the batch does not carry is never removed.
class StagingProcessor::Run {
public:
    explicit Run(StagingProcessor& sync) : m_sync(sync), m_conn(connections->fbConn) {}

    void execute();
    // False when a failed sample could not be rolled back to its savepoint.
    bool sampleUndone() const { return m_sampleUndone; }
    // Ends the open batch: commits it when `keep` is set, rolls it back otherwise.
    void finish(bool keep);

private:
    // The statements and staging columns of one kind of report.
    struct ReportKind {
        QHash<int, QSet<QString>>& stored;
        ProcessingStatement& insert;
        ProcessingStatement& update;
        QString stagedNumberColumn;
        QString issueDateColumn;
        QString testDateColumn;
        QStringList valueColumns;
        QStringList& added;
        QStringList& replaced;
    };

    // A staged sample with the staged rows of its reports and of its equipment's history.
    struct StagedSample {
        StagedRow Row;
        QList<StagedRow> Chromatography;
        QList<StagedRow> PhysicoChemical;
        QList<StagedRow> History;
        // The number of a sample whose reports came without its line (Row is then empty).
        int WithoutSampleLine = 0;
    };

    void storeClientsAndTechnicians();
    void readLists();
    void refreshLists();
    void beginBatch();
    void commitBatch();
    void releaseStatements();
    bool storeSample(const StagedSample& sample, SampleOutcome& outcome);
    bool undoSample();
    void readSampleNumbers();
    void readStoredReports(const QString& table, QHash<int, QSet<QString>>& stored);
    void prepareStatements();
    void prepareReportStatements();
    void walkSamples();
    // False when the sample was rejected (and nothing of it stored).
    bool processSample(const StagedSample& sample, SampleOutcome& outcome);
    bool refusedAsOtherEquipment(const SampleOutcome& outcome);
    bool refusedForValues(const StagedRow& sample, int number);
    void refuseSample(const DatabaseError& error, int number);
    void storeSampleAndEquipment(const StagedRow& sample, SampleOutcome& outcome);
    void storeEquipment(const StagedRow& sample);
    void walkReportsWithoutSample();
    QList<int> sampleNumbersOfReportsAlone();
    QList<StagedRow> stagedReports(const QString& sql, int sampleNumber);
    bool processReportsWithoutSample(const StagedSample& staged, SampleOutcome& outcome);
    void refuseReportsAlone(int sampleNumber, const QList<StagedRow>& reports,
                            const QString& numberColumn);
    int fluidCode(const QString& fluid);
    int typeCode(const QString& type);
    int referenceCode(QHash<QString, int>& known, ProcessingStatement& find,
                      ProcessingStatement& insert, const QString& table, const QString& codeColumn,
                      const QString& name);
    void updateCategory(const QString& category);
    void updateParameters();
    void updateEquipment(const StagedRow& sample, int fluid, int type);
    void writeSample(const StagedRow& sample, ProcessingStatement& statement);
    void storeReports(const ReportKind& kind, int sampleNumber, const QList<StagedRow>& rows);
    void bindReport(const ReportKind& kind, ProcessingStatement& statement, int sampleNumber,
                    const StagedRow& report);
    void storeChromatography(const StagedSample& sample, int sampleNumber, SampleOutcome& outcome);
    void storePhysicoChemical(const StagedSample& sample, int sampleNumber, SampleOutcome& outcome);
    void storeHistory(const QList<StagedRow>& history, SampleOutcome& outcome);

    StagingProcessor& m_sync;
    DatabaseConnection* m_conn;
    bool m_sampleUndone = true;
    QElapsedTimer m_batchClock;  // since the open batch began

    QSet<QString> m_equipment;     // (aae_cli, aaa_serie)
    QHash<QString, int> m_types;   // aab_descri -> aab_tipo (first row wins)
    QHash<QString, int> m_fluids;  // aad_descri -> aad_fluido (first row wins)
    QSet<int> m_samples;           // aac_amostra
    // The stored samples' equipment: aac_amostra -> (aaa_serie, aae_cli).
    QHash<int, QPair<QString, QString>> m_sampleEquipment;
    QSet<int> m_samplesDone;                 // staged samples already walked in this run
    QSet<QString> m_categories;              // aal_cat
    QSet<QPair<QString, QString>> m_params;  // (aal_cat, aah_ensaio)
    QSet<QString> m_history;                 // (aaa_serie, aae_cli, aas_ctrl)
    // The stored report numbers of the staged samples, read once for the batch.
    QHash<int, QSet<QString>> m_storedCroma;
    QHash<int, QSet<QString>> m_storedFisico;
    // Categories whose staged parameters are all in aah: the staging table does not change
    // during a run, so looking again would find nothing new.
    QSet<QString> m_categoriesDone;

    QString m_categoryInForce;
    QVariant m_subStation;
    QVariant m_manufacturer;

    std::unique_ptr<ProcessingStatement> m_findFluid;
    std::unique_ptr<ProcessingStatement> m_insertFluid;
    std::unique_ptr<ProcessingStatement> m_findType;
    std::unique_ptr<ProcessingStatement> m_insertType;
    std::unique_ptr<ProcessingStatement> m_insertCategory;
    std::unique_ptr<ProcessingStatement> m_stagedParams;
    std::unique_ptr<ProcessingStatement> m_insertParam;
    std::unique_ptr<ProcessingStatement> m_insertEquipment;
    std::unique_ptr<ProcessingStatement> m_insertSample;
    std::unique_ptr<ProcessingStatement> m_updateSample;
    std::unique_ptr<ProcessingStatement> m_insertCroma;
    std::unique_ptr<ProcessingStatement> m_updateCroma;
    std::unique_ptr<ProcessingStatement> m_insertFisico;
    std::unique_ptr<ProcessingStatement> m_updateFisico;
    std::unique_ptr<ProcessingStatement> m_insertHistory;
    std::unique_ptr<ProcessingStatement> m_setSavepoint;
    std::unique_ptr<ProcessingStatement> m_releaseSavepoint;
};

void StagingProcessor::SetStepText(const QString& text) {
    m_stepText = text;
    if (OnStep) {
        OnStep(*this);
    }
}

void StagingProcessor::SetSubStepText(const QString& text) {
    m_subStepText = text;
    if (OnSubStep) {
        OnSubStep(*this);
    }
}

void StagingProcessor::rowRejected(const QString& message) {
    m_rejected.append(message);
    if (OnRowRejected) {
        OnRowRejected(*this, message);
    }
}

void StagingProcessor::sampleProcessed(const SampleOutcome& outcome) {
    m_uncommitted.append(outcome);
}

// The samples of the batch just committed are stored: now they may be told.
void StagingProcessor::batchCommitted() {
    const QList<SampleOutcome> committed = std::exchange(m_uncommitted, {});
    for (const SampleOutcome& outcome : committed) {
        m_outcomes.append(outcome);
        if (OnSampleProcessed) {
            OnSampleProcessed(*this, outcome);
        }
    }
}

void StagingProcessor::batchUndone() {
    m_uncommitted.clear();
}

void StagingProcessor::Execute() {
    m_outcomes.clear();
    m_uncommitted.clear();
    m_rejected.clear();
    takeDigestBefore();
    Run run(*this);
    try {
        run.execute();
        // The last batch's commit may fail too: the run then did not complete.
        run.finish(true);
    } catch (...) {
        // Keep what the earlier samples stored; a sample that could not be undone alone takes
        // its batch with it rather than stay half stored.
        try {
            run.finish(run.sampleUndone());
        } catch (...) {
            run.finish(false);
        }
        // The digest names what the committed batches stored, under the word that the run
        // did not complete.
        finishDigest(true);
        throw;
    }
    finishDigest(false);
}

// The digest never fails the update: without it the delivery still stands.
void StagingProcessor::takeDigestBefore() {
    m_digest = DeliveryDigest();
    try {
        m_digest.TakeBefore(Clock::Today());
    } catch (...) {
        m_digestFailed = true;
    }
}

void StagingProcessor::finishDigest(bool interrupted) {
    try {
        if (!m_digestFailed) {
            m_digest.Finish(m_outcomes, Clock::Today());
        }
    } catch (...) {
        m_digestFailed = true;
    }
    if (m_digestFailed) {
        // The conditions could not be read (the database may be gone): the reports the
        // committed samples brought are still worth telling.
        m_digest = DeliveryDigest();
        m_digest.ListStored(m_outcomes, Clock::Today());
    }
    m_digest.SetInterrupted(interrupted);
    if (OnDigest) {
        OnDigest(*this);
    }
}

void StagingProcessor::Run::execute() {
    m_sync.SetStepText(QStringLiteral("Abrindo arquivos locais"));
    readLists();
    m_sync.SetStepText(QStringLiteral("Obtendo informações do servidor"));
    storeClientsAndTechnicians();
    walkSamples();
}

// A batch whose transaction is gone was never committed: its commit failed (the transaction ends
// with the failed commit), or the server dropped the connection. Its samples are told as undone,
// never as stored.
void StagingProcessor::Run::finish(bool keep) {
    releaseStatements();
    if (keep && m_conn->InTransaction()) {
        m_conn->Commit();
        m_sync.batchCommitted();
    } else {
        m_sync.batchUndone();
        m_conn->Rollback();
    }
}

// Each statement commits on its own; another workstation storing the same client or technician
// at the same moment makes it run again, and then it finds the row stored.
void StagingProcessor::Run::storeClientsAndTechnicians() {
    retryingConflicts([] {
        services->RunSql(
            0,
            QStringLiteral(
                "insert into aae (aae_cli, aae_razao, aae_cnpj, aae_tag_cap) select a.codigo, "
                "substring(a.empresa from 1 for 40), substring(a.cnpj from 1 for 2)|| "
                "substring(a.cnpj from 4 for 3)||substring(a.cnpj from 8 for 3)|| "
                "substring(a.cnpj from 12 for 4)||substring(a.cnpj from 17 for 2), a.tag_caption "
                "from tbclientes a left join aae b on b.aae_cli = a.codigo where b.aae_cli is "
                "null; "),
            true);
    });
    retryingConflicts([] {
        services->RunSql(
            0,
            QStringLiteral("insert into aat (aat_id, aat_nome, aat_crq) select "
                           "a.idcodigo, a.nome, crq from tbfuncionarios a left join aat b "
                           "on b.aat_id = a.idcodigo where b.aat_id is null; "),
            true);
    });
}

// The lists as the database holds them now, with what other workstations stored since they were
// read (after a conflict).
void StagingProcessor::Run::refreshLists() {
    m_equipment.clear();
    m_types.clear();
    m_fluids.clear();
    m_categories.clear();
    m_params.clear();
    m_history.clear();
    m_storedCroma.clear();
    m_storedFisico.clear();
    m_categoriesDone.clear();
    readLists();
}

// Samples are stored in batches, each one transaction; the statements are prepared in it, since
// a prepared statement belongs to the transaction it was prepared in.
void StagingProcessor::Run::beginBatch() {
    if (m_conn->InTransaction()) {
        return;
    }
    m_conn->StartTransaction();
    prepareStatements();
    m_batchClock.start();
}

void StagingProcessor::Run::commitBatch() {
    releaseStatements();
    m_conn->Commit();
    m_sync.batchCommitted();
}

void StagingProcessor::Run::releaseStatements() {
    for (auto* statement :
         {&m_findFluid, &m_insertFluid, &m_findType, &m_insertType, &m_insertCategory,
          &m_stagedParams, &m_insertParam, &m_insertEquipment, &m_insertSample, &m_updateSample,
          &m_insertCroma, &m_updateCroma, &m_insertFisico, &m_updateFisico, &m_insertHistory,
          &m_setSavepoint, &m_releaseSavepoint}) {
        statement->reset();
    }
}

void StagingProcessor::Run::readLists() {
    auto equipment =
        services->RunSql(0, QStringLiteral("select aae_cli, aaa_serie from aaa"), false);
    for (equipment->First(); !equipment->Eof(); equipment->Next()) {
        m_equipment.insert(equipmentKey(equipment->Fields().at(0)->AsString(),
                                        equipment->Fields().at(1)->AsString()));
    }
    auto types = services->RunSql(0, QStringLiteral("select aab_tipo, aab_descri from aab"), false);
    for (types->First(); !types->Eof(); types->Next()) {
        const QString name = types->Fields().at(1)->AsString();
        if (!m_types.contains(name)) {
            m_types.insert(name, types->Fields().at(0)->AsInteger());
        }
    }
    auto fluids =
        services->RunSql(0, QStringLiteral("select aad_fluido, aad_descri from aad"), false);
    for (fluids->First(); !fluids->Eof(); fluids->Next()) {
        const QString name = fluids->Fields().at(1)->AsString();
        if (!m_fluids.contains(name)) {
            m_fluids.insert(name, fluids->Fields().at(0)->AsInteger());
        }
    }
    readSampleNumbers();
    readStoredReports(QStringLiteral("aan"), m_storedCroma);
    readStoredReports(QStringLiteral("aao"), m_storedFisico);
    auto categories = services->RunSql(0, QStringLiteral("select aal_cat from aal"), false);
    for (categories->First(); !categories->Eof(); categories->Next()) {
        m_categories.insert(categories->Fields().at(0)->AsString());
    }
    auto params = services->RunSql(0, QStringLiteral("select aal_cat, aah_ensaio from aah"), false);
    for (params->First(); !params->Eof(); params->Next()) {
        m_params.insert({params->Fields().at(0)->AsString(), params->Fields().at(1)->AsString()});
    }
    // Only the history entries of the staged serials (a superset of those the walk looks up):
    // the stored history grows with every delivery, the batch does not.
    auto history = services->RunSql(
        0,
        QStringLiteral("select h.aaa_serie, h.aae_cli, h.aas_ctrl from (select distinct numserial "
                       "from tb_cromatografia_hist) s join aas h on h.aaa_serie = s.numserial"),
        false);
    for (history->First(); !history->Eof(); history->Next()) {
        m_history.insert(historyKey(history->Fields().at(0)->AsString(),
                                    history->Fields().at(1)->AsString(),
                                    history->Fields().at(2)->AsString()));
    }
}

// The stored samples among the staged ones, with their equipment: the walk asks for no other.
void StagingProcessor::Run::readSampleNumbers() {
    m_samples.clear();
    m_sampleEquipment.clear();
    auto samples = services->RunSql(
        0,
        QStringLiteral("select a.aac_amostra, a.aaa_serie, a.aae_cli from %1 join aac a on "
                       "a.aac_amostra = s.numero")
            .arg(kStagedSampleNumbers),
        false);
    for (samples->First(); !samples->Eof(); samples->Next()) {
        const int number = samples->Fields().at(0)->AsInteger();
        m_samples.insert(number);
        m_sampleEquipment.insert(
            number, {samples->Fields().at(1)->AsString(), samples->Fields().at(2)->AsString()});
    }
}

// One look-up for the whole batch: the report numbers stored for the staged samples.
void StagingProcessor::Run::readStoredReports(const QString& table,
                                              QHash<int, QSet<QString>>& stored) {
    auto reports = services->RunSql(
        0,
        QStringLiteral("select distinct r.aac_amostra, r.%1_relatorio from %2 join %1 r on "
                       "r.aac_amostra = s.numero")
            .arg(table, kStagedSampleNumbers),
        false);
    for (reports->First(); !reports->Eof(); reports->Next()) {
        stored[reports->Fields().at(0)->AsInteger()].insert(reports->Fields().at(1)->AsString());
    }
}

void StagingProcessor::Run::prepareStatements() {
    auto make = [this](const QString& sql) {
        return std::make_unique<ProcessingStatement>(m_conn, sql);
    };
    // Every sample sets and releases its savepoint: prepared once, like the rest.
    m_setSavepoint = make(QStringLiteral("SAVEPOINT S1"));
    m_releaseSavepoint = make(QStringLiteral("RELEASE SAVEPOINT S1"));
    m_findFluid =
        make(QStringLiteral("select min(aad_fluido) as code from aad where aad_descri = :descri"));
    m_insertFluid = make(QStringLiteral("insert into aad values (:fluido, :descri)"));
    m_findType =
        make(QStringLiteral("select min(aab_tipo) as code from aab where aab_descri = :descri"));
    m_insertType = make(QStringLiteral("insert into aab values (:tipo, :descri)"));
    m_insertCategory = make(QStringLiteral("insert into aal values (:cat)"));
    m_stagedParams = make(QStringLiteral(
        "select caracteristica, parametro from tb_fisico_quimico_x where classe = :classe"));
    m_insertParam =
        make(QStringLiteral("insert into aah (aal_cat, aah_ensaio, aah_parametro) values (:cat, "
                            ":ensaio, %1)")
                 .arg(asNumber(QStringLiteral("parametro"))));
    m_insertEquipment = make(
        QStringLiteral(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, "
            "aaa_fabricante, aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, "
            "aaa_vol, aaa_data, aal_cat, aaa_unidpot, aaa_tag) values (:serie, :tipo, :serie, %1, "
            ":subest, :fabricante, %2, :fluido, :potencia, %3, 0, %4, :data, :cat, :unidpot, "
            ":tag)")
            .arg(asNumber(QStringLiteral("cli")), asNumber(QStringLiteral("fabricacao")),
                 asNumber(QStringLiteral("tensao")), asNumber(QStringLiteral("volume"))));
    // A replaced sample keeps its local entry date: the day it was first stored here.
    ColumnValues sample;
    sample.add(QStringLiteral("aaa_serie"), QStringLiteral(":serie"));
    sample.add(QStringLiteral("aae_cli"), asNumber(QStringLiteral("cli")));
    sample.add(QStringLiteral("aac_tipo"), QStringLiteral(":tipo"));
    sample.add(QStringLiteral("aac_amostragem"), QStringLiteral(":amostragem"));
    sample.add(QStringLiteral("aac_tempamb"), asNumber(QStringLiteral("tempamb")));
    sample.add(QStringLiteral("aac_tempamo"), asNumber(QStringLiteral("tempamo")));
    sample.add(QStringLiteral("aac_tempoleo"), asNumber(QStringLiteral("tempoleo")));
    sample.add(QStringLiteral("aac_umidade"), asNumber(QStringLiteral("umidade")));
    sample.add(QStringLiteral("aac_obs"),
               QStringLiteral("(select first 1 case when char_length(s.observacoesRelatorio) = 0 "
                              "then null else s.observacoesRelatorio end from tb_entrada_amostra "
                              "s where s.numeroid = :amostra)"));
    m_updateSample =
        make(sample.update(QStringLiteral("aac"), QStringLiteral("aac_amostra = :amostra")));
    sample.add(QStringLiteral("aac_amostra"), QStringLiteral(":amostra"));
    sample.add(QStringLiteral("aac_data"), QStringLiteral(":data"));
    m_insertSample = make(sample.insert(QStringLiteral("aac")));
    prepareReportStatements();
    m_insertHistory = make(
        QStringLiteral("insert into aas (aaa_serie, aae_cli, aas_ctrl, aas_data, %1) values "
                       "(:serie, %2, :ctrl, :data, %3)")
            .arg(gasColumns(QStringLiteral("aas_")), asNumber(QStringLiteral("cli")), gasValues()));
}

void StagingProcessor::Run::prepareReportStatements() {
    auto make = [this](const QString& sql) {
        return std::make_unique<ProcessingStatement>(m_conn, sql);
    };
    ColumnValues croma;
    croma.add(QStringLiteral("aan_data"), QStringLiteral(":data"));
    croma.add(QStringLiteral("aan_dtensaio"), QStringLiteral(":dtensaio"));
    for (const QString& gas : kGases) {
        croma.add(QStringLiteral("aan_") + gas, asNumber(gas));
    }
    croma.add(QStringLiteral("aan_parecer"),
              stagedReportText(QStringLiteral("tb_cromatografia"), QStringLiteral("amostra"),
                               QStringLiteral("relatorio"), QStringLiteral("diagnostico")));
    croma.add(QStringLiteral("aan_recomen"),
              stagedReportText(QStringLiteral("tb_cromatografia"), QStringLiteral("amostra"),
                               QStringLiteral("relatorio"), QStringLiteral("recomendacao")));
    croma.add(QStringLiteral("aan_criticidade"), asNumber(QStringLiteral("criticidade")));
    croma.add(QStringLiteral("aat_id"), asNumber(QStringLiteral("ideng")));
    m_updateCroma =
        make(croma.update(QStringLiteral("aan"),
                          QStringLiteral("aac_amostra = :amostra and aan_relatorio = :relatorio")));
    croma.add(QStringLiteral("aac_amostra"), QStringLiteral(":amostra"));
    croma.add(QStringLiteral("aan_relatorio"), QStringLiteral(":relatorio"));
    m_insertCroma = make(croma.insert(QStringLiteral("aan")));

    ColumnValues fisico;
    fisico.add(QStringLiteral("aao_data"), QStringLiteral(":data"));
    fisico.add(QStringLiteral("aao_dtensaio"), QStringLiteral(":dtensaio"));
    const QList<QPair<QString, QString>> values{{"aao_cor", "cor"},
                                                {"aao_densidade", "densidade"},
                                                {"aao_rigidez1", "rigidez1"},
                                                {"aao_rigidez2", "rigidez2"},
                                                {"aao_acidez", "acidez"},
                                                {"aao_tensaointerfacial", "tensaointerfacial"},
                                                {"aao_fatorpotencia", "fatorpotencia"},
                                                {"aao_teorpcb", "teor_pcb"},
                                                {"aao_tensaolida", "tensao_lida"},
                                                {"aao_teoragua", "teor_agua"}};
    for (const auto& [column, staged] : values) {
        fisico.add(column, asNumber(staged));
    }
    fisico.add(
        QStringLiteral("aao_parecer"),
        stagedReportText(QStringLiteral("tb_fisico_quimico"), QStringLiteral("numeroamostra"),
                         QStringLiteral("numerorelatorio"), QStringLiteral("parecer")));
    fisico.add(
        QStringLiteral("aao_recomen"),
        stagedReportText(QStringLiteral("tb_fisico_quimico"), QStringLiteral("numeroamostra"),
                         QStringLiteral("numerorelatorio"), QStringLiteral("recomendacao")));
    fisico.add(QStringLiteral("aao_criticidade"), asNumber(QStringLiteral("criticidade")));
    fisico.add(QStringLiteral("aat_id"), asNumber(QStringLiteral("ideng")));
    m_updateFisico = make(
        fisico.update(QStringLiteral("aao"),
                      QStringLiteral("aac_amostra = :amostra and aao_relatorio = :relatorio")));
    fisico.add(QStringLiteral("aac_amostra"), QStringLiteral(":amostra"));
    fisico.add(QStringLiteral("aao_relatorio"), QStringLiteral(":relatorio"));
    m_insertFisico = make(fisico.insert(QStringLiteral("aao")));
}

void StagingProcessor::Run::walkSamples() {
    if (m_sync.ProgressBar) {
        auto count =
            services->RunSql(0, QStringLiteral("select count(*) from tb_entrada_amostra"), false);
        m_sync.ProgressBar.SetMaximum(count->Fields().at(0)->AsInteger());
        processPendingMessages();
    }
    m_categoryInForce = QStringLiteral("X");
    // Read row by row: the batch may be large and is never held in memory as a whole. Prepared
    // before any batch begins, the walk has transactions of its own that the batches' commits
    // leave open. The rows of each sample's reports and history are read beside it, in one pass
    // each over the batch.
    ProcessingStatement samples(
        m_conn,
        QStringLiteral(
            "select row_number() over () as occurrence, a.numeroid, a.data, a.fluido, a.ensaio, "
            "a.numeroserie, a.equipamento, a.fabricante, a.local, a.potencia, a.tensao, "
            "a.amostragem, a.volume, a.unidpot, a.tag, a.temp_amb, a.temp_oleo, "
            "a.temp_oleo_amostra, a.umidade_rel_ar, a.categoria, a.ano, a.clienteid from "
            "tb_entrada_amostra a"));
    StagedSampleRows chromatography(
        m_conn,
        stagedRowsSql(chromatographyColumns(), QStringLiteral("tb_cromatografia c"),
                      QStringLiteral("c.amostra = coalesce(s.numeroid, 0)")),
        QStringLiteral("amostra"));
    StagedSampleRows physicoChemical(
        m_conn,
        stagedRowsSql(kPhysicoChemicalColumns, QStringLiteral("tb_fisico_quimico f"),
                      QStringLiteral("f.numeroamostra = coalesce(s.numeroid, 0)")),
        QStringLiteral("numeroamostra"));
    // The history of the sample's serial under its client (no client reads as an empty one).
    StagedSampleRows history(
        m_conn,
        stagedRowsSql(QStringLiteral("h.*"), QStringLiteral("tb_cromatografia_hist h"),
                      QStringLiteral("h.numserial = s.numeroserie and h.clienteid = "
                                     "coalesce(s.clienteid, '')")),
        QStringLiteral("numserial"));
    samples.Exec();
    chromatography.Open();
    physicoChemical.Open();
    history.Open();
    while (samples.Next()) {
        const qint64 occurrence = samples.Value(QStringLiteral("occurrence")).toLongLong();
        const StagedSample sample{samples.Row(), chromatography.Take(occurrence),
                                  physicoChemical.Take(occurrence), history.Take(occurrence)};
        m_subStation = QVariant();
        m_manufacturer = QVariant();
        m_sync.SetStepText(QStringLiteral("Processando amostra: ") +
                           sample.Row.Text(QStringLiteral("numeroid")));
        if (m_sync.ProgressBar) {
            m_sync.ProgressBar.Advance();
            processPendingMessages();
        }
        const QVariant number = sample.Row.Value(QStringLiteral("numeroid"));
        // A sample delivered twice in one batch is processed once.
        if (!number.isNull() && m_samplesDone.contains(number.toInt())) {
            continue;
        }
        SampleOutcome outcome;
        const bool processed = storeSample(sample, outcome);
        m_samplesDone.insert(number.toInt());
        if (processed) {
            m_sync.sampleProcessed(outcome);
        }
        if (m_batchClock.hasExpired(kBatchMilliseconds)) {
            commitBatch();
        }
    }
    walkReportsWithoutSample();
    commitBatch();
}

// Reports that came without their sample's line: stored under the stored sample (as a report
// released after its sample was downloaded), refused when the sample is not stored.
void StagingProcessor::Run::walkReportsWithoutSample() {
    const QString chromatography = QStringLiteral(
                                       "select %1 from tb_cromatografia c where "
                                       "c.amostra = :amostra")
                                       .arg(chromatographyColumns());
    const QString physicoChemical = QStringLiteral(
                                        "select %1 from tb_fisico_quimico f where "
                                        "f.numeroamostra = :amostra")
                                        .arg(kPhysicoChemicalColumns);
    for (const int number : sampleNumbersOfReportsAlone()) {
        beginBatch();
        const StagedSample staged{StagedRow(),
                                  stagedReports(chromatography, number),
                                  stagedReports(physicoChemical, number),
                                  {},
                                  number};
        m_sync.SetStepText(QStringLiteral("Processando amostra: %1").arg(number));
        SampleOutcome outcome;
        if (storeSample(staged, outcome)) {
            m_sync.sampleProcessed(outcome);
        }
    }
}

QList<int> StagingProcessor::Run::sampleNumbersOfReportsAlone() {
    auto numbers = services->RunSql(
        0,
        QStringLiteral(
            "select r.amostra from (select amostra from tb_cromatografia union select "
            "numeroamostra from tb_fisico_quimico) r where r.amostra is not null and not exists "
            "(select 1 from tb_entrada_amostra a where a.numeroid = r.amostra) order by 1"),
        false);
    QList<int> list;
    for (numbers->First(); !numbers->Eof(); numbers->Next()) {
        list << numbers->Fields().at(0)->AsInteger();
    }
    return list;
}

QList<StagedRow> StagingProcessor::Run::stagedReports(const QString& sql, int sampleNumber) {
    ProcessingStatement statement(m_conn, sql);
    statement.Bind(QStringLiteral("amostra"), sampleNumber);
    statement.Exec();
    QList<StagedRow> rows;
    while (statement.Next()) {
        rows << statement.Row();
    }
    return rows;
}

void StagingProcessor::Run::refuseReportsAlone(int sampleNumber, const QList<StagedRow>& reports,
                                               const QString& numberColumn) {
    QSet<QString> refused;
    for (const StagedRow& report : reports) {
        const QString name = report.Text(numberColumn);
        if (!refused.contains(name)) {
            refused.insert(name);
            m_sync.rowRejected(QStringLiteral("amostra %1, relatório %2: a entrega não traz a "
                                              "amostra, que não está gravada; o relatório não "
                                              "foi gravado.")
                                   .arg(sampleNumber)
                                   .arg(name));
        }
    }
}

bool StagingProcessor::Run::processReportsWithoutSample(const StagedSample& staged,
                                                        SampleOutcome& outcome) {
    const int number = staged.WithoutSampleLine;
    outcome.Sample = number;
    const auto stored = m_sampleEquipment.constFind(number);
    if (stored == m_sampleEquipment.constEnd()) {
        refuseReportsAlone(number, staged.Chromatography, QStringLiteral("relatorio"));
        refuseReportsAlone(number, staged.PhysicoChemical, QStringLiteral("numerorelatorio"));
        return false;
    }
    m_sync.m_currentClient = stored->second;
    outcome.Serial = stored->first.trimmed();
    outcome.Client = clientKey(stored->second).toInt();
    m_sync.SetSubStepText(QStringLiteral("Atualizando ensaios"));
    storeChromatography(staged, number, outcome);
    storePhysicoChemical(staged, number, outcome);
    return true;
}

// Everything a sample creates is stored together or not at all. When it conflicts with another
// workstation's writes, it is undone, the samples before it are committed (so that the other
// workstation goes on), the lists are read again and the sample is tried once more; after
// kConflictAttempts it is reported and left out. Any other failure ends the run.
bool StagingProcessor::Run::storeSample(const StagedSample& sample, SampleOutcome& outcome) {
    for (int attempt = 1;; ++attempt) {
        beginBatch();
        outcome = SampleOutcome();
        m_setSavepoint->Exec();
        try {
            const bool processed = processSample(sample, outcome);
            m_releaseSavepoint->Exec();
            return processed;
        } catch (const DatabaseError& error) {
            if (!undoSample() || !(isConflict(error) || isValueRefusal(error))) {
                rethrowNaming(QStringLiteral("amostra %1").arg(outcome.Sample));
            }
            if (!isConflict(error)) {
                refuseSample(error, outcome.Sample);
                return false;
            }
            commitBatch();
            refreshLists();
            if (attempt == kConflictAttempts) {
                m_sync.rowRejected(QStringLiteral("amostra %1: conflito com a gravação de outra "
                                                  "estação (%2); a amostra não foi gravada.")
                                       .arg(outcome.Sample)
                                       .arg(error.Message()));
                return false;
            }
        } catch (...) {
            // The failure ends the run, and the in-memory lists end with it, so nothing the
            // undone sample put into them can be found by anyone.
            undoSample();
            throw;
        }
    }
}

// A value the checks did not foresee and the database refused: the sample, undone, is refused
// alone with the database's reason; the samples before it are kept, and the lists are read again
// so that they forget what it put into them.
void StagingProcessor::Run::refuseSample(const DatabaseError& error, int number) {
    const auto* refused = dynamic_cast<const SampleRefused*>(&error);
    m_sync.rowRejected(refused != nullptr
                           ? refused->Message()
                           : QStringLiteral("amostra %1: %2; a amostra não foi gravada.")
                                 .arg(number)
                                 .arg(EngineMessage::Clause(error.Message())));
    commitBatch();
    refreshLists();
}

bool StagingProcessor::Run::undoSample() {
    try {
        m_conn->ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT S1"));
    } catch (...) {
        m_sampleUndone = false;
    }
    return m_sampleUndone;
}

bool StagingProcessor::Run::processSample(const StagedSample& staged, SampleOutcome& outcome) {
    if (staged.WithoutSampleLine != 0) {
        return processReportsWithoutSample(staged, outcome);
    }
    const StagedRow& sample = staged.Row;
    const int number = sample.Value(QStringLiteral("numeroid")).toInt();
    m_sync.m_currentClient = sample.Text(QStringLiteral("clienteid"));
    outcome.Sample = number;
    outcome.Client = clientKey(m_sync.m_currentClient).toInt();
    outcome.Serial = sample.Text(QStringLiteral("numeroserie")).trimmed();
    if (refusedAsOtherEquipment(outcome)) {
        return false;
    }
    const bool stored = m_samples.contains(number);
    if (!stored || m_sync.ReplaceExisting) {
        if (refusedForValues(sample, number)) {
            return false;
        }
        storeSampleAndEquipment(sample, outcome);
    } else {
        // A stored sample whose equipment row went missing (an earlier run cut short) gets it
        // back from any delivery that brings the sample again.
        if (!m_equipment.contains(equipmentKey(m_sync.m_currentClient, outcome.Serial))) {
            if (refusedForValues(sample, number)) {
                return false;
            }
            storeEquipment(sample);
        }
        m_sync.SetSubStepText(QStringLiteral("Atualizando ensaios"));
    }
    storeChromatography(staged, number, outcome);
    storePhysicoChemical(staged, number, outcome);
    storeHistory(staged.History, outcome);
    return true;
}

// A sample number stored for one equipment is never taken over by another: the staged sample is
// refused whole, and the stored one keeps its reports.
bool StagingProcessor::Run::refusedAsOtherEquipment(const SampleOutcome& outcome) {
    const auto stored = m_sampleEquipment.constFind(outcome.Sample);
    if (stored == m_sampleEquipment.constEnd()) {
        return false;
    }
    const QString& storedSerial = stored->first;
    const QString storedClient = clientKey(stored->second);
    const QString stagedClient = clientKey(m_sync.m_currentClient);
    if (storedSerial.trimmed() == outcome.Serial &&
        (storedClient.isEmpty() || storedClient == stagedClient)) {
        return false;
    }
    m_sync.rowRejected(
        QStringLiteral("amostra %1: já gravada para o equipamento %2 do cliente "
                       "%3; a entrega a traz para %4 do cliente %5; nada foi "
                       "gravado")
            .arg(outcome.Sample)
            .arg(storedSerial.trimmed(), storedClient, outcome.Serial, stagedClient));
    return true;
}

// A sample with a value that its equipment or sample row cannot take is refused, naming it.
bool StagingProcessor::Run::refusedForValues(const StagedRow& sample, int number) {
    static const QStringList kSampleNumbers{
        "tensao", "volume", "temp_amb", "temp_oleo", "temp_oleo_amostra", "umidade_rel_ar"};
    const QString invalid = invalidNumber(sample, kSampleNumbers);
    const QString fault = invalid.isEmpty() ? StagedValueCheck::SampleFault(sample)
                                            : QStringLiteral("valor inválido em %1").arg(invalid);
    if (fault.isEmpty()) {
        return false;
    }
    m_sync.rowRejected(
        QStringLiteral("amostra %1: %2; a amostra não foi gravada.").arg(number).arg(fault));
    return true;
}

// What a sample needs (fluid, type, category, parameters, equipment) and its own row.
void StagingProcessor::Run::storeSampleAndEquipment(const StagedRow& sample,
                                                    SampleOutcome& outcome) {
    storeEquipment(sample);

    m_sync.SetSubStepText(QStringLiteral("Atualizando ensaios"));
    const int number = outcome.Sample;
    if (m_samples.contains(number)) {
        writeSample(sample, *m_updateSample);
        outcome.State = SampleOutcome::SampleState::Replaced;
    } else {
        m_insertSample->Bind(QStringLiteral("data"), QDate::currentDate());
        writeSample(sample, *m_insertSample);
        m_samples.insert(number);
        m_sampleEquipment.insert(number, {outcome.Serial, m_sync.m_currentClient});
        outcome.State = SampleOutcome::SampleState::Stored;
    }
}

// The equipment of a sample, with what it needs: fluid, type, category and parameters.
void StagingProcessor::Run::storeEquipment(const StagedRow& sample) {
    m_sync.SetSubStepText(QStringLiteral("Atualizando Fluidos"));
    processPendingMessages();
    const int fluid = fluidCode(sample.Text(QStringLiteral("fluido")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Tipos de Equipamento"));
    const int type = typeCode(sample.Text(QStringLiteral("equipamento")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Categorias"));
    updateCategory(sample.Text(QStringLiteral("categoria")));

    m_sync.SetSubStepText(QStringLiteral("Atualizando Parâmetros Físico-químicos"));
    updateParameters();

    m_sync.SetSubStepText(QStringLiteral("Atualizando Sub-estações"));
    if (!sample.IsNull(QStringLiteral("local"))) {
        m_subStation = sample.Text(QStringLiteral("local")).left(kSubStationWidth);
    }
    if (!sample.IsNull(QStringLiteral("fabricante"))) {
        m_manufacturer = sample.Text(QStringLiteral("fabricante")).left(kManufacturerWidth);
    }

    m_sync.SetSubStepText(QStringLiteral("Atualizando cadastro de equipamentos"));
    updateEquipment(sample, fluid, type);
}

int StagingProcessor::Run::fluidCode(const QString& fluid) {
    return referenceCode(m_fluids, *m_findFluid, *m_insertFluid, QStringLiteral("aad"),
                         QStringLiteral("fluido"), fluid);
}

int StagingProcessor::Run::typeCode(const QString& type) {
    return referenceCode(m_types, *m_findType, *m_insertType, QStringLiteral("aab"),
                         QStringLiteral("tipo"), type);
}

// The code of a fluid or equipment type by its name, stored with the next free code when the
// database has none. Another workstation may have stored the name since the lists were read: the
// database is asked first, and after the insert the lowest code of the name must be this one,
// or the other workstation's row stands and this sample is tried again.
int StagingProcessor::Run::referenceCode(QHash<QString, int>& known, ProcessingStatement& find,
                                         ProcessingStatement& insert, const QString& table,
                                         const QString& codeColumn, const QString& name) {
    const auto found = known.constFind(name);
    if (found != known.constEnd()) {
        return *found;
    }
    const auto stored = [&find, &name] {
        find.Bind(QStringLiteral("descri"), name);
        find.Exec();
        return find.Next() ? find.Value(QStringLiteral("code")).toInt() : 0;
    };
    int code = stored();
    if (code == 0) {
        const QString column = table + QLatin1Char('_') + codeColumn;
        code = services->NextCode(table, column).toInt();
        insert.Bind(codeColumn, code);
        insert.Bind(QStringLiteral("descri"), name);
        insert.Exec();
        if (stored() != code) {
            throw StoredMeanwhile(
                QStringLiteral("%1 \"%2\" gravado por outra estação").arg(table, name));
        }
    }
    known.insert(name, code);
    return code;
}

void StagingProcessor::Run::updateCategory(const QString& category) {
    if (!category.isEmpty()) {
        m_categoryInForce = category;
    }
    if (!m_categories.contains(m_categoryInForce)) {
        m_insertCategory->Bind(QStringLiteral("cat"), m_categoryInForce);
        m_insertCategory->Exec();
        m_categories.insert(m_categoryInForce);
    }
}

void StagingProcessor::Run::updateParameters() {
    if (m_categoriesDone.contains(m_categoryInForce)) {
        return;
    }
    m_stagedParams->Bind(QStringLiteral("classe"), m_categoryInForce);
    m_stagedParams->Exec();
    while (m_stagedParams->Next()) {
        const QVariant characteristic = m_stagedParams->Value(QStringLiteral("caracteristica"));
        const QPair<QString, QString> key{m_categoryInForce, characteristic.toString()};
        if (m_params.contains(key)) {
            continue;
        }
        const StagedRow parameter = m_stagedParams->Row();
        const QString invalid = invalidNumber(parameter, {QStringLiteral("parametro")});
        const QString fault = invalid.isEmpty()
                                  ? StagedValueCheck::ParameterFault(parameter)
                                  : QStringLiteral("valor inválido em %1").arg(invalid);
        if (!fault.isEmpty()) {
            m_sync.rowRejected(QStringLiteral("parâmetro \"%1\" da categoria %2: %3; o parâmetro "
                                              "não foi gravado.")
                                   .arg(key.second, key.first, fault));
            continue;
        }
        m_insertParam->Bind(QStringLiteral("cat"), m_categoryInForce);
        m_insertParam->Bind(QStringLiteral("ensaio"), characteristic);
        m_insertParam->Bind(QStringLiteral("parametro"),
                            numberValue(parameter.NumberText(QStringLiteral("parametro"))));
        m_insertParam->Exec();
        m_params.insert(key);
    }
    m_categoriesDone.insert(m_categoryInForce);
}

void StagingProcessor::Run::updateEquipment(const StagedRow& sample, int fluid, int type) {
    const QString serial = sample.Text(QStringLiteral("numeroserie")).trimmed();
    const QString key = equipmentKey(m_sync.m_currentClient, serial);
    if (m_equipment.contains(key)) {
        return;
    }
    const QString year = sample.Text(QStringLiteral("ano"));
    ProcessingStatement& insert = *m_insertEquipment;
    insert.Bind(QStringLiteral("serie"), serial);
    insert.Bind(QStringLiteral("tipo"), type);
    insert.Bind(QStringLiteral("cli"), m_sync.m_currentClient);
    insert.Bind(QStringLiteral("subest"), m_subStation);
    insert.Bind(QStringLiteral("fabricante"), m_manufacturer);
    insert.Bind(QStringLiteral("fabricacao"), textOrNull(year));
    insert.Bind(QStringLiteral("fluido"), fluid);
    insert.Bind(QStringLiteral("potencia"), sample.Text(QStringLiteral("potencia")));
    insert.Bind(QStringLiteral("tensao"), numberValue(sample.NumberText(QStringLiteral("tensao"))));
    insert.Bind(QStringLiteral("volume"), numberValue(sample.NumberText(QStringLiteral("volume"))));
    insert.Bind(QStringLiteral("data"), QDate::currentDate());
    insert.Bind(QStringLiteral("cat"), m_categoryInForce);
    insert.Bind(QStringLiteral("unidpot"), sample.Text(QStringLiteral("unidpot")));
    insert.Bind(QStringLiteral("tag"), sample.Text(QStringLiteral("tag")));
    insert.Exec();
    m_equipment.insert(key);
}

void StagingProcessor::Run::writeSample(const StagedRow& sample, ProcessingStatement& statement) {
    const QString kind = sample.Text(QStringLiteral("ensaio")).trimmed().toLower();
    statement.Bind(QStringLiteral("amostra"), sample.Value(QStringLiteral("numeroid")));
    statement.Bind(QStringLiteral("serie"), sample.Text(QStringLiteral("numeroserie")));
    statement.Bind(QStringLiteral("cli"), m_sync.m_currentClient);
    statement.Bind(QStringLiteral("tipo"), kind == QLatin1String("cromatografia") ? 1 : 2);
    statement.Bind(QStringLiteral("amostragem"), sample.DateOrZero(QStringLiteral("amostragem")));
    statement.Bind(QStringLiteral("tempamb"), measuredOrNull(sample, QStringLiteral("temp_amb")));
    statement.Bind(QStringLiteral("tempamo"), measuredOrNull(sample, QStringLiteral("temp_oleo")));
    statement.Bind(QStringLiteral("tempoleo"),
                   measuredOrNull(sample, QStringLiteral("temp_oleo_amostra")));
    statement.Bind(QStringLiteral("umidade"),
                   measuredOrNull(sample, QStringLiteral("umidade_rel_ar")));
    statement.Exec();
}

// Each staged report of the sample is stored once: a new number is added; a stored one is left
// as it is, or, when replacing, takes the batch's values (the laboratory's correction).
void StagingProcessor::Run::storeReports(const ReportKind& kind, int sampleNumber,
                                         const QList<StagedRow>& rows) {
    QSet<QString>& stored = kind.stored[sampleNumber];
    QSet<QString> handled;
    for (const StagedRow& staged : rows) {
        const QString report = staged.Text(kind.stagedNumberColumn);
        if (handled.contains(report)) {
            continue;
        }
        handled.insert(report);
        const QString invalid = invalidNumber(staged, kind.valueColumns);
        const QString fault = invalid.isEmpty()
                                  ? StagedValueCheck::ReportFault(staged, kind.stagedNumberColumn)
                                  : QStringLiteral("valor inválido em %1").arg(invalid);
        if (!fault.isEmpty()) {
            m_sync.rowRejected(
                QStringLiteral("amostra %1, relatório %2: %3; o relatório não foi gravado.")
                    .arg(sampleNumber)
                    .arg(report, fault));
            continue;
        }
        try {
            if (!stored.contains(report)) {
                bindReport(kind, kind.insert, sampleNumber, staged);
                kind.insert.Exec();
                stored.insert(report);
                kind.added << report;
            } else if (m_sync.ReplaceExisting) {
                bindReport(kind, kind.update, sampleNumber, staged);
                kind.update.Exec();
                kind.replaced << report;
            }
        } catch (...) {
            rethrowNaming(QStringLiteral("amostra %1, relatório %2").arg(sampleNumber).arg(report));
        }
    }
}

void StagingProcessor::Run::bindReport(const ReportKind& kind, ProcessingStatement& statement,
                                       int sampleNumber, const StagedRow& report) {
    statement.Bind(QStringLiteral("amostra"), sampleNumber);
    statement.Bind(QStringLiteral("relatorio"), report.Value(kind.stagedNumberColumn));
    statement.Bind(QStringLiteral("data"), report.DateOrZero(kind.issueDateColumn));
    statement.Bind(QStringLiteral("dtensaio"), report.DateOrZero(kind.testDateColumn));
    for (const QString& column : kind.valueColumns) {
        statement.Bind(column, numberValue(report.NumberText(column)));
    }
    statement.Bind(QStringLiteral("criticidade"), report.Text(QStringLiteral("criticidade")));
    statement.Bind(QStringLiteral("ideng"), textOrNull(report.Text(QStringLiteral("ideng"))));
}

void StagingProcessor::Run::storeChromatography(const StagedSample& sample, int sampleNumber,
                                                SampleOutcome& outcome) {
    storeReports({m_storedCroma, *m_insertCroma, *m_updateCroma, QStringLiteral("relatorio"),
                  QStringLiteral("dt_relatorio"), QStringLiteral("dt_ensaio"), kGases,
                  outcome.AddedChromatography, outcome.ReplacedChromatography},
                 sampleNumber, sample.Chromatography);
}

void StagingProcessor::Run::storePhysicoChemical(const StagedSample& sample, int sampleNumber,
                                                 SampleOutcome& outcome) {
    static const QStringList kValues{
        "cor",           "densidade", "rigidez1",    "rigidez2", "acidez", "tensaointerfacial",
        "fatorpotencia", "teor_pcb",  "tensao_lida", "teor_agua"};
    storeReports(
        {m_storedFisico, *m_insertFisico, *m_updateFisico, QStringLiteral("numerorelatorio"),
         QStringLiteral("datarelatorio"), QStringLiteral("ensaio"), kValues,
         outcome.AddedPhysicoChemical, outcome.ReplacedPhysicoChemical},
        sampleNumber, sample.PhysicoChemical);
}

void StagingProcessor::Run::storeHistory(const QList<StagedRow>& history, SampleOutcome& outcome) {
    ProcessingStatement& insert = *m_insertHistory;
    for (const StagedRow& staged : history) {
        const QString client = staged.Text(QStringLiteral("clienteid"));
        const QString key = historyKey(staged.Text(QStringLiteral("numserial")), clientKey(client),
                                       staged.Text(QStringLiteral("ctrl")));
        if (m_history.contains(key)) {
            continue;
        }
        const QString invalid = invalidNumber(staged, kGases);
        const QString fault = invalid.isEmpty()
                                  ? StagedValueCheck::HistoryFault(staged)
                                  : QStringLiteral("valor inválido em %1").arg(invalid);
        if (!fault.isEmpty()) {
            m_sync.rowRejected(QStringLiteral("histórico da série %1, controle %2: %3; o "
                                              "histórico não foi gravado.")
                                   .arg(staged.Text(QStringLiteral("numserial")),
                                        staged.Text(QStringLiteral("ctrl")), fault));
            continue;
        }
        insert.Bind(QStringLiteral("serie"), staged.Value(QStringLiteral("numserial")));
        insert.Bind(QStringLiteral("cli"), client);
        insert.Bind(QStringLiteral("ctrl"), staged.Value(QStringLiteral("ctrl")));
        insert.Bind(QStringLiteral("data"), staged.DateOrZero(QStringLiteral("dthisto")));
        for (const QString& gas : kGases) {
            insert.Bind(gas, numberValue(staged.NumberText(gas)));
        }
        insert.Exec();
        m_history.insert(key);
        ++outcome.AddedHistory;
    }
}
