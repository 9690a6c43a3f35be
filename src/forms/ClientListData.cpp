/*
 * Gives a query the client table's SQL and declares the three columns the grid shows.
 */
#include "forms/ClientListData.h"

#include "platform/Field.h"
#include "platform/Query.h"

void ClientListData::Prepare(Query& query) {
    query.SetSQL(Sql());
    Field* code = query.DeclareField(QStringLiteral("AAE_CLI"), FieldType::Integer);
    code->SetDisplayLabel(QStringLiteral("Código"));
    code->SetDisplayWidth(12);
    code->SetRequired(true);
    Field* name = query.DeclareField(QStringLiteral("AAE_RAZAO"), FieldType::String, 40);
    name->SetDisplayLabel(QStringLiteral("Razão Social"));
    name->SetDisplayWidth(61);
    Field* cnpj = query.DeclareField(QStringLiteral("AAE_CNPJ"), FieldType::String, 14);
    cnpj->SetDisplayLabel(QStringLiteral("C.N.P.J."));
    cnpj->SetDisplayWidth(23);
    // The mask has 14 digit places, as many as the field holds, so 12345678901234 is shown as
    // 12.345.678/9012-34.
    cnpj->SetEditMask(CnpjMask());
}
