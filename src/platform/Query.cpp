/*
 * Runs an SQL statement and keeps the fetched rows in memory behind a dataset interface with a
 * current row. fetch() fills m_rows, and m_view then lists row numbers of m_rows in display order,
 * so sorting or following a master rebuilds only that list. Positions given by callers count
 * places in m_view, while sort keys, link groups and calculated values go by the row number in
 * m_rows. A detail query listens to its master's signals and emits its own in turn. Long texts
 * left out of the select are read later, when they are asked for.
 */
#include "platform/Query.h"

#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/SqlText.h"

#include <QCollator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace {
// Fixed-width CHAR columns of the local engine arrive padded with blanks.
constexpr int kFirebirdFixedChar = 452;

QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

struct SortKey {
    int field;
    bool descending;
};

// Long texts of rows that follow one another are read this many rows at a time.
constexpr int kLongTextBatch = 200;

// The key under which a value is linked, equal for the values the database takes as equal:
// texts without their trailing blanks, numbers and dates by value. Empty for an empty value.
QString linkKey(const QVariant& value) {
    // The empty key means "links to nothing": a null on either side never matches, not even
    // another null. A text of blanks only gives "s", which is not empty and does link.
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    // The leading letter keeps kinds apart: the number 42 becomes "n42" and the text "42" becomes
    // "s42", so they do not match. Integer types of different widths share the letter and so
    // compare by value.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return QLatin1Char('n') + QString::number(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            const double number = value.toDouble();
            // A whole double is written like an integer, so 42.0 also gives "n42" and matches an
            // integer column. The limit stays below 2^53, where a double still holds each whole
            // number exactly; other values are written with 17 digits, enough to tell two doubles
            // apart.
            const bool whole = number == std::trunc(number) && std::abs(number) < 9.0e15;
            return QLatin1Char('n') + (whole ? QString::number(static_cast<qint64>(number))
                                             : QString::number(number, 'g', 17));
        }
        case QMetaType::QDate:
            return QLatin1Char('d') + value.toDate().toString(Qt::ISODate);
        case QMetaType::QString:
            return QLatin1Char('s') + trimmedRight(value.toString());
        default:
            return QLatin1Char('o') + value.toString();
    }
}

// A fetched value as the rows keep it: CHAR padding dropped, text blobs as text.
QVariant storedValue(QVariant value, bool fixedChar, FieldType type) {
    if (fixedChar && value.typeId() == QMetaType::QString) {
        return trimmedRight(value.toString());
    }
    if (type == FieldType::Memo && value.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(value.toByteArray());
    }
    return value;
}
}  // namespace

