#pragma once

#include "reports/BaseReport.h"

#include <QPointF>
#include <QRectF>

// What differs between the one-page laboratory forms of a chromatography and of a
// physico-chemical result; everything else they share is laid out by ResultForm.
struct ResultFormLayout {
    const char* prefix;   // the result table's column prefix: "AAN" or "AAO"
    double margin;        // on all four sides
    int highestColoured;  // criticality codes 1..this colour the subtitle
    double diagnosisTop;
    QRectF diagnosisBox;
    QRectF diagnosisText;
    double recommendationTop;
    QRectF recommendationBox;
    QRectF recommendationText;
    QRectF observationBox;
    QRectF observationText;
    QRectF responsible;  // the heading " Responsável Técnico"
    QRectF signature;    // the box under it
    QPointF engineer;    // the technician's name; the registration 5 mm below
    double noteTop;
};

// The one-page laboratory form of one result on Letter paper: the report's number and issue date
// in the top corner, the equipment and sample sections, the diagnosis, recommendation and
// observation boxes, the technician's signature and the note. Every element lies on the page
// header; the criticality subtitle and the signature are set before it prints.
class ResultForm : public BaseReport {
public:
    ResultForm(Query* equipment, Query* results, const ResultFormLayout& layout);

    Query* IBrwSrc;  // not owned
    Query* Results;  // not owned: Croma or Fisico

    ReportElement* qrResp;
    ReportElement* qrsResp;
    ReportElement* qrEngNome;
    ReportElement* qrEngCRQ;

protected:
    // Subtitle and colour by the criticality, the signature only with a technician.
    virtual void TitleBand1BeforePrint(ReportBand& band, bool& print);

    QString Column(const char* suffix) const;
    QString ResultText(const QString& field) const;

private:
    void addCorner();
    void addSampleSection();
    void addLowerPart();
    void addSignatureAndNote();
    ReportElement* addMemo(const QString& name, const QRectF& box, const QRectF& text,
                           const QString& field);

    ResultFormLayout m_layout;
};
