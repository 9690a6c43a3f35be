/*
 * Reads the shared options of the windowless commands and applies them to the active client and to
 * the date interval. Malformed dates and unknown clients raise AppError with a message for the
 * user, while the checks on the client option report through their return value.
 */
#include "results/CommandArguments.h"

#include "app/AppServices.h"
#include "platform/AppError.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"

#include <QCommandLineParser>

QDate CommandArguments::Date(const QCommandLineParser& parser, const QString& option) {
    const QDate date = QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
    // An empty value and an impossible day such as 2023-02-30 are both invalid dates and end here.
    if (!date.isValid()) {
        throw AppError(QStringLiteral("Data inválida em --%1: \"%2\" (use aaaa-mm-dd).")
                           .arg(option, parser.value(option)));
    }
    return date;
}

QString CommandArguments::ActivateClient(int code) {
    auto query = services->NewQuery(0);
    query->SetSQL(QStringLiteral("select aae_razao from aae where aae_cli = :codcli"));
    query->SetParam(QStringLiteral("codcli"), code);
    query->Open();
    // Checked before Activate, so an unknown code leaves the active client as it was.
    if (query->IsEmpty()) {
        throw AppError(QStringLiteral("Cliente %1 não encontrado no banco local.").arg(code));
    }
    const QString name = query->Fields().first()->AsString();
    services->Info.Activate(code, name, QString());
    return name;
}

std::optional<int> CommandArguments::ClientOfFileCommand(const QCommandLineParser& parser) {
    bool codeOk = false;
    const int code = parser.value(QStringLiteral("cliente")).toInt(&codeOk);
    // Comparing the two isSet results accepts both dates or neither, and refuses a lone one.
    const bool complete = codeOk && !parser.value(QStringLiteral("saida")).isEmpty() &&
                          parser.isSet(QStringLiteral("de")) == parser.isSet(QStringLiteral("ate"));
    return complete ? std::optional<int>(code) : std::nullopt;
}

QString CommandArguments::HelpHint() {
    return QStringLiteral("Use --help para ver as opções.");
}

QString CommandArguments::ClientProblem(const QCommandLineParser& parser) {
    const QString value = parser.value(QStringLiteral("cliente")).trimmed();
    // Tested before the number, so that a missing client gets its own message instead of an
    // invalid code with nothing after it.
    if (value.isEmpty()) {
        return QStringLiteral("Informe o cliente: --cliente CÓDIGO.");
    }
    bool codeOk = false;
    value.toInt(&codeOk);
    return codeOk ? QString()
                  : QStringLiteral("Código de cliente inválido: %1 (use o número do cliente).")
                        .arg(value);
}

bool CommandArguments::ApplyInterval(const QCommandLineParser& parser, AnalysesManagerData& data) {
    // Only --de is tested; ClientOfFileCommand accepts the pair only when complete.
    if (!parser.isSet(QStringLiteral("de"))) {
        return false;
    }
    data.ChangeInterval(QDateTime(Date(parser, QStringLiteral("de")), QTime(0, 0)),
                        QDateTime(Date(parser, QStringLiteral("ate")), QTime(0, 0)));
    // True means that the options were given, even if ChangeInterval found the same bounds.
    return true;
}
