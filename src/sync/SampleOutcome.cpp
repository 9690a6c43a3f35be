/*
 * Tells whether a sample's update changed anything and puts the outcome into one Portuguese line.
 * The text is collected as parts, one for the sample itself, one for each list of reports and one
 * for the history, and the empty parts are dropped before joining.
 */
#include "sync/SampleOutcome.h"

namespace {
// "cromatografia CR-1/2021 adicionada", "cromatografias CR-1, CR-2 adicionadas".
QString reportsText(const QStringList& reports, const QString& kind, const QString& done) {
    if (reports.isEmpty()) {
        return QString();
    }
    const bool plural = reports.size() > 1;
    // Noun and participle take the plural together: two reports of kind "físico-químico" read
    // "físico-químicos A, B adicionados".
    return kind + (plural ? QStringLiteral("s ") : QStringLiteral(" ")) +
           reports.join(QStringLiteral(", ")) + QLatin1Char(' ') + done +
           (plural ? QStringLiteral("s") : QString());
}
}  // namespace

bool SampleOutcome::ChangedAnything() const {
    // A kept sample still counts as changed when it gained a report or a history entry.
    return State != SampleState::Kept || !AddedChromatography.isEmpty() ||
           !ReplacedChromatography.isEmpty() || !AddedPhysicoChemical.isEmpty() ||
           !ReplacedPhysicoChemical.isEmpty() || AddedHistory > 0;
}

QString SampleOutcome::Text() const {
    QStringList parts;
    if (State == SampleState::Stored) {
        parts << QStringLiteral("amostra nova");
    } else if (State == SampleState::Replaced) {
        parts << QStringLiteral("amostra substituída");
    }
    const QString chromatography = QStringLiteral("cromatografia");
    const QString physicoChemical = QStringLiteral("físico-químico");
    parts << reportsText(AddedChromatography, chromatography, QStringLiteral("adicionada"))
          << reportsText(ReplacedChromatography, chromatography, QStringLiteral("substituída"))
          << reportsText(AddedPhysicoChemical, physicoChemical, QStringLiteral("adicionado"))
          << reportsText(ReplacedPhysicoChemical, physicoChemical, QStringLiteral("substituído"));
    if (AddedHistory > 0) {
        parts << QStringLiteral("%1 histórico(s) adicionado(s)").arg(AddedHistory);
    }
    // Empty report lists left empty strings behind, which would otherwise show as stray "; "
    // separators and hide the "nada novo" case.
    parts.removeAll(QString());
    if (parts.isEmpty()) {
        parts << QStringLiteral("nada novo");
    }
    // A new sample 7 with report CR-1 and two history entries gives "Amostra 7: amostra nova;
    // cromatografia CR-1 adicionada; 2 histórico(s) adicionado(s)".
    return QStringLiteral("Amostra %1: %2").arg(Sample).arg(parts.join(QStringLiteral("; ")));
}
