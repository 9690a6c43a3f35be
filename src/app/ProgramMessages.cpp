#include "app/ProgramMessages.h"

#include "platform/MessageBoxes.h"

bool ProgramMessages::Confirm(const QString& text) const {
    return MessageBoxes::Show(
        {QStringLiteral("Confirmação"), text, BoxIcon::Warning, BoxButtons::YesNo});
}

void ProgramMessages::Error(const QString& text) const {
    MessageBoxes::Show(
        {QStringLiteral("Não Conformidade"), text, BoxIcon::Critical, BoxButtons::Ok});
}

void ProgramMessages::Inform(const QString& text) const {
    MessageBoxes::Show({QStringLiteral("Informação"), text, BoxIcon::Information, BoxButtons::Ok});
}

void ProgramMessages::Warn(const QString& text) const {
    MessageBoxes::Show({QStringLiteral("Atenção"), text, BoxIcon::Warning, BoxButtons::Ok});
}
