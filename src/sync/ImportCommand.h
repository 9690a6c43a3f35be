#pragma once

#include "sync/DeliveryAlert.h"

#include <QString>

class QTextStream;

// The command `leitor-ensaios --import FILE`: the file import and the staging processing on the
// program directory's local database, without any window.
class ImportCommand {
public:
    // The whole command, in the application object in place: data module, message boxes on
    // standard error, the stop signals read (the caller blocked them before any thread started).
    static int Main(const QString& fileName, const DeliveryAlert& alert = {});

    // The exit code of an import that completed with rejected lines or rows.
    static constexpr int CompletedWithRejections = 6;

    // Imports into the local database of the data module in place. Each "ERRO: " entry, a line
    // per processed sample and the summary go to out, a failure's message to err. Exit code 0
    // when the import completed; CompletedWithRejections when it completed with rejected lines
    // or rows; 1 when the file could not be read or the processing failed; 130 or 143 when
    // SIGINT or SIGTERM stopped it (where it stopped goes to err).
    static int Run(const QString& fileName, QTextStream& out, QTextStream& err,
                   const DeliveryAlert& alert = {});
};
