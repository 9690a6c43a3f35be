/*
 * Shows a second reading of a chromatography result as text and diagrams. The constructor builds
 * the widgets once; Show then refills them for each input: it runs the interpreter, keeps the
 * reading, has Lines turn it into text and lets it decide which diagrams are visible. place comes
 * last, because it computes the points for whatever method the diagram holds at that moment.
 */
#include "browse/DgaOpinionPage.h"

#include "browse/DgaDiagram.h"
#include "dga/DuvalMethod.h"
#include "results/Criticality.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A caption above its content (the detail's group boxes are those of its first page only).
QWidget* captioned(QLabel* caption, QWidget* content) {
    // Made without a parent: the layout the caller adds the box to gives it one, and the box's own
    // layout adopts the caption and the content in turn.
    auto* box = new QWidget;
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    return box;
}

// For captions that stay as they are. The triangle's caption changes with the fluid, so its label
// is made outside and goes through the overload above.
QWidget* captioned(const QString& title, QWidget* content) {
    return captioned(new QLabel(title), content);
}

// The zone as people see it: "—" where the gases lie within their typical values, "-" without
// one.
QString zoneText(const DgaReading& reading, DgaReading::Method method) {
    const QString text = reading.ZoneText(method);
    return text.isEmpty() ? QStringLiteral("-") : text;
}
}  // namespace

// The triangle and its caption both start at Triangle 1, so Show can leave them alone until a
// reading asks for Triangle 3.
DgaOpinionPage::DgaOpinionPage(QWidget* parent)
    : QWidget(parent),
      m_text(new QPlainTextEdit),
      m_triangle(new DgaDiagram(DuvalZones::Triangle1())),
      m_pentagon(new DgaDiagram(DuvalZones::Pentagon1())),
      m_triangleCaption(new QLabel(DuvalZones::Triangle1().Name)) {
    setObjectName(QStringLiteral("tsSegundaOpiniao"));
    m_text->setObjectName(QStringLiteral("mmSegundaOpiniao"));
    m_text->setReadOnly(true);
    m_triangle->setObjectName(QStringLiteral("DuvalTriangulo1"));
    m_pentagon->setObjectName(QStringLiteral("DuvalPentagono1"));

    // The boxes are kept as members so that hiding one hides the caption together with its
    // diagram.
    m_triangleBox = captioned(m_triangleCaption, m_triangle);
    m_pentagonBox = captioned(QStringLiteral("Pentágono de Duval 1"), m_pentagon);
    auto* diagrams = new QHBoxLayout;
    diagrams->addWidget(m_triangleBox);
    diagrams->addWidget(m_pentagonBox);
    auto* layout = new QVBoxLayout(this);
    // The stretches 2 and 3 give the text about two fifths of the height and the diagrams three
    // fifths.
    layout->addWidget(captioned(QStringLiteral("Métodos publicados"), m_text), 2);
    layout->addLayout(diagrams, 3);
}

void DgaOpinionPage::Show(const DgaInterpreter::Input& input) {
    // A copy, because the input is const and the page needs the reasons whatever the caller asked
    // for.
    DgaInterpreter::Input withReasons = input;
    withReasons.WithReasons = true;
    m_reading = DgaInterpreter::Read(withReasons);
    m_text->setPlainText(Lines(m_reading, input.LabCriticality).join(QLatin1Char('\n')));
    // Each fluid's diagrams: Triangle 1 and Pentagon 1 for mineral oil, Triangle 3 for natural
    // ester, none for the fluids without a method.
    const DuvalZones::Method& triangle = m_reading.Triangle() == DgaReading::Method::Triangle3
                                             ? DuvalZones::Triangle3()
                                             : DuvalZones::Triangle1();
    // The methods are compared by address, which relies on each accessor returning the same object
    // on every call. SetMethod clears the points, so it has to run before place.
    if (&m_triangle->Method() != &triangle) {
        m_triangle->SetMethod(triangle);
        m_triangleCaption->setText(triangle.Name);
    }
    m_triangleBox->setVisible(m_reading.HasTriangle());
    m_pentagonBox->setVisible(m_reading.Family == DgaFluid::Family::Mineral);
    // Both diagrams are filled even when hidden, so neither keeps points of an earlier input.
    place(m_triangle, input);
    place(m_pentagon, input);
}

