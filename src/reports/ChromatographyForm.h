#pragma once

#include "reports/ResultForm.h"

#include <QDate>

// "Ensaio Cromatográfico": the one-page laboratory form of one dissolved-gas result, with the nine
// gases of this result beside up to three earlier results of the same equipment and the totals of
// each column over the printed, rounded integers.
class ChromatographyForm : public ResultForm {
public:
    ChromatographyForm(Query* equipment, Query* croma);

    // The history query's text: the other results of the equipment issued on or before this one's
    // date, and up to three rows of its stored history, newest first.
    static QString HistorySql(const QString& serie, int amostra, const QDate& issued, int cliente);
    // Writes the first three rows of an open history query into history columns 1-3.
    void FillHistory(Query& cromaHisto);

    // The whole print request for the current rows of `croma` and `equipment`: runs the history
    // query in `cromaHisto`, fills and produces the report; the query is closed and `croma` is put
    // back on its row whatever happens.
    static ReportDocument Produce(Query* equipment, Query* croma, Query& cromaHisto);

    void SubTotalPrint(ReportElement& cell, QString& text);
    void TotalPrint(ReportElement& cell, QString& text);

protected:
    void TitleBand1BeforePrint(ReportBand& band, bool& print) override;

private:
    struct Gas {
        double top;
        const char* name;
        int index;  // position in the history query
        const char* field;
        bool combustible;
        const char* method;
        bool underlined;
    };
    void addResultTable();
    void addGasRow(const Gas& gas);
    void addTotalRow(double top, const QString& caption, double left, double width,
                     const QString& prefix);
    void addToCell(const QString& name, const QString& printed);
};
