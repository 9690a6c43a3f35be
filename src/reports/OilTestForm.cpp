/*
 * Builds the one-page form of an oil test on top of ResultForm, adding a table of properties and
 * its footnotes to the title band. The table is driven by a list of rows, and addRow turns each
 * row into name, unit, method, limit and result cells. Limit texts and the dielectric strength are
 * settled only at printing, the former from m_limits and the latter from the current result row.
 * Produce ties the steps together: it opens the limits query, hands it to SetValores, prepares the
 * pages and then restores the queries.
 */
#include "reports/OilTestForm.h"

#include "platform/Field.h"
#include "platform/Query.h"

#include <QScopeGuard>

namespace {
// Rows are set 4.5 apart, so a height of 4.2 leaves a gap of 0.3 between neighbours.
constexpr double kRowHeight = 4.2;
constexpr double kUnitLeft = 53.4;
constexpr double kUnitWidth = 18.8;
constexpr double kMethodLeft = 74.1;
constexpr double kMethodWidth = 34.4;
// The limit cell is narrower than its heading, which spans 110.6 to 148.4, and sits close to the
// heading's centre: 129.75 against 129.5.
constexpr double kLimitLeft = 116.9;
constexpr double kLimitWidth = 25.7;
constexpr double kResultLeft = 149.8;
constexpr double kResultWidth = 37.8;

// These positions have to follow the table: its frame ends at 98.7 + 62.4 = 161.1, and the
// diagnosis starts at 163.2. A taller table means moving everything below it.
const ResultFormLayout kLayout{
    .prefix = "AAO",
    .margin = 10.0,
    .highestColoured = 3,
    .diagnosisTop = 163.2,
    .diagnosisBox = QRectF(0, 168.0, 190.2, 16.4),
    .diagnosisText = QRectF(1.9, 168.8, 186.5, 13.5),
    .recommendationTop = 186.8,
    .recommendationBox = QRectF(0, 191.6, 190.2, 18.3),
    .recommendationText = QRectF(1.9, 192.4, 186.5, 15.3),
    .observationBox = QRectF(0, 217.0, 190.2, 18.3),
    .observationText = QRectF(1.9, 217.8, 186.5, 15.3),
    .responsible = QRectF(2.1, 237.9, 74.3, 4.8),
    .signature = QRectF(2.1, 242.6, 74.3, 16.4),
    .engineer = QPointF(3.7, 247.1),
    .noteTop = 241.6,
};

const QString kFootnotes = QStringLiteral(
    "(1) Valores de referência baseados na norma NBR-10576/1988.\n"
    "(2) Resultado obtido pelo método colorimétrico, baseado em uma escala comparativa padrão "
    "(0,5 até 8,0). Serve de referência para a verificação do grau de deterioração do óleo.\n"
    "(3) Utilizado para identificar o tipo de óleo (óleo de base parafínica: máx. 0,860; óleo de "
    "base naftênica: entre 0,861 a 0,900).\n"
    "(4) Conforme a NBR-8371, considera-se óleo não contaminado, valores inferiores a 50 mg/kg.");
}  // namespace

OilTestForm::OilTestForm(Query* equipment, Query* fisico) : ResultForm(equipment, fisico, kLayout) {
    SetTitle(QStringLiteral("Ensaio Físico-Químico"));
    addValuesTable();
    addFootnotes();
}