Query::Query(DatabaseConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {}

Query::~Query() = default;

void Query::SetConnection(DatabaseConnection* connection) {
    Close();
    m_connection = connection;
}

// An unchanged text leaves an open query open. A new text closes it, but values already set in
// m_params stay and are bound again where the new statement uses the same names.
void Query::SetSQL(const QString& sql) {
    if (sql == m_sql) {
        return;
    }
    Close();
    m_sql = sql;
    parseParams();
}

void Query::SetParamCheck(bool check) {
    m_paramCheck = check;
    parseParams();
}

// Without the parameter check the name list is empty, so run() sends the text as it stands and a
// colon in it is not taken for a parameter.
void Query::parseParams() {
    const SqlText::Parsed parsed =
        m_paramCheck ? SqlText::Parse(m_sql) : SqlText::Parsed{m_sql, {}};
    m_positionalSql = parsed.positional;
    m_paramNames = parsed.names;
}

void Query::SetParam(const QString& name, const QVariant& value) {
    m_params.insert(name.toUpper(), value);
}

// Names are stored in upper case, so they match in any case. A name that was never set gives an
// invalid variant, which run() binds as null.
QVariant Query::Param(const QString& name) const {
    return m_params.value(name.toUpper());
}

void Query::Open() {
    if (m_active) {
        return;
    }
    // Runs before the statement does, so the hook can still set parameters. If fetch() throws,
    // m_active has not been set yet and the query stays closed.
    if (BeforeOpen) {
        BeforeOpen(*this);
    }
    fetch();
    m_active = true;
    rebuildView();
    afterRowsChanged(1);
    if (AfterOpen) {
        AfterOpen(*this);
    }
    notifyScroll();
}

void Query::ExecSQL() {
    if (m_connection == nullptr) {
        throw DatabaseError(QStringLiteral("Nenhuma conexão atribuída à consulta"));
    }
    QSqlQuery query(m_connection->Handle());
    run(query);
}

// Statements without parameters run as they stand: some (DDL on PostgreSQL) cannot be prepared.
void Query::run(QSqlQuery& query) const {
    bool ok = false;
    if (m_paramNames.isEmpty()) {
        ok = query.exec(m_sql);
    } else {
        // The placeholders carry no names, so the values must be added in the order of
        // m_paramNames.
        ok = query.prepare(m_positionalSql);
        for (const QString& name : m_paramNames) {
            query.addBindValue(Param(name));
        }
        ok = ok && query.exec();
    }
    if (!ok) {
        m_connection->ThrowStatementError(query.lastError());
    }
}

void Query::fetch() {
    if (m_connection == nullptr) {
        throw DatabaseError(QStringLiteral("Nenhuma conexão atribuída à consulta"));
    }
    RowStore rows;
    {
        QSqlQuery query(m_connection->Handle());
        // Has to be set before the statement is executed; it spares Qt from caching rows that are
        // copied into the row store anyway.
        query.setForwardOnly(true);
        run(query);
        // The fields come first because the number of columns in the row store and the source
        // column of each field follow from them.
        buildFields(query.record());
        const int columns = query.record().count();
        rows.Reset(m_fields.size());
        while (query.next()) {
            const int row = rows.AppendRow();
            for (int f = 0; f < m_fields.size(); ++f) {
                const int column = m_sourceColumn[f];
                // Calculated fields and fields missing from the select list have column -1; their
                // cells stay unset in this loop.
                if (column < 0 || column >= columns) {
                    continue;
                }
                if (query.isNull(column)) {
                    continue;  // a null value stays an invalid variant, whatever the column's type
                }
                rows.SetValue(
                    row, f,
                    storedValue(query.value(column), m_fixedChar[f], m_fields[f]->DataType()));
            }
        }
        // next() returns false both at the end of the rows and on a failure, so only the error
        // state tells a complete result from one that was cut off.
        if (query.lastError().isValid()) {
            m_connection->ThrowStatementError(query.lastError());
        }
    }  // the Qt query is released here, ending its read transaction
    m_rows = std::move(rows);
    // Both caches are indexed by row numbers of the previous fetch and would point at the wrong
    // rows if they were kept.
    m_sortKeys.clear();
    m_detailRows.clear();
    // Comes after the rows have moved into m_rows, because the calculation callback reads and
    // writes its cells there.
    computeCalculatedFields();
    m_rows.FinishAppending();
}

FieldType Query::typeOf(const QSqlField& field) const {
    switch (field.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
            return FieldType::Integer;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FieldType::LargeInt;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldType::Float;
        case QMetaType::QDate:
            return FieldType::Date;
        case QMetaType::QTime:
            return FieldType::Time;
        case QMetaType::QDateTime:
            return FieldType::DateTime;
        case QMetaType::QByteArray:
            return FieldType::Memo;
        default:
            break;
    }
    // Types not listed above are told apart by length: 1 to 32767 gives a String, while 0, a
    // negative (unknown) or a greater length gives a Memo. For Firebird this is still the length
    // in bytes.
    return field.length() > 0 && field.length() < 32768 ? FieldType::String : FieldType::Memo;
}

void Query::buildFields(const QSqlRecord& record) {
    // Names of the select list; a name returned twice gets "_1", "_2", ...
    QStringList names;
    // Counts how often a name has occurred: a select list ID, ID, ID becomes ID, ID_1, ID_2.
    QHash<QString, int> seen;
    for (int c = 0; c < record.count(); ++c) {
        QString name = record.fieldName(c).trimmed().toUpper();
        const int count = seen.value(name, 0);
        seen.insert(name, count + 1);
        if (count > 0) {
            name += QLatin1Char('_') + QString::number(count);
        }
        names << name;
    }

    m_fields.clear();
    m_fieldIndex.clear();
    m_sourceColumn.clear();
    m_fixedChar.clear();
    m_longText.clear();
    const bool firebird = m_connection != nullptr &&
                          DatabaseConnection::DriverOf(m_connection->Protocol()) == "QIBASE";
    // One declared field that is not calculated is enough to make the declared list the whole
    // field list; selected columns that were not declared are then not available. With only
    // calculated fields declared, the select list supplies the fields and the calculated ones
    // follow.
    const bool declaredList = std::any_of(m_declared.begin(), m_declared.end(),
                                          [](const auto& f) { return !f->Calculated(); });
    // Extends the parallel lists together, since the same field index is used for m_fields,
    // m_sourceColumn, m_fixedChar, m_longText and the columns of m_rows. The lists do not own the
    // fields; m_declared and m_auto do.
    auto addField = [&](Field* field, int column) {
        field->m_index = m_fields.size();
        m_fieldIndex.insert(field->FieldName().toUpper(), field->m_index);
        m_fields << field;
        m_sourceColumn << column;
        m_fixedChar << (firebird && column >= 0 &&
                        record.field(column).typeID() == kFirebirdFixedChar);
        // A long text is a field without a column in the select that was named in
        // SetLongTextSource(). If the select does return it, it is an ordinary field and is not
        // read later.
        m_longText << (column < 0 && !field->Calculated() &&
                       m_longFieldNames.contains(field->FieldName().toUpper()));
    };
    if (declaredList) {
        for (const auto& field : m_declared) {
            addField(field.get(),
                     field->Calculated() ? -1 : names.indexOf(field->FieldName().toUpper()));
        }
        return;
    }
    // Fields made from the select list are kept across re-opening when their name and type stay.
    std::vector<std::unique_ptr<Field>> previous = std::move(m_auto);
    m_auto.clear();
    for (int c = 0; c < names.size(); ++c) {
        const FieldType type = typeOf(record.field(c));
        // The local engine speaks UTF-8 and gives sizes in bytes, four to a character.
        const int length = qMax(0, record.field(c).length());
        // A Firebird text column reported with 160 bytes gets a field size of 40 characters.
        const int size = firebird && type == FieldType::String ? length / 4 : length;
        // Moving a field out of the list leaves a null pointer behind, which the test for f skips.
        // Reuse keeps pointers to a field valid after re-opening; fields that find no match are
        // destroyed when previous goes out of scope.
        auto reuse = std::find_if(previous.begin(), previous.end(), [&](const auto& f) {
            return f && f->FieldName() == names[c] && f->DataType() == type;
        });
        if (reuse != previous.end()) {
            m_auto.push_back(std::move(*reuse));
        } else {
            m_auto.push_back(std::make_unique<Field>(this, names[c], type, size));
        }
        addField(m_auto.back().get(), c);
    }
    for (const auto& field : m_declared) {
        addField(field.get(), -1);
    }
}

void Query::computeCalculatedFields() {
    if (!OnCalcFields) {
        return;
    }
    // While m_calcRow is set, valueAt() and setCalculatedValue() work directly on that row of
    // m_rows. The view cannot be used for this, as it is built only after the fetch. The values
    // are computed once per fetch, not on sorting or scrolling.
    for (int row = 0; row < m_rows.Count(); ++row) {
        m_calcRow = row;
        OnCalcFields(*this);
    }
    m_calcRow = -1;
}

void Query::Close() {
    if (!m_active) {
        return;
    }
    // The hook still sees the open query with its rows and cursor.
    if (BeforeClose) {
        BeforeClose(*this);
    }
    releaseRows();
    if (m_disableCount == 0) {
        emit RowsReset();
    }
}

void Query::releaseRows() {
    m_active = false;
    m_rows.Reset(0);
    m_sortKeys.clear();
    m_detailRows.clear();
    m_view = {};
    m_cursor = 0;
    m_eof = m_bof = true;
}

void Query::Refresh() {
    if (!m_active) {
        Open();
        return;
    }
    if (BeforeRefresh) {
        BeforeRefresh(*this);
    }
    // Remembered as a position, not as a record: if the refresh brings fewer rows,
    // afterRowsChanged() limits it to the last one.
    const int recNo = RecNo();
    // The old rows go before the new ones are read, so that a refresh never holds both; a
    // failed refresh leaves the query closed.
    releaseRows();
    try {
        fetch();
    } catch (...) {
        // The rows are already gone here, so listeners, detail queries among them, must be told
        // before the error goes on.
        if (m_disableCount == 0) {
            emit RowsReset();
        }
        throw;
    }
    m_active = true;
    rebuildView();
    afterRowsChanged(recNo);
    if (AfterRefresh) {
        AfterRefresh(*this);
    }
    notifyScroll();
}

Field* Query::FindField(const QString& name) const {
    const auto it = m_fieldIndex.constFind(name.toUpper());
    if (it != m_fieldIndex.constEnd()) {
        return m_fields.at(*it);
    }
    // The index is filled only by a fetch, so before that declared fields are found through this
    // list.
    for (const auto& field : m_declared) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

Field* Query::FieldByName(const QString& name) const {
    Field* field = FindField(name);
    if (field == nullptr) {
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    }
    return field;
}

int Query::fieldIndexOrThrow(const QString& name) const {
    Field* field = FieldByName(name);
    // A declared field can be found before it has a place in the fetched rows; callers that need a
    // column index must not go on with a negative one.
    if (field->Index() < 0) {
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    }
    return field->Index();
}

Field* Query::DeclareField(const QString& name, FieldType type, int size) {
    m_declared.push_back(std::make_unique<Field>(this, name.toUpper(), type, size));
    return m_declared.back().get();
}

Field* Query::DeclareCalculatedField(const QString& name, FieldType type, int size) {
    Field* field = DeclareField(name, type, size);
    field->m_calculated = true;
    return field;
}

// The row is a place in the view and is translated to a row of m_rows at the end. A place outside
// the view gives an invalid variant. Reading a long text may run a query here and so may throw.
QVariant Query::ValueAt(int row, int fieldIndex) const {
    if (row < 0 || row >= static_cast<int>(m_view.size()) || fieldIndex < 0) {
        return QVariant();
    }
    if (isLongText(fieldIndex)) {
        ensureLongTexts(row);
    }
    return m_rows.Value(m_view[row], fieldIndex);
}

QVariant Query::valueAt(int fieldIndex) const {
    if (m_calcRow >= 0) {
        return m_rows.Value(m_calcRow, fieldIndex);
    }
    return ValueAt(m_cursor, fieldIndex);
}

void Query::setCalculatedValue(int fieldIndex, const QVariant& value) {
    if (m_calcRow < 0 || fieldIndex < 0 || fieldIndex >= m_rows.Columns()) {
        throw AppError(QStringLiteral("Not in calculate fields mode"));
    }
    m_rows.SetValue(m_calcRow, fieldIndex, value);
}

// ---- navigation ----

void Query::moveTo(int index) {
    const int count = RecordCount();
    // With 5 rows, index 5 would set the end flag and leave the cursor on 4. With no rows both
    // flags are set and the cursor is 0; qMax keeps the upper bound from falling below the lower
    // one.
    m_bof = index < 0 || count == 0;
    m_eof = index >= count || count == 0;
    const int target = qBound(0, index, qMax(0, count - 1));
    const bool moved = target != m_cursor;
    m_cursor = target;
    if (moved || m_bof || m_eof) {
        notifyScroll();
    }
}

void Query::First() {
    // The impossible position makes moveTo() see a move, so listeners are notified even when the
    // cursor was already on the first row. Last() does the same.
    m_cursor = -1;
    moveTo(0);
    m_bof = true;
}

void Query::Next() {
    // Stepping past the last row only sets the flag: the cursor stays where it is and no scroll is
    // reported. A loop that runs until the end flag is set therefore visits the last row once.
    if (m_cursor + 1 >= RecordCount()) {
        m_eof = true;
        return;
    }
    moveTo(m_cursor + 1);
}

void Query::Prior() {
    if (m_cursor <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cursor - 1);
}

void Query::Last() {
    m_cursor = -1;
    moveTo(RecordCount() - 1);
    m_eof = true;
}

void Query::SetRecNo(int recNo) {
    if (recNo < 1 || recNo > RecordCount() || recNo == RecNo()) {
        return;
    }
    moveTo(recNo - 1);
}

void Query::ForEachRowQuietly(const std::function<bool()>& action) {
    const int cursor = m_cursor;
    const bool eof = m_eof;
    const bool bof = m_bof;
    ++m_disableCount;
    // The guard restores cursor and flags also when the action throws or stops early by returning
    // false. It lowers the counter directly instead of calling EnableControls(), so the pass emits
    // no RowsReset of its own.
    const auto restore = qScopeGuard([&] {
        m_cursor = cursor;
        m_eof = eof;
        m_bof = bof;
        --m_disableCount;
    });
    for (int row = 0; row < RecordCount(); ++row) {
        m_cursor = row;
        m_bof = row == 0;
        m_eof = false;
        if (!action()) {
            return;
        }
    }
}

void Query::notifyScroll() {
    if (m_disableCount > 0 || !m_active) {
        return;
    }
    emit CurrentChanged(RecNo());
    if (AfterScroll) {
        AfterScroll(*this);
    }
}

bool Query::Locate(const QString& fieldName, const QString& key, bool partialKey,
                   bool caseInsensitive) {
    const int index = fieldIndexOrThrow(fieldName);
    const Field* field = m_fields.at(index);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < RecordCount(); ++row) {
        // Compares the text the field makes of the value, not the raw value, so a number or date
        // must be given in the form TextOf() produces. The search starts at the first row of the
        // view and leaves cursor and flags alone when nothing matches.
        const QString text = field->TextOf(ValueAt(row, index));
        if (partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0) {
            m_eof = m_bof = false;
            if (row != m_cursor) {
                m_cursor = row;
                notifyScroll();
            }
            return true;
        }
    }
    return false;
}

// ---- sort and master/detail ----

void Query::SetSortedFields(const QString& sortFields) {
    m_sortedFields = sortFields.trimmed();
    if (!m_active) {
        return;
    }
    // Holds the row number in m_rows, which sorting does not change, so the same record can be
    // found again in the new order and stays current. An empty view gives -1, which is not found
    // and leads to position 1.
    const int row = m_view.empty() ? -1 : m_view[m_cursor];
    rebuildView();
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    afterRowsChanged(it == m_view.end() ? 1 : static_cast<int>(it - m_view.begin()) + 1);
}

void Query::applySort() {
    std::vector<SortKey> keys;
    // Takes a list such as "NAME desc; ID": the first word of each part is the field, and a second
    // word other than "desc" means ascending. Earlier parts weigh more; later ones decide only
    // between equal values.
    const QStringList parts =
        m_sortedFields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const Field* field = FindField(words.value(0));
        if (field == nullptr || field->Index() < 0) {
            throw AppError(
                QStringLiteral("%1: Field '%2' not found").arg(objectName(), words.value(0)));
        }
        const bool descending =
            words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        keys.push_back({field->Index(), descending});
    }
    if (keys.empty()) {
        return;
    }
    // Text keys are computed once per fetched row and field, not on every sort or master move.
    std::vector<const std::vector<QCollatorSortKey>*> textKeys(keys.size(), nullptr);
    for (size_t k = 0; k < keys.size(); ++k) {
        const Field* field = m_fields.at(keys[k].field);
        if (field->IsNumeric() || field->DataType() == FieldType::Date ||
            field->DataType() == FieldType::DateTime || field->DataType() == FieldType::Time) {
            continue;
        }
        textKeys[k] = &sortKeysOf(keys[k].field);
    }
    auto compare = [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const QVariant va = m_rows.Value(a, keys[k].field);
            const QVariant vb = m_rows.Value(b, keys[k].field);
            int result = 0;
            // A null sorts before any value, and two nulls are equal. As descending order reverses
            // the result, nulls come last there.
            if (va.isNull() || vb.isNull()) {
                result = va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
            } else if (textKeys[k] != nullptr) {
                result = (*textKeys[k])[a].compare((*textKeys[k])[b]);
            } else {
                const auto order = QVariant::compare(va, vb);
                result = order == QPartialOrdering::Less
                             ? -1
                             : (order == QPartialOrdering::Greater ? 1 : 0);
            }
            if (result != 0) {
                return keys[k].descending ? result > 0 : result < 0;
            }
        }
        return false;
    };
    // Stable, so rows equal in each sort field keep the order in which the database returned them.
    std::stable_sort(m_view.begin(), m_view.end(), compare);
}

