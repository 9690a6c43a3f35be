#pragma once

#include "dga/DgaReading.h"
#include "dga/DgaSample.h"

#include <QList>
#include <QString>

#include <optional>

// Reads one dissolved-gas result with the published interpretation methods: IEEE C57.104-2019
// status, Duval Triangles 1, 4, 5 and Pentagon 1, IEC 60599 ratios and typical values, and
// whether the laboratory's criticality disagrees. Stored values are never changed.
class DgaInterpreter {
public:
    struct Input {
        DgaSample Current;
        // The equipment's other results, in any order; only those dated before count.
        QList<DgaSample> Earlier;
        std::optional<int> ManufactureYear;
        QString Fluid;  // empty when unknown
        std::optional<int> LabCriticality;
        // Without reasons only the codes are computed (the grids' case); the words are left empty.
        bool WithReasons = true;
    };

    static DgaReading Read(const Input& input);

    // Test year minus year of manufacture; empty without a test date or a plausible year.
    static std::optional<int> AgeOf(const QDate& testDate, std::optional<int> manufactureYear);
    // A fluid whose name does not contain "mineral" gets criteria for mineral oil.
    static bool IsOtherFluid(const QString& fluid);
    // Laboratory code 1 ("Rotina") against status 3, or code 4 ("Acomp. 3") against status 1
    // with no method finding a fault.
    static bool Disagrees(std::optional<int> labCriticality, const DgaReading& reading,
                          QString* reason);
    static bool AnyMethodFindsFault(const DgaReading& reading);
};
