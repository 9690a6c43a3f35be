/*
 * Gives each kind of interval its Portuguese caption and holds the label pointer that the derived
 * selector writes to.
 */
#include "browse/DateIntervalSelectorBase.h"

DateIntervalSelectorBase::DateIntervalSelectorBase(QObject* parent) : QObject(parent) {}

DateIntervalSelectorBase::~DateIntervalSelectorBase() {
    // Only the guarded pointer is emptied; the label itself is not deleted, since this object does
    // not own it.
    m_label.clear();
}

// The text comes back through `caption`, so an override can call this version first and then
// replace just the captions it wants to change.
void DateIntervalSelectorBase::IntervalCaption(DateIntervalKind kind, QString& caption) const {
    // There is no default branch, so a compiler that checks switches over enumerations can report
    // a kind added without a caption. A new kind needs a case here and one in computeDates of
    // DateIntervalSelector, which switches over the same enumeration.
    switch (kind) {
        case diNone:
            caption = QStringLiteral("Todas as Datas");
            break;
        case diMonthly:
            caption = QStringLiteral("Mensalmente");
            break;
        case diQuarterly:
            caption = QStringLiteral("Trimestralmente");
            break;
        case diSemester:
            caption = QStringLiteral("Semestralmente");
            break;
        case Annually:
            caption = QStringLiteral("Anualmente");
            break;
        case diMonthlyToDate:
            caption = QStringLiteral("Mês até hoje");
            break;
        case diQuarterlyToDate:
            caption = QStringLiteral("Trimestre até hoje");
            break;
        case diSemesterToDate:
            caption = QStringLiteral("Semestre até hoje");
            break;
        case AnnuallyToDate:
            caption = QStringLiteral("Ano até hoje");
            break;
        case diLastMonth:
            caption = QStringLiteral("Último mês");
            break;
        case diLastQuarter:
            caption = QStringLiteral("Último trimestre");
            break;
        case diLastSemester:
            caption = QStringLiteral("Último semestre");
            break;
        case diLastYear:
            caption = QStringLiteral("Último ano");
            break;
        case diLastThirtyDays:
            caption = QStringLiteral("Últimos 30 dias");
            break;
        case diLastTwelveMonths:
            caption = QStringLiteral("Últimos 12 mêses");
            break;
        case diCustomDates:
            caption = QStringLiteral("Datas Selecionadas");
            break;
    }
}
