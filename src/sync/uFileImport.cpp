#include "sync/uFileImport.h"

#include "app/uDM.h"
#include "platform/EAppError.h"
#include "platform/TDbConnection.h"
#include "platform/TStopSignals.h"
#include "sync/TImportFileReader.h"
#include "sync/usync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {
enum class LineKind { Statement, Definition, Commit, TransactionControl };

// Thrown between two lines or two samples when a stop signal arrived.
class EImportStopped : public EAppError {
public:
    using EAppError::EAppError;
};

// The import runs its lines in one transaction of its own. A line that ends or opens a
// transaction would leave it dead for every later line, so a COMMIT commits the lines so far and
// other transaction commands are refused. Definitions take effect only once committed, so they
// are committed at once, as each line used to be.
LineKind kindOf(const QString& statement) {
    static const QRegularExpression words(QStringLiteral("^\\s*([A-Za-z]+)(?:\\s+([A-Za-z]+))?"));
    const QRegularExpressionMatch match = words.match(statement);
    const QString first = match.captured(1).toUpper();
    if (first == QLatin1String("COMMIT")) {
        return LineKind::Commit;
    }
    if (first == QLatin1String("ROLLBACK") || first == QLatin1String("SAVEPOINT") ||
        first == QLatin1String("RELEASE") ||
        (first == QLatin1String("SET") &&
         match.captured(2).compare(QLatin1String("TRANSACTION"), Qt::CaseInsensitive) == 0)) {
        return LineKind::TransactionControl;
    }
    static const QStringList definitions{"CREATE",  "ALTER", "DROP",   "RECREATE",
                                         "COMMENT", "GRANT", "REVOKE", "DECLARE"};
    return definitions.contains(first) ? LineKind::Definition : LineKind::Statement;
}

// Keeps the window painted during a long import without paying for it on every line.
void processPendingMessagesNowAndThen() {
    static QElapsedTimer since;
    if (!since.isValid() || since.elapsed() >= 50) {
        QCoreApplication::processEvents();
        since.restart();
    }
}
}  // namespace

TFileImport::TFileImport(QObject* parent) : QObject(parent) {}

QString TFileImport::SummaryText() const {
    return QStringLiteral(
               "Processamento concluído.\r\nTotal de linhas: %1.\r\nLinhas processadas: %2")
        .arg(m_lineCount)
        .arg(m_processedCount);
}

bool TFileImport::Execute(const QString& fileName) {
    m_lineCount = 0;
    m_processedCount = 0;
    m_log.clear();
    m_openFailure.clear();
    m_stoppedBy = 0;
    m_stopText.clear();
    TImportFileReader reader;
    if (!reader.Open(fileName)) {
        m_openFailure = QStringLiteral("Não foi possível importar arquivo. Erro I/O: ") +
                        QString::number(reader.OpenError());
        return false;
    }
    countLines(reader);
    reader.Rewind();
    emit ProgressChanged(0, m_lineCount);
    try {
        executeLines(reader);
        emit ProgressChanged(0, m_lineCount);
        reader.Close();
        runProcessing();
    } catch (const EImportStopped& stop) {
        m_stoppedBy = TStopSignals::Received();
        m_stopText = stop.Message();
    }
    return true;
}

void TFileImport::stopIfSignalled(const QString& where) {
    const int signalNumber = TStopSignals::Received();
    if (signalNumber != 0) {
        throw EImportStopped(QStringLiteral("Importação interrompida (%1) %2")
                                 .arg(TStopSignals::Name(signalNumber), where));
    }
}

void TFileImport::countLines(TImportFileReader& reader) {
    QByteArray line;
    while (reader.ReadLine(line)) {
        ++m_lineCount;
    }
}

void TFileImport::executeLines(TImportFileReader& reader) {
    TDbConnection* conn = dm->fbConn;
    conn->StartTransaction();
    try {
        QByteArray line;
        while (reader.ReadLine(line)) {
            stopIfSignalled(
                QStringLiteral("na linha %1 de %2: as linhas não confirmadas foram desfeitas e "
                               "nenhuma amostra foi processada.")
                    .arg(m_processedCount + 1)
                    .arg(m_lineCount));
            executeLine(TImportFileReader::Decode(line));
            ++m_processedCount;
            emit ProgressChanged(m_processedCount, m_lineCount);
            processPendingMessagesNowAndThen();
        }
    } catch (const EImportStopped&) {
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

void TFileImport::executeLine(const QString& statement) {
    // A blank line holds no statement: there is nothing to run and nothing to report.
    if (statement.trimmed().isEmpty()) {
        return;
    }
    TDbConnection* conn = dm->fbConn;
    const LineKind kind = kindOf(statement);
    if (kind == LineKind::Commit) {
        conn->Commit();
        conn->StartTransaction();
        return;
    }
    if (kind == LineKind::TransactionControl) {
        addLog(QStringLiteral("Comando de transação não permitido no arquivo de importação."));
        return;
    }
    try {
        // As written: no parameter parsing, since text values may hold colons.
        conn->ExecuteDirect(statement);
    } catch (const EAppError& error) {
        addLog(error.Message());
        return;
    }
    if (kind == LineKind::Definition) {
        conn->Commit();
        conn->StartTransaction();
    }
}

void TFileImport::addLog(const QString& message) {
    const QString entry = QStringLiteral("ERRO: ") + message;
    m_log << entry;
    emit LogEntryAdded(entry);
}

void TFileImport::runProcessing() {
    TSync sync;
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
    sync.OnStep = [this](TSync& s) {
        stopIfSignalled(QStringLiteral("no processamento, em \"%1\": somente amostras inteiras "
                                       "foram gravadas.")
                            .arg(s.StepText()));
        emit StepChanged(s.StepText());
    };
    sync.OnSubStep = [this](TSync& s) {
        emit SubStepChanged(s.StepText() + QLatin1Char(':') + s.SubStepText());
    };
    sync.Execute();
}