QString DgaOpinionPage::Text() const {
    return m_text->toPlainText();
}

// Uses its arguments alone, so the text can be made without a page. Fluids outside the two
// families below get the laboratory and fluid lines, the reasons and any disagreement.
QStringList DgaOpinionPage::Lines(const DgaReading& reading, std::optional<int> labCriticality) {
    using Method = DgaReading::Method;
    QStringList lines;
    // A missing criticality goes on as a null QVariant, which keeps it apart from a criticality of
    // 0.
    lines << QStringLiteral("Laboratório: %1 (criticidade e parecer sem alteração)")
                 .arg(Criticality::ChromatographyLabel(labCriticality ? QVariant(*labCriticality)
                                                                      : QVariant()));
    lines << QStringLiteral("Fluido: %1; métodos: %2")
                 .arg(reading.FluidText(), reading.MethodsText());
    if (reading.Family == DgaFluid::Family::Mineral) {
        lines << QStringLiteral("IEEE C57.104-2019: status %1 - %2")
                     .arg(reading.IeeeStatus > 0 ? QString::number(reading.IeeeStatus)
                                                 : QStringLiteral("-"),
                          reading.IeeeReason);
        lines << QStringLiteral(
                     "Duval: Triângulo 1 %1, Triângulo 4 %2, Triângulo 5 %3, Pentágono 1 %4")
                     .arg(zoneText(reading, Method::Triangle1),
                          zoneText(reading, Method::Triangle4),
                          zoneText(reading, Method::Triangle5),
                          zoneText(reading, Method::Pentagon1));
        lines << QStringLiteral("IEC 60599: %1; acima dos valores típicos: %2")
                     .arg(zoneText(reading, Method::Iec60599),
                          reading.AboveTypical ? QStringLiteral("sim") : QStringLiteral("não"));
        // The dash is explained only when some method's gases lie within their typical values.
        if (!reading.WithinTypical.isEmpty()) {
            lines << QStringLiteral("—: %1").arg(DgaReading::BelowTypicalText);
        }
    } else if (reading.Family == DgaFluid::Family::NaturalEster) {
        lines << QStringLiteral("IEEE C57.104-2019: %1").arg(reading.NotApplied);
        lines << QStringLiteral("Duval: Triângulo 3 %1").arg(zoneText(reading, Method::Triangle3));
    }
    lines << reading.MethodReasons;
    if (reading.Disagreement) {
        lines << QStringLiteral("Discordância: %1").arg(reading.DisagreementReason);
    }
    return lines;
}

void DgaOpinionPage::place(DgaDiagram* diagram, const DgaInterpreter::Input& input) {
    QList<DgaSample> earlier;
    for (const DgaSample& sample : input.Earlier) {
        // Strictly earlier: a sample of the current one's own date is left out, and so is one
        // without a date. If the current sample has no valid date, the path stays empty.
        if (sample.Date.isValid() && input.Current.Date.isValid() &&
            sample.Date < input.Current.Date) {
            earlier.append(sample);
        }
    }
    // Stable, so samples of the same day keep the order they had in the input.
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](const DgaSample& a, const DgaSample& b) { return a.Date < b.Date; });
    QList<QPointF> path;
    for (const DgaSample& sample : earlier) {
        // A sample that gives no point for this method is skipped, so the path can be shorter than
        // the list of samples.
        if (const auto point = DuvalMethod::PointOf(diagram->Method(), sample)) {
            path.append(*point);
        }
    }
    diagram->SetPoints(path, DuvalMethod::PointOf(diagram->Method(), input.Current));
}
