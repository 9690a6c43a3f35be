#include "sync/uFileImport.h"

#include "app/uDM.h"
#include "platform/EAppError.h"
#include "platform/TDbConnection.h"
#include "sync/TImportFileReader.h"
#include "sync/usync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {
enum class LineKind { Statement, Definition, Commit, TransactionControl };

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
    TImportFileReader reader;
    if (!reader.Open(fileName)) {
        m_openFailure = QStringLiteral("Não foi possível importar arquivo. Erro I/O: ") +
                        QString::number(reader.OpenError());
        return false;
    }
    countLines(reader);
    reader.Rewind();
    emit ProgressChanged(0, m_lineCount);
    executeLines(reader);
    emit ProgressChanged(0, m_lineCount);
    reader.Close();
    runProcessing();
    return true;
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
            executeLine(TImportFileReader::Decode(line));
            ++m_processedCount;
            emit ProgressChanged(m_processedCount, m_lineCount);
            processPendingMessagesNowAndThen();
        }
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
    sync.OnStep = [this](TSync& s) { emit StepChanged(s.StepText()); };
    sync.OnSubStep = [this](TSync& s) {
        emit SubStepChanged(s.StepText() + QLatin1Char(':') + s.SubStepText());
    };
    sync.Execute();
}
