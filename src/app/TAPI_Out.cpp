#include "app/TAPI_Out.h"

#include "platform/MessageBoxes.h"

bool TAPI_Out::Confirm(const QString& text) const {
    return MessageBoxes::Show(
        {QStringLiteral("Confirmação"), text, BoxIcon::Warning, BoxButtons::YesNo});
}

void TAPI_Out::Error(const QString& text) const {
    MessageBoxes::Show(
        {QStringLiteral("Não Conformidade"), text, BoxIcon::Critical, BoxButtons::Ok});
}

void TAPI_Out::Inform(const QString& text) const {
    MessageBoxes::Show({QStringLiteral("Informação"), text, BoxIcon::Information, BoxButtons::Ok});
}

void TAPI_Out::Warn(const QString& text) const {
    MessageBoxes::Show({QStringLiteral("Atenção"), text, BoxIcon::Warning, BoxButtons::Ok});
}
