#pragma once

#include "dga/DgaReading.h"
#include "dga/DgaSample.h"

#include <QList>
#include <QString>

#include <optional>

// Reads one dissolved-gas result with the interpretation methods published for the equipment's
// fluid, and tells whether the laboratory's criticality disagrees. Mineral oil: IEEE
// C57.104-2019 status, Duval Triangles 1, 4, 5 and Pentagon 1, IEC 60599 ratios and typical
// values; a method names a zone only where a gas of its set exceeds its typical value. Natural
// ester: Duval Triangle 3. Synthetic ester and silicone: none. Stored values are never changed.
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
    // A fluid of a name of no known family gets criteria for mineral oil.
    static bool IsOtherFluid(const QString& fluid);
    // Laboratory code 1 ("Rotina") against status 3, or code 4 ("Acomp. 3") against status 1
    // with no method finding a fault.
    static bool Disagrees(std::optional<int> labCriticality, const DgaReading& reading,
                          QString* reason);
    // A zone shown by Triangle 1, Pentagon 1 (other than S) or the IEC 60599 ratios (other than
    // ND).
    static bool AnyMethodFindsFault(const DgaReading& reading);

private:
    static void readMineralOil(const Input& input, DgaReading& reading);
    static void readNaturalEster(const Input& input, DgaReading& reading);
    static QString withinTypicalNote();
};