const std::vector<QCollatorSortKey>& Query::sortKeysOf(int fieldIndex) {
    auto it = m_sortKeys.find(fieldIndex);
    if (it == m_sortKeys.end()) {
        QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
        std::vector<QCollatorSortKey> keys;
        keys.reserve(m_rows.Count());
        for (int row = 0; row < m_rows.Count(); ++row) {
            // Trailing blanks do not count, as in the database's own comparison.
            keys.push_back(
                collator.sortKey(trimmedRight(m_rows.Value(row, fieldIndex).toString())));
        }
        it = m_sortKeys.emplace(fieldIndex, std::move(keys)).first;
    }
    return it->second;
}

void Query::rebuildView() {
    m_view.clear();
    if (m_master != nullptr) {
        const Field* masterField = m_master->Active() && !m_master->IsEmpty()
                                       ? m_master->FindField(m_masterField)
                                       : nullptr;
        if (masterField == nullptr) {
            return;  // no master row: no detail rows
        }
        // Copies the group, so that the sort below reorders the view and leaves the cached group
        // in fetch order.
        m_view = detailRowsOf(masterField->Value());
    } else {
        m_view.reserve(m_rows.Count());
        for (int i = 0; i < m_rows.Count(); ++i) {
            m_view.push_back(i);
        }
    }
    applySort();
}

