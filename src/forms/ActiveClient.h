#pragma once

#include <QString>

class Query;

// What choosing the active client from the local client table came to.
enum class ClientChoice { None, Activated, MustChoose };

// The active client's data side: the client table and the copy of one row into services->Info.
class ActiveClient {
public:
    static QString ClientListSql() { return QStringLiteral("select * from aae"); }

    // Reads the client table: no row changes nothing; exactly one row becomes the active client;
    // two or more need the user's choice.
    static ClientChoice ChooseSilently();
    // The number of clients in the local database.
    static int ClientCount();

    // Copies AAE_CLI, AAE_RAZAO and AAE_CNPJ of the query's current row into services->Info.
    static void ActivateCurrent(const Query& clients);
};
