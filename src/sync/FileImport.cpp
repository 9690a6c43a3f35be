#include "sync/FileImport.h"

#include "app/ProgramConnections.h"
#include "db/SchemaUpgrade.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/EngineMessage.h"
#include "platform/StopSignals.h"
#include "sync/DeliveryStaging.h"
#include "sync/ImportFileReader.h"
#include "sync/ImportStatement.h"
#include "sync/StagingInserts.h"
#include "sync/StagingProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringDecoder>

#include <algorithm>

namespace {
// Thrown between two lines or two samples when a stop signal arrived.
class ImportStopped : public AppError {
public:
    using AppError::AppError;
};

// Keeps the window painted during a long import without paying for it on every line.
void processPendingMessagesNowAndThen() {
    static QElapsedTimer since;
    if (!since.isValid() || since.elapsed() >= 50) {
        QCoreApplication::processEvents();
        since.restart();
    }
}
}  // namespace

FileImport::FileImport(QObject* parent) : QObject(parent) {}

QString FileImport::SummaryText() const {
    QString text = (m_completed ? QStringLiteral("Processamento concluído.")
                                : QStringLiteral("Processamento não concluído.")) +
                   QStringLiteral("\r\nTotal de linhas: %1.\r\nLinhas processadas: %2")
                       .arg(m_lineCount)
                       .arg(m_processedCount);
    if (m_rejectedLines > 0) {
        text += QStringLiteral("\r\nLinhas rejeitadas: %1").arg(m_rejectedLines);
    }
    if (m_rejectedRows > 0) {
        text += QStringLiteral("\r\nRegistros recusados no processamento: %1").arg(m_rejectedRows);
    }
    return text;
}

bool FileImport::Execute(const QString& fileName) {
    m_lineCount = 0;
    m_processedCount = 0;
    m_log.clear();
    m_rejectedLines = 0;
    m_rejectedRows = 0;
    m_completed = false;
    m_openFailure.clear();
    m_stoppedBy = 0;
    m_stopText.clear();
    m_cancelRequested = false;
    m_cancelled = false;
    ImportFileReader reader;
    if (!reader.Open(fileName)) {
        m_openFailure =
            QStringLiteral("Não foi possível importar arquivo. ") + reader.OpenFailure();
        return false;
    }
    countLines(reader);
    reader.Rewind();
    emit ProgressChanged(0, m_lineCount);
    try {
        const DeliveryStaging staging;
        executeLines(reader);
        emit ProgressChanged(0, m_lineCount);
        reader.Close();
        runProcessing();
        m_completed = true;
    } catch (const ImportStopped& stop) {
        m_stoppedBy = StopSignals::Received();
        m_cancelled = m_stoppedBy == 0;
        m_stopText = stop.Message();
    }
    return true;
}

void FileImport::stopIfSignalled(const QString& where) {
    const int signalNumber = StopSignals::Received();
    if (signalNumber == 0 && m_cancelRequested) {
        throw ImportStopped(QStringLiteral("Importação cancelada %1").arg(where));
    }
    if (signalNumber != 0) {
        throw ImportStopped(QStringLiteral("Importação interrompida (%1) %2")
                                .arg(StopSignals::Name(signalNumber), where));
    }
}

// The first pass also tells the file's encoding: a file whose lines are all valid UTF-8 and
// hold some letter beyond ASCII is UTF-8 ("NÃ\xAD" is what a Latin file of "Ní" would read as);
// any other is in the database's Latin code page.
void FileImport::countLines(ImportFileReader& reader) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool beyondAscii = false;
    QByteArray line;
    while (reader.ReadLine(line)) {
        ++m_lineCount;
        if (utf8.hasError()) {
            continue;
        }
        const bool ascii = std::all_of(line.cbegin(), line.cend(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            beyondAscii = true;
            // The decoder works when its result is taken.
            const QString decoded = utf8.decode(line);
            Q_UNUSED(decoded);
        }
    }
    reader.SetUtf8(reader.HasByteOrderMark() || (beyondAscii && !utf8.hasError()));
}

