#pragma once

#include <QString>

#include <ibase.h>

// The text of a status vector of the database client library, its lines joined by new lines.
class EngineStatus {
public:
    EngineStatus() = delete;

    static QString Text(const ISC_STATUS* status);
    // Whether the status vector reports a failure.
    static bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }
};
