/*
 * Writes the database to a backup file the user names, or puts such a file in the database's
 * place. Backup and Restore run the same course: ask for the file, open the progress window, hand
 * ProgramBackup a callback from progressOver, close the window and report. A local flag links the
 * window's cancel handler to that callback, which throws to stop the work.
 */
#include "forms/DatabaseCopies.h"

#include "app/AppServices.h"
#include "app/ProgramBackup.h"
#include "app/ProgramConnections.h"
#include "forms/ProgressDialog.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/FileDialog.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {
const QString kFilter = QStringLiteral("Cópias de segurança (*.fbk);;Todos os arquivos (*)");

// The progress of a copy of about `total` bytes; "Cancelar" stops it at the next piece.
DatabaseBackup::Progress progressOver(qint64 total, const bool& cancelled) {
    // The flag is captured by reference, so the caller's variable must outlive the callback.
    return [total, &cancelled](qint64 bytes) {
        // The total may be an estimate, so the bar stops at 0.99: 50 of 200 bytes give 0.25, 250
        // of 200 give 0.99. A total of zero stays at 0 instead of dividing by it.
        SetProgress(total > 0 ? qMin(0.99, double(bytes) / double(total)) : 0.0);
        // Lets a click on "Cancelar" arrive while the copy runs; without it the flag tested next
        // would not change.
        QCoreApplication::processEvents();
        if (cancelled) {
            throw AppError(QStringLiteral("Cancelado: nada foi alterado."));
        }
    };
}
}  // namespace

QString DatabaseCopies::SuggestedFileName() {
    // The documents folder when the desktop has one, else the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QDir folder(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    return folder.filePath(
        QStringLiteral("qn-%1.fbk").arg(QDate::currentDate().toString(Qt::ISODate)));
}

bool DatabaseCopies::Backup(QWidget* parent) {
    const QString fileName = FileDialog::SaveFileName(parent, QStringLiteral("Cópia de Segurança"),
                                                      SuggestedFileName(), kFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    bool cancelled = false;
    SetTask(QStringLiteral("Gravando a cópia de segurança..."), 0);
    SetCancel([&cancelled](QObject*) { cancelled = true; });
    // Closes the window when the copy throws, cancelling included. On success it is closed before
    // the message appears, and the guard then calls CloseProgress once more.
    const auto closeProgress = qScopeGuard([] { CloseProgress(); });
    const QString done =
        ProgramBackup::Write(fileName, progressOver(ProgramBackup::EstimatedSize(), cancelled));
    CloseProgress();
    services->Out.Inform(done);
    return true;
}

bool DatabaseCopies::Restore(QWidget* parent) {
    const QString fileName =
        FileDialog::OpenFileName(parent, QStringLiteral("Restaurar Cópia"),
                                 QFileInfo(SuggestedFileName()).absolutePath(), kFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    // Enter must never replace the database: "Não" is the default.
    if (!MessageBoxes::Show(
            {QStringLiteral("Confirmação"),
             QStringLiteral("Restaurar a cópia %1 no lugar do banco de dados em uso (%2)? O banco "
                            "atual será guardado como qn.fdb.anterior.")
                 .arg(fileName, ProgramBackup::CurrentDatabaseName()),
             BoxIcon::Warning, BoxButtons::YesNo, BoxDefault::No})) {
        return false;
    }
    bool cancelled = false;
    SetTask(QStringLiteral("Restaurando a cópia de segurança..."), 0);
    SetCancel([&cancelled](QObject*) { cancelled = true; });
    // The program's own connection would count as another program using the database.
    connections->fbConn->Disconnect();
    // Runs however the restore ends. On success that is after the report, which is thus shown with
    // the connection still closed. A failed Connect is reported here because an exception leaving
    // a guard's destructor would end the program.
    const auto reopen = qScopeGuard([] {
        CloseProgress();
        try {
            connections->fbConn->Connect();
        } catch (const AppError& error) {
            services->Out.Error(error.Message());
        }
    });
    const QStringList report =
        ProgramBackup::Restore(fileName, progressOver(QFileInfo(fileName).size(), cancelled));
    CloseProgress();
    services->Out.Inform(report.join(QLatin1Char('\n')));
    return true;
}
