/*
 * Lays out a result form once, at construction, and fills in its record-dependent parts at print
 * time. The constructor sets up the page, then the add… methods place captions, cells and boxes on
 * the title band, taking positions that vary from the layout and column names from its prefix.
 * Most values are bound to a query and field by name, so the layout needs no open data.
 * TitleBand1BeforePrint then sets what depends on the result's content: the subtitle with its
 * colour, and the signature elements whose pointers addSignatureAndNote kept.
 */
#include "reports/ResultForm.h"

#include "platform/Field.h"
#include "platform/Query.h"
#include "results/Criticality.h"

namespace {
// The captions are 15 wide, so they end at 151.1 + 15 = 166.1, where the values begin; moving one
// constant means moving the other.
constexpr double kCornerCaptionLeft = 151.1;
constexpr double kCornerValueLeft = 166.0;
// Shared by the name and the registration, so that both lines are centred on the same axis.
constexpr double kSignatureTextWidth = 71.2;

const QString kNote = QStringLiteral(
    "NOTA IMPORTANTE\n"
    "Os resultados apresentados neste documento têm significação restrita e se aplicam somente à "
    "amostra trazida pelo interessado.\n");
}  // namespace

ResultForm::ResultForm(Query* equipment, Query* results, const ResultFormLayout& layout)
    : IBrwSrc(equipment), Results(results), m_layout(layout) {
    PaperSize = QPageSize::Letter;
    Orientation = QPageLayout::Portrait;
    Margins = QMarginsF(layout.margin, layout.margin, layout.margin, layout.margin);
    // The title band takes the whole page and the detail band none, so every position below is
    // measured on one band. PageHeight() is read after paper, orientation and margins are set.
    TitleBand1->Height = PageHeight();
    DetailBand1->Height = 0;
    qrImpressao->Caption = QStringLiteral("Impressão: ");
    qrImpressao->Rect.moveTop(10.6);
    qrPagina->Enabled = false;
    qrSubtitulo->Enabled = true;
    qrSubtitulo->Bold = true;

    addCorner();
    AddSectionHeading(TitleBand1, QStringLiteral("qrhEquipamento"), 21.2,
                      QStringLiteral(" Dados do Equipamento"));
    // Each cell is top, left, width, caption, field. Neighbours overlap slightly so that their
    // borders meet: the first ends at 0.0 + 63.2 and the next starts at 63.0. The last column ends
    // at 125.9 + 64.3 = 190.2, the width of the full row above.
    AddEquipmentCells(TitleBand1,
                      {{25.9, 0.0, 190.2, "Cliente", "AAE_RAZAO"},
                       {35.5, 0.0, 63.2, "Equipamento", "AAB_DESCRI"},
                       {35.5, 63.0, 63.2, "Número de Série", "AAA_SERIE"},
                       {35.5, 125.9, 64.3, "Tipo", "AAD_DESCRI"},
                       {45.0, 0.0, 63.2, "Subestação", "AAA_SUBEST"},
                       {45.0, 63.0, 51.6, "Fabricante", "AAA_FABRICANTE"},
                       {45.0, 114.3, 11.9, "Ano", "AAA_FABRICACAO"},
                       {45.0, 125.9, 64.3, QString(), "AAA_TAG"},
                       {54.5, 0.0, 63.2, QString(), "AAA_POTENCIA"},
                       {54.5, 63.0, 63.2, "Tensão (kV)", "AAA_TENSAOP"},
                       {54.5, 125.9, 64.3, "Volume (L)", "AAA_VOL"}},
                      IBrwSrc);
    addSampleSection();
    addLowerPart();
    addSignatureAndNote();
    // The lambda makes a virtual call, so a derived form's override runs at print time.
    TitleBand1->BeforePrint = [this](ReportBand& band, bool& print) {
        TitleBand1BeforePrint(band, print);
    };
}

