#pragma once

#include <QString>

class StagedRow;

// The staged values that their local columns cannot take (a text longer than its column, a code
// that is no number, a criticality that did not come), told in the user's words, before anything
// of the row is written: the row alone is refused and the delivery goes on. Each check gives the
// first such value, as "identificação (tag) do equipamento: um texto de 51 caracteres não cabe
// na sua coluna, que aceita 50" or "criticidade ausente"; empty when every value fits.
class StagedValueCheck {
public:
    // A staged sample's values for its equipment and sample rows.
    static QString SampleFault(const StagedRow& sample);
    // A staged report's number (in `numberColumn`), criticality and engineer.
    static QString ReportFault(const StagedRow& report, const QString& numberColumn);
    // A staged limit's (tb_fisico_quimico_x) property name.
    static QString ParameterFault(const StagedRow& parameter);
    // A staged history entry's serial and client.
    static QString HistoryFault(const StagedRow& history);
};
