#include "forms/uCCliData.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

void TCCliData::Prepare(TQuery& query) {
    query.SetSQL(Sql());
    TField* code = query.DeclareField(QStringLiteral("AAE_CLI"), TFieldType::Integer);
    code->SetDisplayLabel(QStringLiteral("Código"));
    code->SetDisplayWidth(12);
    code->SetRequired(true);
    TField* name = query.DeclareField(QStringLiteral("AAE_RAZAO"), TFieldType::String, 40);
    name->SetDisplayLabel(QStringLiteral("Razão Social"));
    name->SetDisplayWidth(61);
    TField* cnpj = query.DeclareField(QStringLiteral("AAE_CNPJ"), TFieldType::String, 14);
    cnpj->SetDisplayLabel(QStringLiteral("C.N.P.J."));
    cnpj->SetDisplayWidth(23);
    cnpj->SetEditMask(CnpjMask());
}