void OilTestForm::addValuesTable() {
    AddSectionHeading(TitleBand1, QStringLiteral("qrhValores"), 93.9,
                      QStringLiteral(" Valores Obtidos"));
    AddShape(TitleBand1, QStringLiteral("qrsTabela"), QRectF(0, 98.7, 190.2, 62.4), kCaptionGrey);
    const struct {
        const char* name;
        double left;
        double width;
        const char* caption;
    } headings[] = {{"qrhEnsaioCol", 1.6, 50.0, "Ensaio"},
                    {"qrhUnidade", kUnitLeft, kUnitWidth, "Unidade"},
                    {"qrhMetodo", kMethodLeft, kMethodWidth, "Método"},
                    {"qrhEspecificado", 110.6, 37.8, "Valor Especificado"},
                    {"qrhResultado", kResultLeft, kResultWidth, "Resultado Obtido"}};
    for (const auto& heading : headings) {
        ReportElement* label =
            AddSectionHeading(TitleBand1, QString::fromLatin1(heading.name), 99.5,
                              QString::fromUtf8(heading.caption), heading.left, heading.width);
        label->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        AddLine(TitleBand1, QStringLiteral("qrln") + label->Name, heading.left, 104.3,
                heading.width, kCaptionGrey);
    }
    // The mark ends at 148.2, just inside the right edge of the "Valor Especificado" heading at
    // 148.4.
    ReportElement* mark = AddLabel(TitleBand1, QStringLiteral("qrMarca1"), 144.2, 99.5, 4.0,
                                   QStringLiteral("(1)"), 7, true);
    mark->Rect.setHeight(kRowHeight);

    // The limit row is the number of an OilTestProperty and does not follow the printed order:
    // dielectric strength is the fifth line but has limit row 0. Exactly one row has a null field,
    // and it must stay, because addRow takes qrRigidez and qrMetodoRigidez from it. An empty mark
    // makes its position meaningless, hence the 0.
    const Row rows[] = {
        {105.3, "Cor", "(2)", 8.5, "", " NBR-14483", -1, "AAO_COR"},
        {109.8, "Densidade a 20/4 ºC", "(3)", 33.1, "", " NBR-7148", -1, "AAO_DENSIDADE"},
        {114.3, "Fator de Potência a 100 ºC", "", 0, "%", " NBR-12133", 2, "AAO_FATORPOTENCIA"},
        {118.8, "Índice de Neutralização", "", 0, "mg KOH/g", " NBR-14248", 3, "AAO_ACIDEZ"},
        {123.3, "Rigidez Dielétrica", "", 0, "kV", " NBR-6869", 0, nullptr},
        {127.8, "Tensão Interfacial, a 25 ºC", "", 0, "mN/m", " NBR-6234", 1,
         "AAO_TENSAOINTERFACIAL"},
        {132.3, "Teor de Água", "", 0, "ppm", " NBR-10710", 4, "AAO_TEORAGUA"},
        {136.8, "Teor de PCB", "(4)", 20.9, "mg/kg", " NBR-13882  Parte A", 5, "AAO_TEORPCB"},
    };
    for (const Row& row : rows) {
        addRow(row);
    }
}

void OilTestForm::addRow(const Row& row) {
    // For the row without a field this text only completes element names; it is not used to read a
    // column.
    const QString field =
        row.field != nullptr ? QString::fromLatin1(row.field) : QStringLiteral("AAO_RIGIDEZ");
    // Gives an element the row height and returns it, so that creating a cell and setting its
    // alignment can be chained.
    const auto cell = [this, &row](ReportElement* element) {
        element->Rect.setHeight(kRowHeight);
        return element;
    };
    cell(AddLabel(TitleBand1, QStringLiteral("qrEnsaio_") + field, 1.6, row.top, 50.0,
                  QString::fromUtf8(row.property)));
    if (*row.mark != '\0') {
        cell(AddLabel(TitleBand1, QStringLiteral("qrMarca_") + field, row.markLeft, row.top, 4.0,
                      QString::fromLatin1(row.mark), 7, true));
    }
    cell(AddLabel(TitleBand1, QStringLiteral("qrUnidade_") + field, kUnitLeft, row.top, kUnitWidth,
                  QString::fromUtf8(row.unit)))
        ->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    ReportElement* method =
        cell(AddLabel(TitleBand1, QStringLiteral("qrMetodo_") + field, kMethodLeft, row.top,
                      kMethodWidth, QString::fromLatin1(row.method)));
    // The "0,00" is a placeholder that _15Print replaces at printing. The row number travels in
    // Tag, so one handler serves all limit cells; rows with -1 get no cell at all.
    if (row.limitRow >= 0) {
        ReportElement* limit =
            cell(AddLabel(TitleBand1, QStringLiteral("qrLimite%1").arg(row.limitRow), kLimitLeft,
                          row.top, kLimitWidth, QStringLiteral("0,00")));
        limit->Alignment = Qt::AlignHCenter | Qt::AlignTop;
        limit->Tag = row.limitRow;
        limit->OnPrint = [this](ReportElement& element, QString& text, bool&) {
            _15Print(element, text);
        };
    }
    // A row with a field is bound to its column in Results. The dielectric row gets an empty label
    // instead, because its column is known only when the result row is read.
    ReportElement* result = row.field != nullptr
                                ? AddDataText(TitleBand1, QStringLiteral("qr") + field, kResultLeft,
                                              row.top, kResultWidth, Results, field)
                                : AddLabel(TitleBand1, QStringLiteral("qrRigidez"), kResultLeft,
                                           row.top, kResultWidth, QString());
    cell(result)->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    if (row.field == nullptr) {
        qrRigidez = result;
        qrMetodoRigidez = method;
    }
}

