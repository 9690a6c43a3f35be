#include "sync/DeliveryStaging.h"

#include "app/ProgramConnections.h"
#include "db/SchemaUpgrade.h"
#include "platform/DatabaseConnection.h"

DeliveryStaging::DeliveryStaging() {
    Empty();
}

DeliveryStaging::~DeliveryStaging() {
    try {
        Empty();
    } catch (...) {
        // The connection is gone, and the rows it staged went with it.
    }
}

void DeliveryStaging::Empty() {
    DatabaseConnection* conn = connections->fbConn;
    // Inside a transaction the caller opened, the rows are deleted in it.
    const bool own = !conn->InTransaction();
    if (own) {
        conn->StartTransaction();
    }
    try {
        for (const QString& table : SchemaUpgrade::StagingTables()) {
            conn->ExecuteDirect(QStringLiteral("delete from ") + table);
        }
        if (own) {
            conn->Commit();
        }
    } catch (...) {
        if (own) {
            conn->Rollback();
        }
        throw;
    }
}
