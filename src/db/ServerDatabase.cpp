/*
 * Gets a database on a server ready for use and turns the engine's failures into advice. Prepare
 * is the main path: probe attaches once to see whether the database exists, DatabaseCreator makes
 * a missing one, SchemaUpgrade brings an existing one up to date, and forceWrites runs in both
 * cases. Failures are judged in two ways: probe reads the codes in the status vector, while
 * Describe and IsUnreachable search the words of the engine's message.
 */
#include "db/ServerDatabase.h"

#include "db/DatabaseCreator.h"
#include "db/EngineStatus.h"
#include "db/SchemaUpgrade.h"
#include "platform/DatabaseConnection.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUuid>

#include <ibase.h>

#include <cerrno>

namespace {
// What a status vector says: the engine's codes and the operating system's error number.
struct StatusCodes {
    bool network = false;
    bool fileMissing = false;
};

// Walks the tagged items up to isc_arg_end. A missing file needs an I/O error first and the
// system's "no such file" after it, so that ENOENT without a preceding I/O error does not pass for
// an absent database, which Prepare would then create.
StatusCodes codesOf(const ISC_STATUS* status) {
    StatusCodes codes;
    bool ioError = false;
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        const ISC_STATUS value = item[1];
        if (kind == isc_arg_gds && (value == isc_network_error || value == isc_connect_reject)) {
            codes.network = true;
        }
        if (kind == isc_arg_gds && value == isc_io_error) {
            ioError = true;
        }
        // The operating system's "no such file": its number on this machine, its text when a
        // server sends it.
        if (ioError &&
            ((kind == isc_arg_unix && value == ENOENT) ||
             (kind == isc_arg_interpreted &&
              QByteArray(reinterpret_cast<const char*>(value)).contains("No such file")))) {
            codes.fileMissing = true;
        }
        // An item is a tag and a value, except isc_arg_cstring, which has a length and a pointer
        // after its tag; a step of 2 there would read the pointer as the next tag.
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// Builds the attach parameters: a version byte, then for each entry its tag, a length byte and the
// value. User "ana" adds the tag, 3 and the three letters. The length has one byte, so a value may
// take up to 255 bytes of UTF-8, where "ç" counts as two.
QByteArray parameterBlock(const QString& user, const QString& password) {
    QByteArray block(1, char(isc_dpb_version1));
    const auto add = [&block](char tag, const QByteArray& value) {
        block += tag;
        block += char(value.size());
        block += value;
    };
    add(char(isc_dpb_user_name), user.toUtf8());
    add(char(isc_dpb_password), password.toUtf8());
    add(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
    return block;
}

const QString kUnreachable = QStringLiteral(
    "o servidor não respondeu ou recusou a conexão. Verifique se o servidor Firebird está ligado, "
    "se o nome ou "
    "endereço e a porta estão certos (leitor-ensaios --set-database) e se a rede ou um firewall "
    "não bloqueia a conexão.");

// The engine's words for a path outside the folders the server allows, and for a file it could
// not create; each captures the path.
const char* const kNotAllowed = R"re(Use of database at location (.+?) is not allowed)re";
const char* const kCreateFailed =
    R"re(I/O error during "open O_CREAT" operation for file "([^"]+)")re";

// Gives an empty string when the pattern does not match, which Describe takes as the sign to try
// its next test.
QString capture(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern),
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .captured(1);
}

// Why the server could not create the database file, and what to do.
QString folderProblem(const QString& file, const QString& engineMessage) {
    const auto says = [&engineMessage](const char* words) {
        return engineMessage.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    QString why;
    if (says("No such file")) {
        why = QStringLiteral(
            "a pasta %1 não existe no servidor, e o banco %2 não pôde ser criado. Crie a pasta no "
            "servidor, com permissão de escrita para o usuário do serviço Firebird.");
    } else if (says("Permission denied")) {
        why = QStringLiteral(
            "o serviço Firebird não tem permissão de escrita na pasta %1 do servidor, e o banco "
            "%2 não pôde ser criado. Dê ao usuário do serviço Firebird permissão de escrita "
            "nessa pasta.");
    } else {
        // The engine's lines are joined with "; " on a copy, since replace() changes the string it
        // is called on.
        return QStringLiteral("o banco %1 não pôde ser criado no servidor (%2).")
            .arg(file, QString(engineMessage).replace(QLatin1Char('\n'), QStringLiteral("; ")));
    }
    // Takes either separator, as the server may run another system: "/dados/lab/x.fdb" gives
    // "/dados/lab" and "C:\dados\x.fdb" gives "C:\dados". With neither, the position is -1 and
    // left() returns the whole name.
    const QString folder =
        file.left(qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))));
    return why.arg(folder, file) +
           QStringLiteral(
               " Depois execute \"leitor-ensaios --setup\" de novo (ou escolha outro caminho "
               "com \"leitor-ensaios --set-database HOST[/PORTA]:CAMINHO\").");
}
}  // namespace

