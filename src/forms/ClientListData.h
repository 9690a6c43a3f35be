#pragma once

#include <QString>

class Query;

// The client list's query: SQL and the grid's fields.
class ClientListData {
public:
    static QString Sql() { return QStringLiteral("select * from aae;"); }
    static QString CnpjMask() { return QStringLiteral("99.999.999/9999-99;0;"); }

    // Puts the SQL and the shown fields (code, company name, C.N.P.J.) into the query.
    static void Prepare(Query& query);
};
