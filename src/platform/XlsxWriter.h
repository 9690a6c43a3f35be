#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes one worksheet of an Office Open XML workbook (.xlsx) through libxlsxwriter, in
// constant-memory mode: rows must be written top to bottom, so memory does not grow with them.
// Number formats are taken in the Brazilian form the program uses ("#.##0,00", "dd/mm/aaaa") and
// written as the file format's own codes. The file appears under its name only once it is
// complete; Discard() (or destruction without Save()) leaves nothing behind.
class XlsxWriter {
public:
    struct Font {
        QString name;
        int size = 8;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool operator==(const Font&) const = default;
    };

    // Fails when the file cannot be created in its folder.
    explicit XlsxWriter(const QString& fileName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    const QString& FileName() const { return m_fileName; }

    // Adds the one sheet; a name the format refuses (empty, over 31 characters, any of
    // []:*?/\ or starting or ending with an apostrophe) fails with the library's reason.
    void AddSheet(const QString& name);

    // Writes a cell (0-based row and column) with a number format and a font. A null value writes
    // an empty but formatted cell; dates and date-times go as dates, numbers as numbers,
    // everything else as text.
    void WriteCell(int row, int column, const QVariant& value, const QString& numberFormat,
                   const Font& font);
    // The same on a background colour.
    void WriteCell(int row, int column, const QVariant& value, const QString& numberFormat,
                   const Font& font, const QColor& background);
    // Column width in characters of the default font.
    void SetColumnWidth(int column, double width);
    // The cell selected when the file is opened.
    void Select(int row, int column);
    // The rows above `row` stay in view when the sheet scrolls.
    void FreezeRowsAbove(int row);
    // The filter buttons on the heading row over these columns, down to the last row.
    void AutoFilter(int headingRow, int firstColumn, int lastRow, int lastColumn);

    // Completes the file under its name; fails with the library's reason.
    void Save();
    // Drops what was written; no file is left.
    void Discard();

    // "#.##0,00;-#.##0,00" -> "#,##0.00;-#,##0.00", "dd/mm/aaaa" -> "dd/mm/yyyy".
    static QString FileFormatCode(const QString& brazilianFormat);
    // Why a sheet name is refused, or an empty text when it is accepted.
    static QString SheetNameError(const QString& name);
    // The longest text a cell holds.
    static constexpr int kMaxCellText = 32767;

private:
    lxw_format* formatFor(const QString& numberFormat, const Font& font,
                          const QColor& background = QColor());
    void check(int error, const char* what) const;
    void close();
    QString failureMessage(int libraryError, int systemError) const;

    QString m_fileName;
    QString m_partName;       // the file being written, renamed to m_fileName by Save()
    QByteArray m_workFolder;  // the library's temporary files, on the target's disk
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<QString, lxw_format*> m_formats;  // owned by the workbook
};