// Tries a real attachment and ends it at once. Missing is returned, not thrown, because Prepare
// can act on it; other failures are thrown, with ServerUnreachable kept apart for network errors.
ServerDatabase::Probe ServerDatabase::probe(const QString& database, const QString& user,
                                            const QString& password) {
    const QByteArray name = database.toUtf8();
    const QByteArray block = parameterBlock(user, password);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &handle,
                            short(block.size()), block.constData()) == 0) {
        isc_detach_database(status, &handle);
        return Probe::Present;
    }
    const StatusCodes codes = codesOf(status);
    if (codes.fileMissing) {
        return Probe::Missing;
    }
    const QString message = Describe(database, EngineStatus::Text(status));
    if (codes.network) {
        throw ServerUnreachable(message);
    }
    throw DatabaseError(message);
}

// A commit that returned must survive a crash of the server: with the engine's forced writes
// off, the pages of committed batches could stay in the server's memory and be lost with it,
// some of them and not others (a sample without its equipment). An attachment of the owner sets
// the mode in the database; another user cannot, and the database stays as the server has it.
void ServerDatabase::forceWrites(const QString& database, const QString& user,
                                 const QString& password) {
    const QByteArray name = database.toUtf8();
    QByteArray block = parameterBlock(user, password);
    // One more entry in parameterBlock's layout: tag, length 1, value 1 for on.
    block += char(isc_dpb_force_write);
    block += char(1);
    block += char(1);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    // A failed attachment is passed over, so Prepare goes on whether or not the mode was set.
    if (isc_attach_database(status, short(name.size()), name.constData(), &handle,
                            short(block.size()), block.constData()) == 0) {
        isc_detach_database(status, &handle);
    }
}

// Returns true when the database was created here, false when it was there already. A created one
// is already marked with the current version and needs no upgrade.
bool ServerDatabase::Prepare(const QString& database, const QString& user,
                             const QString& password) {
    if (probe(database, user, password) == Probe::Missing) {
        // createEmptyFile throws the engine's bare message, to which Describe adds the advice.
        // Exceptions that are not a DatabaseError pass through unchanged.
        try {
            DatabaseCreator::Create(database, user, password);
        } catch (const DatabaseError& error) {
            throw DatabaseError(Describe(database, error.Message()));
        }
        forceWrites(database, user, password);
        return true;
    }
    forceWrites(database, user, password);
    DatabaseConnection connection(
        QStringLiteral("server-setup-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        QStringLiteral("firebird-2.5"));
    connection.SetDatabase(database);
    connection.SetUser(user);
    connection.SetPassword(password);
    // Set before Apply, whose first query is the first use of the connection.
    connection.SetOpenFailureText(
        [&database](const QString& message) { return Describe(database, message); });
    SchemaUpgrade::Apply(connection);
    connection.Disconnect();
    return false;
}

// Matches the engine's English wording, as the callers pass a message and no status codes.
bool ServerDatabase::IsUnreachable(const QString& engineMessage) {
    return engineMessage.contains(QLatin1String("Unable to complete network request"),
                                  Qt::CaseInsensitive) ||
           engineMessage.contains(QLatin1String("connection rejected"), Qt::CaseInsensitive);
}

// Does not return: the exception type tells the caller whether the server was out of reach or the
// opening failed for another reason.
void ServerDatabase::ThrowOpenFailure(const QString& database, const QString& engineMessage) {
    if (IsUnreachable(engineMessage)) {
        throw ServerUnreachable(Describe(database, engineMessage));
    }
    throw DatabaseError(Describe(database, engineMessage));
}

QString ServerDatabase::Describe(const QString& database, const QString& engineMessage) {
    const QString opening =
        QStringLiteral("Não foi possível abrir o banco de dados no servidor %1: ").arg(database);
    if (IsUnreachable(engineMessage)) {
        return opening + kUnreachable + QStringLiteral(" (%1)").arg(engineMessage);
    }
    const QString notAllowed = capture(engineMessage, kNotAllowed);
    if (!notAllowed.isEmpty()) {
        return opening + QStringLiteral(
                             "o servidor não aceita bancos de dados em %1. Ele só abre e cria "
                             "bancos nas pastas que a configuração DatabaseAccess do arquivo "
                             "firebird.conf, no servidor, permite. Escolha um caminho numa "
                             "dessas pastas (\"leitor-ensaios --set-database HOST[/PORTA]:"
                             "CAMINHO\") ou peça ao administrador do servidor que inclua a "
                             "pasta em DatabaseAccess e reinicie o Firebird.")
                             .arg(notAllowed);
    }
    // Tested before the plain "No such file" below: a failed creation in a missing folder carries
    // those words too, and would otherwise be reported as a database that does not exist yet.
    const QString created = capture(engineMessage, kCreateFailed);
    if (!created.isEmpty()) {
        return opening + folderProblem(created, engineMessage);
    }
    if (engineMessage.contains(QLatin1String("No such file"), Qt::CaseInsensitive)) {
        return opening + QStringLiteral(
                             "o banco não existe no servidor. Execute \"leitor-ensaios --setup\" "
                             "para criá-lo.");
    }
    if (engineMessage.contains(QLatin1String("user name and password"), Qt::CaseInsensitive)) {
        return opening + QStringLiteral(
                             "usuário ou senha recusados pelo servidor. Grave-os com "
                             "\"leitor-ensaios --set-database ... --db-user NOME "
                             "--db-password-file ARQUIVO\".");
    }
    // Unrecognised messages reach the user in the engine's own words.
    return opening + engineMessage;
}