void FileImport::executeLines(ImportFileReader& reader) {
    DatabaseConnection* conn = connections->fbConn;
    conn->StartTransaction();
    try {
        // The prepared inserts belong to this transaction and go before it ends.
        StagingInserts inserts(conn);
        QByteArray line;
        while (reader.ReadLine(line)) {
            stopIfSignalled(
                QStringLiteral("na linha %1 de %2: as linhas não confirmadas foram desfeitas e "
                               "nenhuma amostra foi processada.")
                    .arg(m_processedCount + 1)
                    .arg(m_lineCount));
            executeLine(inserts, reader.Decode(line), m_processedCount + 1);
            ++m_processedCount;
            emit ProgressChanged(m_processedCount, m_lineCount);
            processPendingMessagesNowAndThen();
        }
    } catch (const ImportStopped&) {
        conn->Rollback();
        throw;
    } catch (...) {
        // Keep the lines executed so far, as a line-by-line import would have.
        try {
            conn->Commit();
        } catch (...) {
            conn->Rollback();
        }
        throw;
    }
    conn->Commit();
}

// A line runs only in one of the laboratory's forms on a staging table (see ImportStatement):
// a file that travels by mail and disk must not be able to change anything else. Every line runs
// in the import's one transaction; a rejected line is undone alone by the engine.
void FileImport::executeLine(StagingInserts& inserts, const QString& statement, int lineNumber) {
    // A blank line holds no statement: there is nothing to run and nothing to report.
    if (statement.trimmed().isEmpty()) {
        return;
    }
    const QString prefix = QStringLiteral("linha %1: ").arg(lineNumber);
    ImportStatement::Insert insert;
    const QString refusal =
        ImportStatement::Refusal(statement, SchemaUpgrade::StagingTables(), &insert);
    if (!refusal.isEmpty()) {
        ++m_rejectedLines;
        addLog(prefix + refusal);
        return;
    }
    try {
        // An insert through the prepared statement of its form; any other line as written (no
        // parameter parsing, since text values may hold colons).
        if (insert.Table.isEmpty() || !inserts.Run(insert)) {
            connections->fbConn->ExecuteDirect(statement);
        }
    } catch (const AppError& error) {
        ++m_rejectedLines;
        addLog(prefix + EngineMessage::Clause(error.Message()) + QStringLiteral("."));
    }
}

void FileImport::addLog(const QString& message) {
    const QString entry = QStringLiteral("ERRO: ") + message;
    m_log << entry;
    emit LogEntryAdded(entry);
}

void FileImport::runProcessing() {
    StagingProcessor sync;
    sync.ReplaceExisting = true;
    int samples = 0;
    int sampleCount = 0;
    sync.ProgressBar.SetMaximum = [&](int maximum) {
        sampleCount = maximum;
        samples = 0;
        emit SampleProgressChanged(0, maximum);
    };
    sync.ProgressBar.Advance = [&] { emit SampleProgressChanged(++samples, sampleCount); };
    // Each sample starts with a step of its own: stopping there leaves only whole samples.
    sync.OnStep = [this](StagingProcessor& s) {
        stopIfSignalled(QStringLiteral("no processamento, em \"%1\": somente amostras inteiras "
                                       "foram gravadas.")
                            .arg(s.StepText()));
        emit StepChanged(s.StepText());
    };
    sync.OnSubStep = [this](StagingProcessor& s) {
        emit SubStepChanged(s.StepText() + QStringLiteral(": ") + s.SubStepText());
    };
    sync.OnRowRejected = [this](StagingProcessor&, const QString& message) {
        ++m_rejectedRows;
        addLog(message);
    };
    sync.OnSampleProcessed = [this](StagingProcessor&, const SampleOutcome& outcome) {
        emit SampleProcessed(outcome.Text());
    };
    sync.OnDigest = [this](StagingProcessor& s) { m_digest = s.Digest(); };
    sync.Execute();
}
