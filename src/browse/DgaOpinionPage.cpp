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
QWidget* captioned(const QString& title, QWidget* content) {
    auto* box = new QWidget;
    auto* caption = new QLabel(title);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(content, 1);
    return box;
}

QString orDash(const QString& code) {
    return code.isEmpty() ? QStringLiteral("-") : code;
}
}  // namespace

DgaOpinionPage::DgaOpinionPage(QWidget* parent)
    : QWidget(parent),
      m_text(new QPlainTextEdit),
      m_triangle(new DgaDiagram(DuvalZones::Triangle1())),
      m_pentagon(new DgaDiagram(DuvalZones::Pentagon1())) {
    setObjectName(QStringLiteral("tsSegundaOpiniao"));
    m_text->setObjectName(QStringLiteral("mmSegundaOpiniao"));
    m_text->setReadOnly(true);
    m_triangle->setObjectName(QStringLiteral("DuvalTriangulo1"));
    m_pentagon->setObjectName(QStringLiteral("DuvalPentagono1"));

    auto* diagrams = new QHBoxLayout;
    diagrams->addWidget(captioned(QStringLiteral("Triângulo de Duval 1"), m_triangle));
    diagrams->addWidget(captioned(QStringLiteral("Pentágono de Duval 1"), m_pentagon));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captioned(QStringLiteral("Métodos publicados"), m_text), 2);
    layout->addLayout(diagrams, 3);
}

void DgaOpinionPage::Show(const DgaInterpreter::Input& input) {
    DgaInterpreter::Input withReasons = input;
    withReasons.WithReasons = true;
    m_reading = DgaInterpreter::Read(withReasons);
    m_text->setPlainText(Lines(m_reading, input.LabCriticality).join(QLatin1Char('\n')));
    place(m_triangle, input);
    place(m_pentagon, input);
}

QString DgaOpinionPage::Text() const {
    return m_text->toPlainText();
}

QStringList DgaOpinionPage::Lines(const DgaReading& reading, std::optional<int> labCriticality) {
    QStringList lines;
    lines << QStringLiteral("Laboratório: %1 (criticidade e parecer sem alteração)")
                 .arg(Criticality::ChromatographyLabel(labCriticality ? QVariant(*labCriticality)
                                                                      : QVariant()));
    lines << QStringLiteral("IEEE C57.104-2019: status %1 - %2")
                 .arg(reading.IeeeStatus > 0 ? QString::number(reading.IeeeStatus)
                                             : QStringLiteral("-"),
                      reading.IeeeReason);
    lines << QStringLiteral("Duval: Triângulo 1 %1, Triângulo 4 %2, Triângulo 5 %3, Pentágono 1 %4")
                 .arg(orDash(reading.Duval1), orDash(reading.Duval4), orDash(reading.Duval5),
                      orDash(reading.Pentagon1));
    lines << QStringLiteral("IEC 60599: %1; acima dos valores típicos: %2")
                 .arg(orDash(reading.Iec60599),
                      reading.AboveTypical ? QStringLiteral("sim") : QStringLiteral("não"));
    lines << reading.MethodReasons;
    if (reading.Disagreement) {
        lines << QStringLiteral("Discordância: %1").arg(reading.DisagreementReason);
    }
    return lines;
}

void DgaOpinionPage::place(DgaDiagram* diagram, const DgaInterpreter::Input& input) {
    QList<DgaSample> earlier;
    for (const DgaSample& sample : input.Earlier) {
        if (sample.Date.isValid() && input.Current.Date.isValid() &&
            sample.Date < input.Current.Date) {
            earlier.append(sample);
        }
    }
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](const DgaSample& a, const DgaSample& b) { return a.Date < b.Date; });
    QList<QPointF> path;
    for (const DgaSample& sample : earlier) {
        if (const auto point = DuvalMethod::PointOf(diagram->Method(), sample)) {
            path.append(*point);
        }
    }
    diagram->SetPoints(path, DuvalMethod::PointOf(diagram->Method(), input.Current));
}