// The notes share the table's frame: the last row ends at 141.0, the rule is at 142.1, and the
// text runs from 143.4 to 159.8, above the frame's end at 161.1. A further table row would need
// all of these moved.
void OilTestForm::addFootnotes() {
    AddLine(TitleBand1, QStringLiteral("qrlnNotas"), 1.6, 142.1, 185.7, kCaptionGrey);
    ReportElement* notes =
        AddLabel(TitleBand1, QStringLiteral("qrNotas"), 1.6, 143.4, 185.7, kFootnotes, 7);
    notes->Rect.setHeight(16.4);
    notes->WordWrap = true;
}

// Has to run before Prepare, since the limit cells take their text from m_limits while the pages
// are produced.
void OilTestForm::SetValores(Query& valores) {
    m_limits = OilTestLimits::FromQuery(valores);
}

void OilTestForm::_15Print(ReportElement& cell, QString& text) {
    // The cast relies on Tag holding a limit row set by addRow, so the numbers in the row list and
    // the values of OilTestProperty must change together.
    text = m_limits.LimitText(static_cast<OilTestProperty>(cell.Tag));
}

void OilTestForm::TitleBand1BeforePrint(ReportBand& band, bool& print) {
    // The base class handles its own part of the band first; the dielectric cells are filled
    // afterwards.
    ResultForm::TitleBand1BeforePrint(band, print);
    const Field* rigidez1 = Results != nullptr && !Results->IsEmpty()
                                ? Results->FindField(QStringLiteral("AAO_RIGIDEZ1"))
                                : nullptr;
    const QVariant first = rigidez1 != nullptr ? rigidez1->Value() : QVariant();
    // The value of AAO_RIGIDEZ1 decides both which column is shown and which method is named.
    // Passing the same value to both calls keeps result and method in agreement.
    const Field* shown = Results != nullptr && !Results->IsEmpty()
                             ? Results->FindField(OilTestLimits::DielectricField(first))
                             : nullptr;
    // Without a result row or the chosen field the result is left blank. The method caption is set
    // in either case and replaces the one given in the row list.
    qrRigidez->Caption = shown != nullptr ? shown->DisplayText() : QString();
    qrMetodoRigidez->Caption = OilTestLimits::DielectricMethod(first);
}

ReportDocument OilTestForm::Produce(Query* equipment, Query* fisico, Query& valores) {
    const int recNo = fisico->RecNo();
    // Set up before the query is touched, so an exception from the category lookup, Open or
    // Prepare still closes the query and restores the row. On the normal path it runs after the
    // report has been destroyed, as locals go in reverse order.
    const auto restore = qScopeGuard([&] {
        valores.Close();
        fisico->SetRecNo(recNo);
    });
    valores.SetSQL(
        OilTestLimits::SqlFor(equipment->FieldByName(QStringLiteral("AAL_CAT"))->AsString()));
    valores.Open();
    OilTestForm report(equipment, fisico);
    report.SetValores(valores);
    return report.Prepare();
}
