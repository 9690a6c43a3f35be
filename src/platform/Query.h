#pragma once

#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/RowStore.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A read-only query: fetches all its rows when opened and then works on them without the
// database (navigation, locate, client-side sort, master/detail filtering). Parameters written
// ":name" in the SQL text are always bound, never spliced into the text.
class Query : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(Query&)>;

    explicit Query(DatabaseConnection* connection = nullptr, QObject* parent = nullptr);
    ~Query() override;

    DatabaseConnection* Connection() const { return m_connection; }
    void SetConnection(DatabaseConnection* connection);

    const QString& SQL() const { return m_sql; }
    void SetSQL(const QString& sql);
    // With the check off, colons in the text are passed on as they stand.
    void SetParamCheck(bool check);
    QStringList ParamNames() const { return m_paramNames; }
    void SetParam(const QString& name, const QVariant& value);
    QVariant Param(const QString& name) const;

    void Open();
    void ExecSQL();
    void Close();
    // Re-runs the query with its parameters, staying on the same row number where possible.
    void Refresh();
    bool Active() const { return m_active; }

    // Fields: data fields in select order (or declared order), then calculated fields.
    const QList<Field*>& Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.size(); }
    Field* FindField(const QString& name) const;
    Field* FieldByName(const QString& name) const;
    // Declares a field before opening: its description survives re-opening. Declaring any data
    // field makes the declared fields, in declaration order, the query's whole field list.
    Field* DeclareField(const QString& name, FieldType type, int size = 0);
    Field* DeclareCalculatedField(const QString& name, FieldType type, int size = 0);
    Handler OnCalcFields;

    // Navigation over the visible rows (after sort and master filter).
    int RecordCount() const { return static_cast<int>(m_view.size()); }
    bool IsEmpty() const { return m_view.empty(); }
    int RecNo() const { return m_view.empty() ? 0 : m_cursor + 1; }
    void SetRecNo(int recNo);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Next();
    void Prior();
    void Last();
    // Positions on the first visible row whose field text begins with (or equals) the key.
    bool Locate(const QString& fieldName, const QString& key, bool partialKey = true,
                bool caseInsensitive = false);
    // Makes each visible row current in turn, from the first, and runs `action` on it, telling
    // no view and no handler (nothing that follows this query re-reads anything); `action`
    // returns false to stop. Afterwards the query is on the row it was on.
    void ForEachRowQuietly(const std::function<bool()>& action);

    // Client-side sort: "FIELD1;FIELD2 DESC" (also "," as separator). Empty restores fetch order.
    const QString& SortedFields() const { return m_sortedFields; }
    void SetSortedFields(const QString& sortFields);

    // Master/detail: shows only the fetched rows whose detail field equals the master's current
    // value of the master field; follows the master's scrolling without a new query. Values match
    // as the database compares them: texts without their trailing blanks (leading blanks and
    // letter case count), numbers and dates by value; an empty value matches nothing.
    void SetMasterSource(Query* master, const QString& masterField, const QString& detailField);
    Query* MasterSource() const { return m_master; }

    // Long texts read apart from the rows, so that opening and refreshing stay fast on many rows.
    // `longFields` are declared fields that the query's own SQL leaves out. `sql` selects the
    // `keyFields` (which identify a row) and the long fields, for the rows whose first key is in
    // the list written ":keys" (e.g. "... where b.aac_amostra in (:keys)"); the key values are
    // bound, never spliced. Readers need nothing special: a long field's value (Field::Value,
    // AsString, ValueAt) is read when first asked for; reading the rows in order reads the texts
    // of the following rows in batches. Values are not available to OnCalcFields.
    void SetLongTextSource(const QStringList& longFields, const QStringList& keyFields,
                           const QString& sql);
    QStringList LongTextFields() const { return m_longFieldNames; }
    // The long texts of the current row, by field name (an empty map without a current row).
    QVariantMap CurrentLongTexts() const;
    // Reads the long texts of every visible row at once (before an export or a report that
    // prints them all).
    void LoadLongTexts();

    // While display updates are suspended, views receive no notifications.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Notifications, one handler each (assigning replaces the handler).
    Handler BeforeOpen;
    Handler AfterOpen;
    Handler BeforeClose;
    Handler AfterScroll;
    Handler BeforeRefresh;
    Handler AfterRefresh;

    // Row access for views: value of a field in visible row `row` (0-based).
    QVariant ValueAt(int row, int fieldIndex) const;
    // Value of the current row.
    QVariant valueAt(int fieldIndex) const;
    void setCalculatedValue(int fieldIndex, const QVariant& value);

signals:
    // Rows or their order changed (open, close, refresh, sort, master move).
    void RowsReset();
    // The current row changed.
    void CurrentChanged(int recNo);

private:
    void fetch();
    // Drops the rows and leaves the query inactive, without telling anyone.
    void releaseRows();
    void run(class QSqlQuery& query) const;
    void buildFields(const class QSqlRecord& record);
    FieldType typeOf(const class QSqlField& field) const;
    void computeCalculatedFields();
    void rebuildView();
    const std::vector<int>& detailRowsOf(const QVariant& masterValue);
    bool isLongText(int fieldIndex) const;
    void ensureLongTexts(int viewRow) const;
    void readLongTexts(const std::vector<int>& rows) const;
    QString rowKey(int row) const;
    void applySort();
    const std::vector<QCollatorSortKey>& sortKeysOf(int fieldIndex);
    void afterRowsChanged(int recNo);
    void moveTo(int index);
    void notifyScroll();
    void masterScrolled();
    void parseParams();
    int fieldIndexOrThrow(const QString& name) const;

    QPointer<DatabaseConnection> m_connection;
    QString m_sql;
    bool m_paramCheck = true;
    QString m_positionalSql;            // the text with "?" for each parameter
    QStringList m_paramNames;           // in order of appearance (repeats included)
    QHash<QString, QVariant> m_params;  // by upper-case name

    std::vector<std::unique_ptr<Field>> m_declared;  // declared fields, kept across opens
    std::vector<std::unique_ptr<Field>> m_auto;      // fields made from the select list
    QList<Field*> m_fields;
    QHash<QString, int> m_fieldIndex;  // upper-case name -> index
    QVector<int> m_sourceColumn;       // field index -> column of the fetched record, -1 calc
    QVector<bool> m_fixedChar;         // field index -> blank-padded CHAR column

    // Mutable: long texts are filled in when first read.
    mutable RowStore m_rows;
    std::map<int, std::vector<QCollatorSortKey>> m_sortKeys;  // by field index, for m_rows
    std::vector<int> m_view;  // visible rows, as indexes into m_rows
    int m_cursor = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_active = false;
    int m_calcRow = -1;  // the row whose calculated fields are being set

    QString m_sortedFields;
    QPointer<Query> m_master;
    QString m_masterField;
    QString m_detailField;
    QHash<QString, std::vector<int>> m_detailRows;  // link key -> rows, for m_rows
    QMetaObject::Connection m_masterConnection;
    QMetaObject::Connection m_masterResetConnection;
    int m_disableCount = 0;

    QStringList m_longFieldNames;
    QStringList m_longKeyFields;
    QString m_longTextSql;
    QVector<bool> m_longText;  // field index -> read apart from the rows
};
