#include "app/TCommandArguments.h"

#include "app/uAPI.h"
#include "platform/EAppError.h"
#include "platform/TField.h"
#include "platform/TQuery.h"

#include <QCommandLineParser>

QDate TCommandArguments::Date(const QCommandLineParser& parser, const QString& option) {
    const QDate date = QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        throw EAppError(QStringLiteral("Data inválida em --%1: \"%2\" (use aaaa-mm-dd).")
                            .arg(option, parser.value(option)));
    }
    return date;
}

QString TCommandArguments::ActivateClient(int code) {
    auto query = Api->NewQuery(0);
    query->SetSQL(QStringLiteral("select aae_razao from aae where aae_cli = :codcli"));
    query->SetParam(QStringLiteral("codcli"), code);
    query->Open();
    if (query->IsEmpty()) {
        throw EAppError(QStringLiteral("Cliente %1 não encontrado no banco local.").arg(code));
    }
    const QString name = query->Fields().first()->AsString();
    Api->Info.Activate(code, name, QString());
    return name;
}
