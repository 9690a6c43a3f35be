#include "forms/uActiveClient.h"

#include "app/AppServices.h"
#include "platform/Field.h"
#include "platform/Query.h"

TClientChoice TActiveClient::ChooseSilently() {
    const std::unique_ptr<Query> clients = services->RunSql(0, ClientListSql(), false);
    switch (clients->RecordCount()) {
        case 0:
            return TClientChoice::None;
        case 1:
            clients->First();
            ActivateCurrent(*clients);
            return TClientChoice::Activated;
        default:
            return TClientChoice::MustChoose;
    }
}

int TActiveClient::ClientCount() {
    return services->RunSql(0, ClientListSql(), false)->RecordCount();
}

void TActiveClient::ActivateCurrent(const Query& clients) {
    services->Info.Activate(clients.FieldByName(QStringLiteral("AAE_CLI"))->AsInteger(),
                            clients.FieldByName(QStringLiteral("AAE_RAZAO"))->AsString(),
                            clients.FieldByName(QStringLiteral("AAE_CNPJ"))->AsString());
}