// The fetched rows are grouped by their link key once per fetch, so that following the master
// costs the rows of one key, not a pass over all rows.
const std::vector<int>& Query::detailRowsOf(const QVariant& masterValue) {
    // Functions here return a reference, so "no rows" needs an object that outlives the call.
    static const std::vector<int> none;
    const QString key = linkKey(masterValue);
    if (key.isEmpty()) {
        return none;
    }
    if (m_detailRows.isEmpty() && !m_rows.Empty()) {
        const int detailIndex = fieldIndexOrThrow(m_detailField);
        for (int i = 0; i < m_rows.Count(); ++i) {
            const QString rowKey = linkKey(m_rows.Value(i, detailIndex));
            if (!rowKey.isEmpty()) {
                m_detailRows[rowKey].push_back(i);
            }
        }
    }
    const auto it = m_detailRows.constFind(key);
    return it == m_detailRows.constEnd() ? none : *it;
}

void Query::afterRowsChanged(int recNo) {
    // The record number counts from 1: a request for 10 with 4 rows left puts the cursor on 3, the
    // last row. Only RowsReset is emitted here; callers that also want the scroll signal call
    // notifyScroll() afterwards.
    m_cursor = qBound(0, recNo - 1, qMax(0, RecordCount() - 1));
    m_bof = true;
    m_eof = m_view.empty();
    if (m_disableCount == 0) {
        emit RowsReset();
    }
}

