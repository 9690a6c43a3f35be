#pragma once

#include "reports/ResultForm.h"
#include "results/OilTestLimits.h"

// "Ensaio Físico-Químico": the one-page laboratory form of one physico-chemical result, with
// unit, method, the category's specified limit and the result of each property, and footnotes.
class OilTestForm : public ResultForm {
public:
    OilTestForm(Query* equipment, Query* fisico);

    // The limits of the equipment's category, read from an open parameter query `Valores`.
    void SetValores(Query& valores);
    const OilTestLimits& Limits() const { return m_limits; }

    ReportElement* qrRigidez;
    ReportElement* qrMetodoRigidez;

    // The whole print request for the current rows of `fisico` and `equipment`: reads the
    // category's limits into `valores` and produces the report; the query is closed and `fisico`
    // is put back on its row whatever happens.
    static ReportDocument Produce(Query* equipment, Query* fisico, Query& valores);

    // The limit cells: the text of the cell's limit-table row, empty without a limit row.
    void _15Print(ReportElement& cell, QString& text);

protected:
    void TitleBand1BeforePrint(ReportBand& band, bool& print) override;

private:
    struct Row {
        double top;
        const char* property;
        const char* mark;
        double markLeft;
        const char* unit;
        const char* method;
        int limitRow;  // -1: no limit
        const char* field;
    };
    void addValuesTable();
    void addRow(const Row& row);
    void addFootnotes();

    OilTestLimits m_limits;
};
