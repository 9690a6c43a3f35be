#pragma once

#include "export/ExcelListFile.h"
#include "forms/BaseDialog.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ExcelColumn;
class ExcelColumnList;
class ExcelExport;
class Field;
class Query;

// "Exportar para Excel": the fields of a query, the saved column lists of one kind of export and
// the columns of the active list. Fields go into lists by buttons or by dragging, columns are
// reordered by dragging, captions and headings are edited in place (F2), and every selected list
// is exported to a spreadsheet file; F1 opens the help at the export's section. The lists are read
// when the query is given and written back when the window is destroyed.
class ExcelExportDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit ExcelExportDialog(QWidget* parent = nullptr);
    ~ExcelExportDialog() override;

    // "Planilha gravada em ...", with "Abrir pasta"; says when no spreadsheet program opened it.
    static void TellWritten(const QString& written, bool opened);

    void SetListName(const QString& name) { ListName = name; }
    // Offers the query's fields and loads the saved lists of ListName (failures pass out).
    void SetQuery(Query* query);

    QString ListName;
    Query* SourceQuery = nullptr;
    ExcelListFile Lists;
    ExcelExport* ActiveExport = nullptr;
    bool StopRequested = false;

    QToolBar* ToolBar1;
    QListWidget* lsFSrc;
    QListWidget* lsFTrg;
    QTreeWidget* lsFTrgItems;
    QToolButton* btDelList;
    QToolButton* btDelColumn;
    QAction* actExport;
    QAction* actDelList;
    QAction* actDelColumn;
    QAction* actSend;
    QAction* actSendAll;
    QAction* actHelp;

    // The list of the first selected list item in view order, or none.
    ExcelColumnList* ActiveList() const;
    // The list of an item, or a new list ("Lista Excel N") with its item, selected.
    ExcelColumnList* ListOfItem(QListWidgetItem* item);
    void AddListItem(ExcelColumnList* list);
    void AddSelectedFields(ExcelColumnList* list);
    void UpdateActionStates();
    // Refreshes the columns view from the active list.
    void lsFTrgClick();

    void actExportExecute();
    void actDelListExecute();
    void actDelColumnExecute();
    void actSendExecute();
    void actSendAllExecute();
    // The progress window's "Cancelar".
    void RequestStop();

    // Dragging between the views and onto the buttons: whether `target` (a view or a button)
    // takes what `source` drags, and the drop at `position` (in the target's coordinates; for a
    // view, its viewport's).
    bool AcceptsDrop(QObject* source, QObject* target) const;
    void DropOn(QObject* source, QObject* target, const QPoint& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    QWidget* buildFieldsPanel();
    QWidget* buildListsPanel();
    QToolButton* stripButton(QAction* action, QWidget* parent);
    void addField(ExcelColumnList* list, Field* field);
    void reorderColumns(const QPoint& position);
    QList<QListWidgetItem*> selectedListItems() const;
    QList<ExcelColumn*> selectedColumns() const;
    void exportList(ExcelColumnList* list);
    // Says where the finished sheet was written, whether a program opened it, and offers its
    // folder.
    void reportWritten();
    void listCaptionEdited(QListWidgetItem* item);
    void columnTitleEdited(QTreeWidgetItem* item, int column);

    bool m_loaded = false;      // the lists were read whole: only then are they written back
    bool m_refreshing = false;  // the views are being refilled: edits are not the user's
};
