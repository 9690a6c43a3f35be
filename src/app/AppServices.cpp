/*
 * Builds queries on one of two connections and bases the rest on them: NextCode goes through
 * RunSql, and RunSql and WriteLog both start from NewQuery, which asks connectionOf for the
 * connection. That one reads the global `connections` at each call. NumberToSql and NullIfEmpty
 * need no connection and only shape values for statements.
 */
#include "app/AppServices.h"

#include "app/Helpers.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"

AppServices* services = nullptr;

AppServices::AppServices() = default;
AppServices::~AppServices() = default;

// Null both while `connections` is unset and for an unknown target; NewQuery hands that null on to
// the Query.
DatabaseConnection* AppServices::connectionOf(int target) const {
    if (connections == nullptr) {
        return nullptr;
    }
    switch (target) {
        case 0:
            return connections->fbConn;
        case 1:
            return connections->myConn;
        default:
            return nullptr;
    }
}

std::unique_ptr<Query> AppServices::NewQuery(int target) const {
    return std::make_unique<Query>(connectionOf(target));
}

// With executeOnly the query is destroyed on return and the result is null, so only callers that
// pass false may use it.
std::unique_ptr<Query> AppServices::RunSql(int target, const QString& sql, bool executeOnly) const {
    std::unique_ptr<Query> query = NewQuery(target);
    query->SetSQL(sql);
    if (executeOnly) {
        query->ExecSQL();
        return nullptr;
    }
    query->Open();
    return query;
}

QString AppServices::NextCode(const QString& table, const QString& field,
                              const QString& condition) const {
    // coalesce turns the null maximum of an empty selection into 0, so the first code is 1; a
    // highest code of 7 gives 8. The condition comes without the word "where".
    QString sql = QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(field, table);
    if (!condition.isEmpty()) {
        sql += QStringLiteral(" where ") + condition;
    }
    const std::unique_ptr<Query> query = RunSql(0, sql, false);
    return query->Fields().at(0)->AsString();
}

// Dots group thousands and go first, then the comma becomes the decimal point: "1.234,56" gives
// 1234.56. In the reverse order the new point would be removed too. Any other character, a space
// included, gives 0.
QString AppServices::NumberToSql(const QString& text) {
    if (text.isEmpty()) {
        return QStringLiteral("0");
    }
    for (const QChar c : text) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(',') &&
            c != QLatin1Char('.')) {
            return QStringLiteral("0");
        }
    }
    QString result = text;
    result.remove(QLatin1Char('.'));
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

QString AppServices::NullIfEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("null") : text;
}

QString AppServices::UserSignature() const {
    const QString address = LocalAddress();
    QString who = connections != nullptr && connections->fbConn->Connected()
                      ? connections->fbConn->User()
                      : HostNameOf(address);
    // Code 12 and user SYSDBA give "12SYSDBA@" followed by the address.
    if (Info.Code() > 0) {
        who = QString::number(Info.Code()) + who;
    }
    return who + QLatin1Char('@') + address;
}

QString AppServices::QuotedUserSignature() const {
    QString signature = UserSignature();
    signature.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + signature + QLatin1Char('\'');
}

bool AppServices::WriteLog(int code, const QString& text) const {
    const std::unique_ptr<Query> query = NewQuery(1);
    query->SetSQL(
        QStringLiteral("insert into wlog (codigo, historico) values (:codigo, :historico)"));
    // Bound as parameters, the text needs no doubling of apostrophes such as QuotedUserSignature
    // does.
    query->SetParam(QStringLiteral("codigo"), code);
    query->SetParam(QStringLiteral("historico"), text);
    query->ExecSQL();
    return true;
}
