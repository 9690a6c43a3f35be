/*
 * Brings a client's new laboratory reports from the remote server into the local staging tables
 * and has them processed. DownloadNewResults first marks the samples with new reports in
 * tb_amostra_web under the user's session, and the sample, report and history reads join those
 * marks. copyTask pairs a remote read with CopyToStaging, which replaces the contents of one local
 * table in one transaction. Marks are removed after success and failure alike, and problems
 * gathered in m_errors are shown before a failure is thrown on.
 */
#include "sync/LabDownload.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/StopSignals.h"
#include "sync/DeliveryStaging.h"
#include "sync/LabServerFailure.h"
#include "sync/ProcessingReporter.h"
#include "sync/StagingProcessor.h"
#include "sync/StagingWriter.h"

#include <QElapsedTimer>

#include <cmath>
#include <memory>

namespace {
const QString kTransferring = QStringLiteral("Transferindo registros do servidor remoto...");
const QString kUpdatingLocal = QStringLiteral("Atualizando banco de dados local...");

// Doubles the apostrophes before adding the outer quotes, so O'Neil becomes 'O''Neil'. Each CR LF
// pair is dropped without a space in its place, which keeps such a text from splitting a statement
// over two lines.
QString quoted(QString text) {
    text.remove(QLatin1String("\r\n"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The samples marked with a kind, each once: a sample with k new reports is marked k times, and
// joining the marks themselves would read each of its reports k times.
QString markedSamples(const QString& session, int kind) {
    // The result is a derived table without a name, so the caller adds its alias. The session
    // comes already quoted, and the kind is the tipo written by markNewReports: 1 for
    // chromatography, 2 for physico-chemical reports.
    return QStringLiteral(
               "(select distinct numeroid from tb_amostra_web where session = %1 and "
               "tipo = %2)")
        .arg(session)
        .arg(kind);
}

// Adds the elapsed time of a scope to a counter.
class StageClock {
public:
    explicit StageClock(qint64& total) : m_total(total) { m_timer.start(); }
    // Adding in the destructor counts a stage that ends by an exception too. Scopes on the same
    // counter add up: two reads of 300 ms give 600. The counter must outlive the clock.
    ~StageClock() { m_total += m_timer.elapsed(); }

private:
    qint64& m_total;
    QElapsedTimer m_timer;
};
}  // namespace

LabDownload::LabDownload(int clientCode, ProcessingReporter& reporter, QStringList& errorList)
    : m_clientCode(clientCode), m_reporter(reporter), m_errors(errorList) {}

// Writes up to 15 significant digits with a decimal comma. Very small and very large values take
// the exponent form, the others the plain one, and trailing zeros are removed in both.
QString LabDownload::BrazilianNumber(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NAN") : QStringLiteral("INF");
    }
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude != 0.0 && (magnitude < 0.00001 || magnitude >= 1e15)) {
        // 0.0000015 first becomes 1.50000000000000E-06. The mantissa is cut to 1.5 and the
        // exponent read as -6, which gives 1,5E-6 after the final replacement.
        text = QString::number(value, 'E', 14);
        // Mantissa without trailing zeros, exponent without padding: 1,5E-6.
        QString mantissa = text.section(QLatin1Char('E'), 0, 0);
        // Reading the exponent as an integer drops its padding and its plus sign, so 1e20 ends as
        // 1E20.
        const int exponent = text.section(QLatin1Char('E'), 1).toInt();
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0'))) {
                mantissa.chop(1);
            }
            if (mantissa.endsWith(QLatin1Char('.'))) {
                mantissa.chop(1);
            }
        }
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    } else {
        // Zero is set apart because its logarithm is minus infinity, which cannot be converted to
        // an int.
        const int decimalExponent =
            magnitude == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
        // The decimals fill up to 15 significant digits: 1234.5 has exponent 3, so 11 decimals are
        // written and then trimmed to 1234.5. Just below 1e15 the logarithm can round up to 15,
        // and qMax keeps the precision from becoming -1.
        text = QString::number(value, 'f', qMax(0, 14 - decimalExponent));
        // Without a point the zeros belong to the number: 100000000000000 is written with no
        // decimals and would otherwise shrink to 1.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
        // Negative zero is trimmed to -0 and loses its sign here.
        if (text == QLatin1String("-0")) {
            text = QStringLiteral("0");
        }
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Gives one field as an SQL literal. Null is settled before the type is looked at, so a null text
// becomes null and not an empty pair of quotes.
QString LabDownload::FieldToSql(const Field& field) {
    if (field.IsNull()) {
        return QStringLiteral("null");
    }
    switch (field.DataType()) {
        case FieldType::String:
        case FieldType::Memo:
            return quoted(field.AsString());
        case FieldType::Float:
            // NumberToSql is handed the text with the decimal comma, so the two calls belong
            // together.
            return AppServices::NumberToSql(BrazilianNumber(field.AsFloat()));
        case FieldType::Date:
            return QLatin1Char('\'') + field.AsDate().toString(QStringLiteral("yyyy-MM-dd")) +
                   QLatin1Char('\'');
        case FieldType::Integer:
        case FieldType::LargeInt:
            return field.AsString();
        default:
            // Times and time stamps: as a quoted literal, so no text reaches the statement bare.
            return quoted(field.AsString());
    }
}

// Names and values are collected in the same pass, which keeps the two lists in the same order and
// of the same length.
QString LabDownload::InsertStatement(const Query& query, const QString& table) {
    QStringList columns;
    QStringList values;
    for (const Field* field : query.Fields()) {
        columns << field->FieldName().toLower();
        values << FieldToSql(*field);
    }
    return QStringLiteral("Insert into ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// Replaces what the table held with the rows of the query. The deletion belongs to the same
// transaction as the rows, so an exception brings the earlier contents back.
void LabDownload::CopyToStaging(Query& query, const QString& table) {
    StageClock clock(m_timings.StagingWrites);
    DatabaseConnection* local = connections->fbConn;
    // One transaction for the whole table: a rejected row is undone alone by the engine.
    local->StartTransaction();
    try {
        // Runs even when the query has no rows, so rows of an earlier delivery do not stay behind
        // and get processed with this one.
        local->ExecuteDirect(QStringLiteral("Delete from ") + table + QLatin1Char(';'));
        const ProgressSink progress = m_reporter.TaskProgress();
        // The sink may be empty, hence the tests before its use. The copy itself does not depend
        // on it.
        if (progress) {
            progress.SetMaximum(query.RecordCount());
        }
        // The values are bound, not written into the statement: a laboratory text of any
        // length and character reaches the table (the file form stays InsertStatement's).
        StagingWriter writer(local, query, table);
        for (query.First(); !query.Eof(); query.Next()) {
            if (progress) {
                progress.Advance();
            }
            writer.Write(query);
        }
        // Taken over before the commit, so the row problems are still shown if the commit itself
        // fails.
        m_errors << writer.Problems();
        local->Commit();
    } catch (...) {
        local->Rollback();
        m_reporter.ResetTaskProgress();
        // Thrown on after the rollback so that DownloadNewResults skips the remaining copies and
        // the processing.
        throw;
    }
    m_reporter.ResetTaskProgress();
}

// Entries separate their parts with LF CR, in that order, so a warning is recognised at the start
// of the entry or of a later part. The word in the middle of a sentence does not count.
bool LabDownload::IsWarning(const QString& entry) {
    return entry.startsWith(QLatin1String("Aviso: ")) ||
           entry.contains(QLatin1String("\n\rAviso: "));
}

void LabDownload::startTask(const QString& text) {
    // A stop received while one task runs is raised here before the next begins, ahead of its log
    // line. The message can speak of removed marks because DownloadNewResults catches the
    // exception and removes them before throwing it on.
    StopSignals::ThrowIfReceived(QStringLiteral("Atualização"),
                                 QStringLiteral("antes de \"%1\"; as marcas do download foram "
                                                "removidas do servidor.")
                                     .arg(text));
    services->WriteLog(m_clientCode, text);
    m_reporter.TaskStarted(text);
}

// Deletes by session alone, so marks of both kinds go and those of other sessions stay.
// m_sessionId already carries its quotes and must be set before the call.
void LabDownload::removeMarks() {
    services->RunSql(1,
                     QStringLiteral("delete from tb_amostra_web where session = ") + m_sessionId +
                         QLatin1Char(';'),
                     true);
}

// Marks the client's samples that have an available report not yet downloaded, and tells whether
// there were any.
bool LabDownload::markNewReports() {
    StageClock clock(m_timings.RemoteReads);
    // Marks left by a run that could not clean up would otherwise be counted as new and have their
    // samples copied again.
    removeMarks();
    const QString client = QString::number(m_clientCode);
    // The join yields one mark per new report, not per sample: a sample with three new
    // chromatography reports gets three rows. The reads that use the marks therefore reduce them
    // to distinct samples or serials.
    services->RunSql(
        1,
        QStringLiteral("insert into tb_amostra_web (session, numeroid, tipo) select ") +
            m_sessionId + QStringLiteral(", a.numeroid, 1 as tipo ") +
            QStringLiteral("from tb_entrada_amostra a ") +
            QStringLiteral("join tb_relatorio_cromatografia b ") +
            QStringLiteral("on b.amostra = a.numeroid ") + QStringLiteral("and b.disponivel = 1 ") +
            QStringLiteral("and b.last_download is null ") +
            QStringLiteral("where a.clienteid = ") + client,
        true);
    // A sample with new reports of both kinds is marked under both, so each report query finds it
    // by its own tipo.
    services->RunSql(
        1,
        QStringLiteral("insert into tb_amostra_web (session, numeroid, tipo) select ") +
            m_sessionId + QStringLiteral(", a.numeroid, 2 as tipo ") +
            QStringLiteral("from tb_entrada_amostra a ") +
            QStringLiteral("join tb_relatorio_fisico_quimico b ") +
            QStringLiteral("on b.numeroamostra = a.numeroid ") +
            QStringLiteral("and b.disponivel = 1 ") +
            QStringLiteral("and b.last_download is null ") +
            QStringLiteral("where a.clienteid = ") + client,
        true);
    const std::unique_ptr<Query> count = services->RunSql(
        1, QStringLiteral("Select count(*) from tb_amostra_web where session = ") + m_sessionId,
        false);
    // Marks are counted here, not samples, which is enough because the caller needs to know just
    // whether there is anything to fetch.
    return count->Fields().at(0)->AsLargeInt() > 0;
}

void LabDownload::copyTask(const QString& task, SubTasks subTasks, const QString& sql,
                           const QString& table) {
    // This comes before the remote read, so a pending stop prevents the query as well as the copy.
    startTask(task);
    if (subTasks == SubTasks::TransferAndUpdate) {
        m_reporter.SubTaskStarted(kTransferring);
    }
    // Declared outside the block because CopyToStaging still walks the result. The block ends the
    // read clock before the write clock starts, so their times do not overlap.
    std::unique_ptr<Query> remote;
    {
        StageClock clock(m_timings.RemoteReads);
        remote = services->RunSql(1, sql, false);
    }
    if (subTasks != SubTasks::None) {
        m_reporter.SubTaskStarted(kUpdatingLocal);
    }
    CopyToStaging(*remote, table);
}

void LabDownload::process() {
    StageClock clock(m_timings.Processing);
    StagingProcessor sync;
    sync.ReplaceExisting = false;
    // Nothing is marked as downloaded on the server: what the processing refused comes back
    // with the next update, corrected once the laboratory corrects it.
    sync.OnRowRejected = [this](StagingProcessor&, const QString& message) {
        m_errors << QStringLiteral("Processamento\n\r") + message +
                        QStringLiteral(
                            "\n\rNão foi marcado como baixado: volta na próxima "
                            "atualização, depois que o laboratório o corrigir.");
    };
    // The handler and the reporter's preparation must be in place before Execute, since rows are
    // refused while it runs.
    m_reporter.PrepareProcessing(sync);
    sync.Execute();
}

// Failures are held until the marks are removed and the gathered problems shown. The steps depend
// on their order: session, marks, copies, processing, removal.
void LabDownload::DownloadNewResults() {
    // The stage clocks add to these counters, so a second run on the same object would otherwise
    // include the times of the first.
    m_timings = Timings();
    m_foundNew = false;
    // Outside the try block: a stop raised here leaves before this run has marked anything, so
    // there is nothing to remove.
    startTask(QStringLiteral("Verificando se há novos ensaios..."));
    m_sessionId = services->QuotedUserSignature();
    const QString session = m_sessionId;
    std::exception_ptr failure;
    try {
        // Lives to the end of the try block, so it spans marking, copying and processing, and is
        // destroyed before the marks are removed, after an exception too.
        const DeliveryStaging staging;
        m_foundNew = markNewReports();
        if (!m_foundNew) {
            services->Out.Inform(QStringLiteral("Não há novos ensaios para download."));
        } else {
            // This list does not depend on the marks: employees with a crq are copied whenever
            // there is something new.
            copyTask(QStringLiteral("Obtendo funcionários..."), SubTasks::None,
                     QStringLiteral("select a.idcodigo, a.nome, a.crq from tbfuncionarios a "
                                    "where a.crq is not null "),
                     QStringLiteral("tbfuncionarios"));
            // The grouping brings a sample once even when it carries several marks: one
            // chromatography and two physico-chemical reports make three marks but one staging
            // row.
            copyTask(
                QStringLiteral("Obtendo amostras..."), SubTasks::TransferAndUpdate,
                QStringLiteral(
                    "select a.numeroid, a.data, a.fluido, a.ensaio, a.numeroserie, "
                    "a.equipamento, a.fabricante, a.local, a.potencia, a.tensao, a.amostragem, "
                    "a.volume, a.unidpot, a.tag, a.temp_amb, a.temp_oleo, a.temp_oleo_amostra, "
                    "a.umidade_rel_ar, a.categoria, a.ano, a.observacoesRelatorio, a.clienteid "
                    "from tb_entrada_amostra a join (select numeroid from tb_amostra_web where "
                    "session = ") +
                    session + QStringLiteral(" ") + QStringLiteral("group by numeroid) b ") +
                    QStringLiteral("on b.numeroid = a.numeroid"),
                QStringLiteral("tb_entrada_amostra"));
            // The marks choose samples, not reports. With disponivel as the one further condition,
            // a sample with one new report also brings its available reports from earlier
            // downloads.
            copyTask(QStringLiteral("Obtendo ensaios cromatográficos..."),
                     SubTasks::TransferAndUpdate,
                     QStringLiteral("select a.amostra, a.dt_ensaio, a.relatorio, a.dt_relatorio, "
                                    "a.hidrogenio, a.oxigenio, a.nitrogenio, a.metano, a.monoxido, "
                                    "a.dioxido, a.etileno, a.etano, a.acetileno, a.diagnostico, "
                                    "a.recomendacao, a.criticidade, a.ideng from "
                                    "tb_relatorio_cromatografia a join ") +
                         markedSamples(session, 1) +
                         QStringLiteral(" b on b.numeroid = a.amostra where a.disponivel = 1"),
                     QStringLiteral("tb_cromatografia"));
            // History is tied to the equipment's serial, so the marks lead through the samples to
            // their serials and from there to the history rows. The aliases a and b inside the
            // parentheses are separate from those outside.
            copyTask(QStringLiteral("Obtendo históricos de ensaios cromatográficos..."),
                     SubTasks::UpdateOnly,
                     QStringLiteral(
                         "select a.numserial, a.ctrl, a.dthisto, a.hidrogenio, a.metano, "
                         "a.monoxido, a.dioxido, a.etileno, a.etano, a.acetileno, a.oxigenio, "
                         "a.nitrogenio, a.clienteid from tb_relatorio_cromatografia_hist a join "
                         "(select numeroserie from tb_entrada_amostra a join tb_amostra_web b "
                         "on b.session = ") +
                         session + QStringLiteral(" ") +
                         QStringLiteral("and b.numeroid = a.numeroid ") +
                         // Each serial once: a serial with several new samples (a first
                         // download) would otherwise bring its whole history once per sample.
                         QStringLiteral("and b.tipo = 1 group by numeroserie) b ") +
                         QStringLiteral("on b.numeroserie = a.numserial "),
                     QStringLiteral("tb_cromatografia_hist"));
            copyTask(
                QStringLiteral("Obtendo ensaios físico-químicos..."), SubTasks::TransferAndUpdate,
                QStringLiteral(
                    "select a.numeroamostra, a.ensaio, a.numerorelatorio, "
                    "a.datarelatorio, a.cor, a.densidade, a.teor_agua, a.rigidez1, "
                    "a.rigidez2, a.acidez, a.tensaointerfacial, a.fatorpotencia, "
                    "a.parecer, a.teor_pcb, a.recomendacao, a.tensao_lida, a.criticidade, "
                    "a.ideng from tb_relatorio_fisico_quimico a join ") +
                    markedSamples(session, 2) +
                    QStringLiteral(" b on b.numeroid = a.numeroamostra where a.disponivel = 1"),
                QStringLiteral("tb_fisico_quimico"));
            // The table names differ between the two sides: the server's tb_fisico_quimico holds
            // the parameters, while the local table of that name has just received the reports.
            // Copying under the same name would delete those reports, hence the _x table.
            copyTask(QStringLiteral("Obtendo tabela de parâmetros físico-químicos..."),
                     SubTasks::TransferAndUpdate,
                     QStringLiteral("select registro, caracteristica, classe, parametro, "
                                    "transformadornovo, silicone, tambortratado, "
                                    "tamborntratado, siliconenovo, tanquetratado, "
                                    "tanquentratado from tb_fisico_quimico "),
                     QStringLiteral("tb_fisico_quimico_x"));
            m_reporter.TransfersDone();
            // Runs last because it works on the staging tables as a whole. An exception in one of
            // the copies above skips it, so a partly copied delivery is not processed.
            process();
        }
    } catch (...) {
        // Kept instead of thrown on at once, so the removal and the error list below still get
        // their turn.
        failure = std::current_exception();
    }
    try {
        removeMarks();
    } catch (...) {
        // The server is gone: its marks are removed at the start of the next run. The first
        // failure is the one worth showing; after a run that completed, the results are stored
        // and only a warning tells of the marks left.
        if (!failure) {
            // The text begins with "Aviso: ", the prefix by which IsWarning tells a warning from
            // an error.
            m_errors << QStringLiteral(
                            "Aviso: os resultados foram gravados, mas as marcas deste "
                            "download não puderam ser removidas do servidor (a próxima "
                            "atualização as remove): ") +
                            LabServerFailure::Text(ErrorGuard::CurrentExceptionMessage(),
                                                   connections->myConn->HostName(),
                                                   connections->myConn->Port());
        }
    }
    // Shown after a failure too, since rows refused before it are still worth knowing. Clearing
    // the list keeps a later run from showing them again.
    if (!m_errors.isEmpty()) {
        m_reporter.ShowErrors(m_errors);
        m_errors.clear();
    }
    if (failure) {
        // The original exception goes on with its own type, so the caller can still tell a stop
        // from a server failure.
        std::rethrow_exception(failure);
    }
}