// Joins the prefix and the suffix with an underscore: "AAN" and "DATA" give "AAN_DATA".
QString ResultForm::Column(const char* suffix) const {
    return QString::fromLatin1(m_layout.prefix) + QLatin1Char('_') + QString::fromLatin1(suffix);
}

// Gives an empty text without a query, without rows or without such a field, so callers need no
// checks of their own.
QString ResultForm::ResultText(const QString& field) const {
    const Field* column =
        Results != nullptr && !Results->IsEmpty() ? Results->FindField(field) : nullptr;
    return column != nullptr ? column->AsString() : QString();
}

void ResultForm::addCorner() {
    // The values fill what is left of the page width and are right-aligned, so numbers and dates
    // of different lengths end at the same edge.
    const double valueWidth = PageWidth() - kCornerValueLeft;
    AddLabel(TitleBand1, QStringLiteral("qrlRelatorio"), kCornerCaptionLeft, 0.8, 15,
             QStringLiteral("Relatório"), 8)
        ->FontColor = kCaptionGrey;
    AddDataText(TitleBand1, QStringLiteral("qrRelatorio"), kCornerValueLeft, 0.8, valueWidth,
                Results, Column("RELATORIO"))
        ->Alignment = Qt::AlignRight | Qt::AlignTop;
    AddLabel(TitleBand1, QStringLiteral("qrlEmissao"), kCornerCaptionLeft, 5.6, 15,
             QStringLiteral("Emissão"), 8)
        ->FontColor = kCaptionGrey;
    AddDataText(TitleBand1, QStringLiteral("qrEmissao"), kCornerValueLeft, 5.6, valueWidth, Results,
                Column("DATA"))
        ->Alignment = Qt::AlignRight | Qt::AlignTop;
}

void ResultForm::addSampleSection() {
    AddSectionHeading(TitleBand1, QStringLiteral("qrhEnsaio"), 67.5, QStringLiteral(" Ensaio"));
    // The columns come from the sample and are the same for both kinds of result, except the test
    // date, which belongs to the result table and takes its prefix.
    for (const Cell& cell : {
             Cell{72.2, 0.0, 63.2, "Amostragem", "AAC_AMOSTRAGEM"},
             Cell{72.2, 63.0, 63.2, "Entrada", "AAC_DATA"},
             Cell{72.2, 125.9, 64.3, "Ensaio", Column("DTENSAIO")},
             Cell{81.8, 0.0, 63.2, "Temp. do óleo no ponto de amostragem", "AAC_TEMPAMO"},
             Cell{81.8, 63.0, 63.2, "Temp. do óleo (termômetro do trafo)", "AAC_TEMPOLEO"},
             Cell{81.8, 125.9, 29.9, "Temp.Ambiente", "AAC_TEMPAMB"},
             Cell{81.8, 155.6, 34.7, "Umidade Relativa do Ar", "AAC_UMIDADE"},
         }) {
        AddCell(TitleBand1, cell, Results);
    }
}

ReportElement* ResultForm::addMemo(const QString& name, const QRectF& box, const QRectF& text,
                                   const QString& field) {
    // The frame is added before the text that lies in it, and the two have separate rectangles so
    // that the layout decides the inner padding.
    AddShape(TitleBand1, QStringLiteral("qrs") + name, box, kCaptionGrey);
    ReportElement* memo =
        TitleBand1->Add(ReportElementKind::RichText, QStringLiteral("qr") + name, text);
    memo->DataSet = Results;
    memo->FieldName = field;
    memo->WordWrap = true;
    return memo;
}