void Query::SetMasterSource(Query* master, const QString& masterField, const QString& detailField) {
    if (m_master) {
        disconnect(m_masterConnection);
        disconnect(m_masterResetConnection);
    }
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    // The groups were built from the old detail field. The sort keys can stay, since they depend
    // only on the fetched rows.
    m_detailRows.clear();
    if (master != nullptr) {
        m_masterConnection =
            connect(master, &Query::CurrentChanged, this, [this] { masterScrolled(); });
        // Needed beside CurrentChanged because a master that closes emits only RowsReset; without
        // it the old detail rows would stay visible.
        m_masterResetConnection =
            connect(master, &Query::RowsReset, this, [this] { masterScrolled(); });
    }
    if (m_active) {
        masterScrolled();
    }
}

void Query::masterScrolled() {
    if (!m_active) {
        return;
    }
    // Uses the rows already fetched and runs no statement. The scroll notification at the end lets
    // queries that have this one as their master follow in the same way.
    rebuildView();
    afterRowsChanged(1);
    notifyScroll();
}

void Query::DisableControls() {
    ++m_disableCount;
}

void Query::EnableControls() {
    // Calls nest, and a surplus call is ignored so that the counter cannot become negative. Only
    // the outermost call emits the signals, once each, whatever happened in between; detail
    // queries catch up at that point.
    if (m_disableCount == 0) {
        return;
    }
    if (--m_disableCount == 0 && m_active) {
        emit RowsReset();
        notifyScroll();
    }
}

