#pragma once

#include "app/ActiveClientInfo.h"
#include "app/ProgramMessages.h"

#include <QString>

#include <memory>

class Query;
class DatabaseConnection;

enum class ConnectionTarget { Local = 0, Remote = 1 };

// The application services: queries on either connection, SQL helpers, the user signature, the
// remote log, the active client and the message boxes. One instance, `services`.
class AppServices {
public:
    AppServices();
    ~AppServices();

    ActiveClientInfo Info;
    ProgramMessages Out;

    // target 0: the local connection; 1: the remote one; anything else: no connection.
    // The caller owns the query.
    std::unique_ptr<Query> NewQuery(int target) const;
    // Executes (executeOnly) or opens the statement; an opened query is returned to the caller.
    std::unique_ptr<Query> RunSql(int target, const QString& sql, bool executeOnly) const;
    QString NextCode(const QString& table, const QString& field,
                     const QString& condition = QString()) const;

    static QString NumberToSql(const QString& text);
    static QString NullIfEmpty(const QString& text);

    QString UserSignature() const;
    QString QuotedUserSignature() const;
    bool WriteLog(int code, const QString& text) const;

private:
    DatabaseConnection* connectionOf(int target) const;
};

extern AppServices* services;
