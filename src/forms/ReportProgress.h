#pragma once

#include "platform/ReportDocument.h"

#include <optional>

class Report;

// Lays a report out while the program stays responsive: a layout that takes over a second shows
// the progress window ("Preparando Informações", with "Cancelar"), which keeps the other windows
// from being used until the layout ends.
class ReportProgress {
public:
    // The report's pages, or nothing when the user cancelled.
    static std::optional<ReportDocument> Prepare(Report& report);
};