// ---- long texts ----

void Query::SetLongTextSource(const QStringList& longFields, const QStringList& keyFields,
                              const QString& sql) {
    // Which fields are long texts is settled in buildFields(), so a new source takes effect with
    // the next fetch.
    Close();
    m_longFieldNames.clear();
    for (const QString& name : longFields) {
        m_longFieldNames << name.toUpper();
    }
    m_longKeyFields = keyFields;
    m_longTextSql = sql;
}

bool Query::isLongText(int fieldIndex) const {
    return fieldIndex >= 0 && fieldIndex < m_longText.size() && m_longText[fieldIndex];
}

QVariantMap Query::CurrentLongTexts() const {
    QVariantMap texts;
    if (m_view.empty()) {
        return texts;
    }
    for (const QString& name : m_longFieldNames) {
        const Field* field = FindField(name);
        if (field != nullptr && field->Index() >= 0) {
            texts.insert(field->FieldName(), ValueAt(m_cursor, field->Index()));
        }
    }
    return texts;
}

void Query::LoadLongTexts() {
    if (m_longTextSql.isEmpty()) {
        return;
    }
    std::vector<int> batch;
    // Covers only the rows in the view, not those that a master currently hides. With 450 unread
    // rows this makes three reads, of 200, 200 and 50.
    for (int row : m_view) {
        if (!m_rows.LongTextsRead(row)) {
            batch.push_back(row);
        }
        if (static_cast<int>(batch.size()) == kLongTextBatch) {
            readLongTexts(batch);
            batch.clear();
        }
    }
    if (!batch.empty()) {
        readLongTexts(batch);
    }
}

