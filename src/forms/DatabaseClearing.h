#pragma once

#include <QString>
#include <QStringList>

// The data side of the database clearing: the password check, the catalogue of the tables and the
// delete of each one.
class DatabaseClearing {
public:
    static QString CatalogueSql() {
        return QStringLiteral("select rdb$relation_name from rdb$relations where rdb$flags = 1 ");
    }
    static QString ConfirmationText();

    // "delete from " and the name as a delimited identifier (trailing blanks dropped).
    static QString DeleteStatement(const QString& relationName);

    // Exact comparison of the upper-cased entry with the installation's clearing password.
    static bool PasswordMatches(const QString& typed);
    // Stores a new clearing password (upper-cased, as the prompt turns every entry to upper case).
    // Throws AppError for an empty password.
    static void SetPassword(const QString& password);
    // The command "--set-clearing-password NEW": stores it and says so; returns the exit code.
    static int SetPasswordCommand(const QString& password);

    // The automatic copy that must exist before the clearing starts; its path. Throws AppError
    // when it could not be written.
    static QString BackUp();
    // "Banco de dados limpo. A cópia de segurança de antes da limpeza está em PATH."
    static QString ClearedText(const QString& copy);

    // Deletes every row of every table the catalogue lists, in its order, each delete committed
    // on its own. The first failure stops the loop and propagates; tables emptied before stay
    // empty. Returns the tables emptied.
    static QStringList Run();
};
