#pragma once

#include <QColor>
#include <QString>

#include <optional>

class DgaHistory;
class Query;

// The analyses manager's columns of the program's own gas reading: "IEEE" (the status, with a
// coloured square and a mark where the laboratory disagrees) and "Duval" (the zone of the fluid's
// triangle: 1 for mineral oil, 3 for natural ester; "—" when the gases lie within their typical
// values), with a tip that names the fluid's family and its methods.
class DgaGridColumns {
public:
    static const QString IeeeField;          // "1", "2", "3", with " ⚠" on a disagreement
    static const QString DuvalField;         // the zone of the fluid's triangle
    static const QString TipField;           // hidden: the tip of both columns
    static const QString StatusField;        // hidden: the status as a number
    static const QString DisagreementField;  // hidden: 1 where the laboratory disagrees

    // The mark written after the status on rows where the laboratory disagrees.
    static const QString DisagreementMark;

    // Fills the columns of the current row of a chromatography result query; does nothing on a
    // query without them.
    static void Calc(Query& croma, const DgaHistory& history);

    // Status 1 green, 2 yellow, 3 red, in the colours of the criticality codes 1, 2 and 4.
    static QColor StatusColor(int status);
    // The square's colour for a cell of `fieldName` in visible row `row`; empty for other fields
    // and for rows without a status.
    static std::optional<QColor> SquareColor(const Query& croma, const QString& fieldName, int row);
    // The tip of a cell of `fieldName` in visible row `row`; empty for other fields.
    static QString ToolTip(const Query& croma, const QString& fieldName, int row);
};