void ResultForm::addLowerPart() {
    // The first two headings move with the layout, while the observations heading stays at 212.2;
    // a layout's observation box has to fit under that fixed position.
    AddSectionHeading(TitleBand1, QStringLiteral("qrhDiagnostico"), m_layout.diagnosisTop,
                      QStringLiteral(" Diagnóstico"));
    addMemo(QStringLiteral("Diagnostico"), m_layout.diagnosisBox, m_layout.diagnosisText,
            Column("PARECER"));
    AddSectionHeading(TitleBand1, QStringLiteral("qrhRecomendacao"), m_layout.recommendationTop,
                      QStringLiteral(" Recomendação"));
    addMemo(QStringLiteral("Recomendacao"), m_layout.recommendationBox, m_layout.recommendationText,
            Column("RECOMEN"));
    // The sample's own observations, delivered with the sample for its report.
    AddSectionHeading(TitleBand1, QStringLiteral("qrhObservacoes"), 212.2,
                      QStringLiteral(" Observações"));
    addMemo(QStringLiteral("Observacoes"), m_layout.observationBox, m_layout.observationText,
            QStringLiteral("AAC_OBS"));
}

void ResultForm::addSignatureAndNote() {
    const QRectF& heading = m_layout.responsible;
    // The four signature elements are kept in members because TitleBand1BeforePrint switches them
    // on and off; the two labels stay empty until then.
    qrResp = AddSectionHeading(TitleBand1, QStringLiteral("qrResp"), heading.top(),
                               QStringLiteral(" Responsável Técnico"), heading.left(),
                               heading.width(), heading.height());
    qrsResp = AddShape(TitleBand1, QStringLiteral("qrsResp"), m_layout.signature, kCaptionGrey);
    qrEngNome = AddLabel(TitleBand1, QStringLiteral("qrEngNome"), m_layout.engineer.x(),
                         m_layout.engineer.y(), kSignatureTextWidth, QString(), 9);
    qrEngNome->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    qrEngCRQ = AddLabel(TitleBand1, QStringLiteral("qrEngCRQ"), m_layout.engineer.x(),
                        m_layout.engineer.y() + 5.0, kSignatureTextWidth, QString(), 8);
    qrEngCRQ->Alignment = Qt::AlignHCenter | Qt::AlignTop;

    ReportElement* note = AddLabel(TitleBand1, QStringLiteral("qrNota"), 99.0, m_layout.noteTop,
                                   77.0, kNote, 9, true);
    // The note holds a title and a longer sentence, so it gets an explicit height and wraps within
    // its 77.0 width.
    note->Rect.setHeight(17.2);
    note->FontColor = QColor(255, 0, 0);
    note->Color = Qt::white;
    note->WordWrap = true;
}

void ResultForm::TitleBand1BeforePrint(ReportBand&, bool&) {
    const Field* codeField = Results != nullptr && !Results->IsEmpty()
                                 ? Results->FindField(Column("CRITICIDADE"))
                                 : nullptr;
    // Without a record or a criticality column an invalid QVariant goes in, so CodeOf decides the
    // code for that case too.
    const int code = Criticality::CodeOf(codeField != nullptr ? codeField->Value() : QVariant());
    qrSubtitulo->Caption = QStringLiteral("Criticidade: ") + ResultText(Column("CRITICIDADE_DESC"));
    const QColor colour = CriticalityColor(code, m_layout.highestColoured);
    // CriticalityColor can return an invalid colour, and the subtitle is then printed in black.
    qrSubtitulo->FontColor = colour.isValid() ? colour : QColor(Qt::black);

    const QString name = ResultText(QStringLiteral("AAT_NOME"));
    qrEngNome->Caption = QStringLiteral("Eng. ") + name;
    qrEngCRQ->Caption = QStringLiteral("CRQ - ") + ResultText(QStringLiteral("AAT_CRQ"));
    // The result queries left join the technician, so a result can come without a name. The
    // heading, box, name and registration are then all hidden, and set again at each print so that
    // a later signed result shows them.
    const bool signed_ = !name.isEmpty();
    for (ReportElement* element : {qrEngNome, qrEngCRQ, qrResp, qrsResp}) {
        element->Enabled = signed_;
    }
}