// A single row is read alone (a detail window); a row read right after the one before it
// (a report or an export going through the rows) brings the texts of the rows that follow.
void Query::ensureLongTexts(int viewRow) const {
    if (m_rows.LongTextsRead(m_view[viewRow])) {
        return;
    }
    std::vector<int> batch{m_view[viewRow]};
    // Going through a fresh view from the top, row 0 is read alone; row 1 then finds its
    // predecessor read and brings rows 1 to 200 in one statement.
    const bool inOrder = viewRow > 0 && m_rows.LongTextsRead(m_view[viewRow - 1]);
    for (int v = viewRow + 1; inOrder && v < static_cast<int>(m_view.size()) &&
                              static_cast<int>(batch.size()) < kLongTextBatch;
         ++v) {
        if (!m_rows.LongTextsRead(m_view[v])) {
            batch.push_back(m_view[v]);
        }
    }
    readLongTexts(batch);
}

QString Query::rowKey(int row) const {
    QStringList parts;
    for (const QString& name : m_longKeyFields) {
        parts << linkKey(m_rows.Value(row, fieldIndexOrThrow(name)));
    }
    // The separator keeps the parts of a combined key from running into one another.
    // readLongTexts() builds the key of a database row in the same way, and the two must stay
    // alike or no text finds its row.
    return parts.join(QChar(0x1f));
}

