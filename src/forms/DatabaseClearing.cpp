/*
 * Empties the database's tables and looks after the password and the backup that go before it. Run
 * checks neither of the two, so its caller has to pass PasswordMatches and BackUp first. It reads
 * the table names from the catalogue and turns each into a statement with DeleteStatement.
 */
#include "forms/DatabaseClearing.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/ProgramBackup.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <QTextStream>

#include <memory>

QString DatabaseClearing::ConfirmationText() {
    return QStringLiteral(
        "Confirmar limpeza do banco de dados?\r\n\r\n"
        "OBS: TODAS AS INFORMAÇÕES SERÃO EXCLUÍDAS PERMANENTEMENTE!");
}

QString DatabaseClearing::DeleteStatement(const QString& relationName) {
    QString name = relationName;
    while (name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    // A quote inside the name is doubled so that it cannot end the identifier early: A"B becomes
    // "A""B".
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("delete from \"%1\"").arg(name);
}

bool DatabaseClearing::PasswordMatches(const QString& typed) {
    return InstallSettings::ClearingPasswordMatches(typed.toUpper());
}

void DatabaseClearing::SetPassword(const QString& password) {
    // Trimming comes before the test, so an entry of blanks alone is refused too; " abc " is
    // stored as ABC.
    const QString normalised = password.trimmed().toUpper();
    if (normalised.isEmpty()) {
        throw AppError(QStringLiteral("A senha de limpeza não pode ser vazia."));
    }
    InstallSettings::SetClearingPassword(normalised);
}

int DatabaseClearing::SetPasswordCommand(const QString& password) {
    try {
        SetPassword(password);
        QTextStream(stdout) << "Senha de limpeza alterada em " << InstallSettings::FileName()
                            << Qt::endl;
        // The exit code is 0 only after the password was stored; an exception, the one for an
        // empty password included, becomes text on stderr and code 1.
        return 0;
    } catch (...) {
        QTextStream(stderr) << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
}

QString DatabaseClearing::BackUp() {
    return ProgramBackup::WriteAutomatic(ProgramBackup::DatabaseOf(*connections->fbConn),
                                         QStringLiteral("limpeza"));
}

QString DatabaseClearing::ClearedText(const QString& copy) {
    return QStringLiteral(
               "Banco de dados limpo. A cópia de segurança de antes da limpeza está "
               "em %1.")
        .arg(copy);
}

QStringList DatabaseClearing::Run() {
    QStringList emptied;
    const std::unique_ptr<Query> catalogue = services->RunSql(0, CatalogueSql(), false);
    // A result without columns gives null here, and the method returns before deleting anything.
    const Field* name = catalogue->Fields().value(0, nullptr);
    if (name == nullptr) {
        return emptied;
    }
    for (catalogue->First(); !catalogue->Eof(); catalogue->Next()) {
        const QString table = name->AsString();
        services->RunSql(0, DeleteStatement(table), true);
        // Reached only after the delete succeeded. When one throws, the caller gets the exception
        // and not this list.
        emptied << table.trimmed();
    }
    return emptied;
}
