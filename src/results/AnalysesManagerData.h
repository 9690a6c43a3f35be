#pragma once

#include "results/DgaHistory.h"
#include "results/OilTestLimitCache.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class Query;

// The data of the analyses manager, without widgets: the equipment query of the active client,
// the result queries that follow it, the chart and export queries, and the date interval that
// limits the results (both bounds inclusive, compared with the emission date). The result and
// chart queries (Croma, Fisico, gCromato) hold the current equipment's rows only, read again
// when another equipment becomes current; the export queries hold every equipment's of the
// active client.
//
// Long texts: the result queries (Croma, Fisico) and the export queries (xlsCroma, xlsFisico)
// fetch their rows without the long texts (AAN_PARECER, AAN_RECOMEN, AAO_PARECER, AAO_RECOMEN,
// AAC_OBS), which are read apart. Read them as any field of the current row
// (FieldByName("AAN_PARECER")->AsString()): the query reads them when first asked for.
// Query::CurrentLongTexts() gives those of the current row by field name; call
// Query::LoadLongTexts() before going through many rows (a report, an export) to read them all
// in a few batched queries.
class AnalysesManagerData : public QObject {
    Q_OBJECT

public:
    // `equipment` is the equipment query when a window already owns one (the browse window's
    // IBrwSrc); otherwise the data makes its own.
    explicit AnalysesManagerData(Query* equipment = nullptr, QObject* parent = nullptr);
    ~AnalysesManagerData() override;

    Query* IBrwSrc;
    Query* Croma;
    Query* Fisico;
    Query* gCromato;
    Query* xlsCroma;
    Query* xlsFisico;

    QDateTime DateFrom() const { return m_dateFrom; }
    QDateTime DateTo() const { return m_dateTo; }

    // Binds the interval to the result, chart and export queries and re-runs the open ones whose
    // dates change.
    void ApplyDateFilter();
    // Takes a new interval; false (and nothing re-run) when both bounds are unchanged.
    bool ChangeInterval(const QDateTime& from, const QDateTime& to);
    // Reads the equipment and the open result, chart and export queries again, keeping the
    // current equipment: what another workstation sharing the database stored since shows up.
    void Reload();
    // "Amostras compreendidas entre: dd/mm/yyyy e dd/mm/yyyy", or "Amostras de todas as datas"
    // for the interval of every date.
    QString IntervalText() const;

    // The caption of the client's own equipment identification ("Série Cliente" when unset).
    QString TagCaption() const;
    // The serials of the active client's equipment with a result of that report number, of the
    // chromatography ("aan") or physico-chemical ("aao") reports, in serial order.
    static QStringList SerialsWithReport(const QString& table, const QString& number);

    static QString SqlIBrwSrc();
    static QString SqlCroma();
    static QString SqlFisico();
    static QString SqlGCromato();
    static QString SqlXlsCroma();
    static QString SqlXlsFisico();
    static QString SqlCromaLongTexts();
    static QString SqlFisicoLongTexts();

    void IBrwSrcBeforeOpen();
    void IBrwSrcAfterOpen();
    void IBrwSrcAfterScroll();
    void CromaCalcFields(Query& query);
    void FisicoCalcFields(Query& query);

    // The category of the selected equipment, as the physico-chemical form looks its limits up.
    QString Category() const;
    // The limits of a category, read once per category while the equipment list stays open.
    const OilTestLimits& FisicoLimits(const QString& category) {
        return m_fisicoLimits.For(category);
    }
    // The limit check of a cell of the physico-chemical grid (visible row, 0-based) of the
    // selected equipment; empty for a column without a limit.
    std::optional<OilTestCheck> FisicoCellCheck(const QString& field, int row);
    // "máx 0,20 (categoria A)" for a cell with a limit; empty otherwise.
    QString FisicoCellToolTip(const QString& field, int row);

private:
    void bindDates(Query* query) const;
    QVariant currentSerial() const;
    void followEquipment();
    static int activeClient();
    bool boundToInterval(const Query* query) const;
    void declareEquipment();
    void declareCroma(Query* query);
    void declareFisico(Query* query);
    void declareGCromato();
    void declareXlsCroma();

    QPointer<Query> m_borrowedEquipment;  // not owned: its handlers are released on destruction
    QDateTime m_dateFrom;
    QDateTime m_dateTo;
    DgaHistory m_dgaHistory;     // the gas results behind the "IEEE" and "Duval" columns
    QString m_dgaHistorySerial;  // the equipment m_dgaHistory holds
    OilTestLimitCache m_fisicoLimits;
    // Result queries whose last reading failed (a server that went away): the next change of
    // equipment, or the same one chosen again, reads them again.
    QSet<Query*> m_unread;
};
