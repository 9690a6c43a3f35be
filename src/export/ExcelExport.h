#pragma once

#include "export/ExcelColumnList.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Query;
class XlsxWriter;

// Writes the rows of a query into a new spreadsheet file, one sheet named after the column
// list's caption: row 1 the headings, one row per query row below, each cell with its column's
// number format and font, columns fitted to their content and A1 selected. The finished file is
// then opened by the desktop. Runs on the user-interface thread and lets it process pending
// events every 100 rows, so that a progress window can repaint and cancel.
class ExcelExport {
public:
    using Notification = std::function<void(ExcelExport* sender)>;
    using ProgressHandler =
        std::function<void(ExcelExport* sender, const QString& step, float fraction)>;
    using FileOpener = std::function<bool(const QString& fileName)>;

    ExcelExport();
    ~ExcelExport();
    ExcelExport(const ExcelExport&) = delete;
    ExcelExport& operator=(const ExcelExport&) = delete;

    const QString& Message() const { return m_message; }
    ExcelColumnList& Columns() { return m_columns; }
    Query* DataSet() const { return m_dataSet; }
    void SetDataSet(Query* dataSet) { m_dataSet = dataSet; }
    bool Cancelled() const { return m_cancelled; }

    void SetOnStart(Notification handler) { m_onStart = std::move(handler); }
    void SetOnFinish(Notification handler) { m_onFinish = std::move(handler); }
    void SetOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }

    // Copies the column references of the list, its caption and id (empties the working list
    // first; a null list leaves it empty).
    void SetColumns(const ExcelColumnList* list);
    // Requests cancellation; every later run stops at its first check.
    void Cancel() { m_cancelled = true; }
    // Runs the export of the current working list.
    void GenerateSheet();

    // Where the file goes: a given file (replaced), or else a new file named after the caption
    // and the moment in the export folder, never replacing an existing one.
    void SetTargetFile(const QString& fileName) { m_targetFile = fileName; }
    // Whether the finished file is handed to the desktop (the default) or only written.
    void SetOpenWhenDone(bool open) { m_openWhenDone = open; }
    // The file the last completed run wrote (empty when the run did not complete), and whether
    // the desktop opened it.
    const QString& LastFileName() const { return m_lastFileName; }
    bool LastFileOpened() const { return m_lastFileOpened; }
    // Hands the folder of a written file to the desktop; false when it could not.
    static bool OpenFolderOf(const QString& fileName);

    // The folder of the exports ("Planilhas Quenara" in the user's documents).
    static QString ExportFolder();
    // The export folder, created when missing; throws AppError when it cannot be.
    static QString CreateExportFolder();
    static void SetExportFolder(const QString& folder);
    // How files are handed to the desktop; tests replace it (an empty opener restores it).
    static void SetFileOpener(FileOpener opener);
    // Hands a finished file to the desktop (or to the tests' opener).
    static bool OpenWithDesktop(const QString& fileName);
    // "Lista Excel 0" + " 2025-05-15 10-00-00.xlsx" in `folder`, with " (2)", " (3)"... when
    // that name is taken.
    static QString NewFileName(const QString& folder, const QString& caption,
                               const QDateTime& moment);

private:
    struct Source {
        ExcelColumn* column;
        int fieldIndex;
        int sheetColumn;
    };
    struct Width;

    void progress(const QString& step, double fraction);
    void progress(double fraction) { progress(QString(), fraction); }
    int prepareData();
    std::vector<Source> sources() const;
    QString outputFileName() const;
    void writeHeadings(XlsxWriter& writer, std::vector<Width>& widths);
    bool writeRows(XlsxWriter& writer, int rowCount, std::vector<Width>& widths);
    void finishSheet(XlsxWriter& writer, const std::vector<Width>& widths);

    QString m_message;
    ExcelColumnList m_columns{this};
    Query* m_dataSet = nullptr;
    bool m_cancelled = false;
    Notification m_onStart;
    Notification m_onFinish;
    ProgressHandler m_onProgress;
    QString m_targetFile;
    bool m_openWhenDone = true;
    QString m_lastFileName;
    bool m_lastFileOpened = false;
};
