/*
 * Turns a list of serials into blocks, each with an SQL condition and the values for its
 * parameters. Condition and Bind number the parameters alike, so a statement must contain the
 * condition before Bind sets its values.
 */
#include "results/SerialFilter.h"

#include "platform/Query.h"

namespace {
QString parameterName(qsizetype index) {
    return QStringLiteral("serial%1").arg(index);
}
}  // namespace

SerialFilter::SerialFilter(QStringList serials) : m_serials(std::move(serials)) {}

QList<SerialFilter> SerialFilter::Chunks(const QStringList& serials) {
    QList<SerialFilter> chunks;
    // 250 serials give blocks of 100, 100 and 50, as mid stops at the end of the list.
    for (qsizetype from = 0; from < serials.size(); from += ChunkSize) {
        chunks << SerialFilter(serials.mid(from, ChunkSize));
    }
    return chunks;
}

QString SerialFilter::Condition(const QString& column) const {
    if (Everything()) {
        return QString();
    }
    QStringList parameters;
    for (qsizetype i = 0; i < m_serials.size(); ++i) {
        parameters << QLatin1Char(':') + parameterName(i);
    }
    return QStringLiteral(" and %1 in (%2)").arg(column, parameters.join(QStringLiteral(", ")));
}

void SerialFilter::Bind(Query& query) const {
    for (qsizetype i = 0; i < m_serials.size(); ++i) {
        query.SetParam(parameterName(i), m_serials.at(i));
    }
}
