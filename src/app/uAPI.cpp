#include "app/uAPI.h"

#include "app/uDM.h"
#include "app/uHelpers.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"

TAPI* Api = nullptr;

TAPI::TAPI() = default;
TAPI::~TAPI() = default;

DatabaseConnection* TAPI::connectionOf(int target) const {
    if (dm == nullptr) {
        return nullptr;
    }
    switch (target) {
        case 0:
            return dm->fbConn;
        case 1:
            return dm->myConn;
        default:
            return nullptr;
    }
}

std::unique_ptr<Query> TAPI::NewQuery(int target) const {
    return std::make_unique<Query>(connectionOf(target));
}

std::unique_ptr<Query> TAPI::RunSql(int target, const QString& sql, bool executeOnly) const {
    std::unique_ptr<Query> query = NewQuery(target);
    query->SetSQL(sql);
    if (executeOnly) {
        query->ExecSQL();
        return nullptr;
    }
    query->Open();
    return query;
}

QString TAPI::NextCode(const QString& table, const QString& field, const QString& condition) const {
    QString sql = QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(field, table);
    if (!condition.isEmpty()) {
        sql += QStringLiteral(" where ") + condition;
    }
    const std::unique_ptr<Query> query = RunSql(0, sql, false);
    return query->Fields().at(0)->AsString();
}

QString TAPI::NumberToSql(const QString& text) {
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

QString TAPI::NullIfEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("null") : text;
}

QString TAPI::UserSignature() const {
    const QString address = LocalAddress();
    QString who =
        dm != nullptr && dm->fbConn->Connected() ? dm->fbConn->User() : HostNameOf(address);
    if (Info.Code() > 0) {
        who = QString::number(Info.Code()) + who;
    }
    return who + QLatin1Char('@') + address;
}

QString TAPI::QuotedUserSignature() const {
    QString signature = UserSignature();
    signature.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + signature + QLatin1Char('\'');
}

bool TAPI::WriteLog(int code, const QString& text) const {
    const std::unique_ptr<Query> query = NewQuery(1);
    query->SetSQL(
        QStringLiteral("insert into wlog (codigo, historico) values (:codigo, :historico)"));
    query->SetParam(QStringLiteral("codigo"), code);
    query->SetParam(QStringLiteral("historico"), text);
    query->ExecSQL();
    return true;
}