void Query::readLongTexts(const std::vector<int>& rows) const {
    if (m_connection == nullptr || m_longKeyFields.isEmpty()) {
        throw DatabaseError(QStringLiteral("Nenhuma conexão atribuída à consulta"));
    }
    const int firstKey = fieldIndexOrThrow(m_longKeyFields.first());
    QVariantList keys;
    // Rows often share the first key field, so each value is sent once; rows with an empty key are
    // not asked for.
    QSet<QString> seen;
    for (int row : rows) {
        const QVariant key = m_rows.Value(row, firstKey);
        const QString text = linkKey(key);
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            keys << key;
        }
    }
    QVector<int> longIndexes;
    for (int f = 0; f < m_fields.size(); ++f) {
        if (m_longText[f]) {
            longIndexes << f;
        }
    }
    QHash<QString, QVector<QVariant>> texts;  // row key -> values of the long fields
    if (!keys.isEmpty()) {
        QString sql = m_longTextSql;
        // Three keys turn ":keys" into "?, ?, ?". Only the first key field is sent, so with a
        // combined key the statement may return more rows than wanted; the full row key sorts them
        // out below.
        sql.replace(QStringLiteral(":keys"),
                    QStringList(keys.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                    Qt::CaseInsensitive);
        QSqlQuery query(m_connection->Handle());
        query.setForwardOnly(true);
        bool ok = query.prepare(sql);
        for (const QVariant& key : keys) {
            query.addBindValue(key);
        }
        if (!ok || !query.exec()) {
            m_connection->ThrowStatementError(query.lastError());
        }
        const QSqlRecord record = query.record();
        auto columnOf = [&](const QString& name) {
            for (int c = 0; c < record.count(); ++c) {
                if (record.fieldName(c).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                    return c;
                }
            }
            throw AppError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
        };
        QVector<int> keyColumns;
        for (const QString& name : m_longKeyFields) {
            keyColumns << columnOf(name);
        }
        QVector<int> textColumns;
        for (int f : longIndexes) {
            textColumns << columnOf(m_fields[f]->FieldName());
        }
        while (query.next()) {
            QStringList parts;
            for (int column : keyColumns) {
                parts << linkKey(query.value(column));
            }
            QVector<QVariant>& values = texts[parts.join(QChar(0x1f))];
            for (int i = 0; i < longIndexes.size(); ++i) {
                // If the statement returns a row key twice, the second set is appended after the
                // first, and the lookup by position below takes the first.
                values << (query.isNull(textColumns[i])
                               ? QVariant()
                               : storedValue(query.value(textColumns[i]), false,
                                             m_fields[longIndexes[i]]->DataType()));
            }
        }
        if (query.lastError().isValid()) {
            m_connection->ThrowStatementError(query.lastError());
        }
    }  // the Qt query is released here, ending its read transaction
    for (int row : rows) {
        // A row without a match gets invalid variants and is still marked as read, so it is not
        // asked for again. A failed statement throws before this loop and leaves the rows unread,
        // so a later access tries once more.
        const QVector<QVariant> values = texts.value(rowKey(row));
        for (int i = 0; i < longIndexes.size(); ++i) {
            m_rows.SetValue(row, longIndexes[i], values.value(i));
        }
        m_rows.SetLongTextsRead(row);
    }
}
