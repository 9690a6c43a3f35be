/*
 * Lets the user gather a query's fields into column lists and write the selected lists to
 * spreadsheets. SetQuery fills the field view and loads the lists; view items carry raw pointers
 * to the objects they show, so code that deletes an object must also drop or rebuild its items.
 * Changes go into the list objects at once, lsFTrgClick redraws the active list's columns, and the
 * list file is written only by the destructor. Buttons and drops end in the same methods, with
 * eventFilter handing each drop to DropOn. Exports run one list after another through one
 * exporter, which RequestStop can cancel.
 */
#include "export/ExcelExportDialog.h"

#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/ErrorGuard.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "forms/ProgressDialog.h"
#include "platform/Field.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "platform/XlsxWriter.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The role under which an item keeps the pointer to the object it shows.
constexpr int kDataRole = Qt::UserRole;
// Room beside a heading's text: the header's padding and its sort mark or icon.
constexpr int kHeadingMargins = 28;

// A field is offered by its label; one without a label by its column's name without the table's
// prefix ("AAC_TEMPAMB" -> "Tempamb"), never by the bare column name.
QString fieldCaption(const Field* field) {
    // A label equal to the field name counts as no label.
    if (field->DisplayLabel() != field->FieldName()) {
        return field->DisplayLabel();
    }
    // Keeps everything after the first underscore: "AAC_TEMP_AMB" gives "temp_amb" here and "Temp
    // amb" in the end. A name without an underscore leaves nothing, so the whole name is used
    // instead.
    QString name = field->FieldName().section(QLatin1Char('_'), 1).toLower();
    if (name.isEmpty()) {
        name = field->FieldName().toLower();
    }
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    name[0] = name.at(0).toUpper();
    return name;
}

// The spreadsheet's general format, which has no code of its own, as the user reads it.
QString formatCaption(const QString& numberFormat) {
    return numberFormat == QLatin1String("General") ? QStringLiteral("Geral") : numberFormat;
}

// The cast back from void* is unchecked, so T must be the type whose pointer was stored: Field for
// the items of lsFSrc, ExcelColumnList for those of lsFTrg. A null item, or one without data,
// gives null.
template <class T>
T* dataOf(const QListWidgetItem* item) {
    return item != nullptr ? static_cast<T*>(item->data(kDataRole).value<void*>()) : nullptr;
}

// Tree items keep their pointer in column 0, whichever cell the caller is dealing with.
ExcelColumn* columnOf(const QTreeWidgetItem* item) {
    return item != nullptr ? static_cast<ExcelColumn*>(item->data(0, kDataRole).value<void*>())
                           : nullptr;
}

// The parameter turns any object pointer into void*, the exact type that dataOf and columnOf ask
// the variant for.
QVariant pointer(void* data) {
    return QVariant::fromValue(data);
}

// Adding the content to the layout makes the new panel its parent, whatever parent it was created
// with.
QWidget* captionedPanel(const QString& caption, QWidget* content, QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(caption, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return panel;
}
}  // namespace

// The order of the steps matters. Actions come first because the tool bar and the strip buttons
// are built from them, the event filters need the finished views and buttons, and
// UpdateActionStates reads the views and sets the actions, so it comes last.
ExcelExportDialog::ExcelExportDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("CEquipExcel"));
    setWindowTitle(QStringLiteral("Exportar para Excel"));
    Label1->setText(QStringLiteral("Seleção de Campos"));
    Label2->setText(QStringLiteral("Marque os campos que serão exportados para o MS-Excel(R)"));
    SetPicture(94);

    actExport = NewAction(QStringLiteral("actExport"), QStringLiteral("Gerar Planilha"), 91,
                          QKeySequence(), [this] { actExportExecute(); });
    actHelp =
        NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 21,
                  QKeySequence(Qt::Key_F1), [] { Help::ShowSection(QStringLiteral("planilhas")); });
    actDelList = NewAction(QStringLiteral("actDelList"), QString(), 98, QKeySequence(),
                           [this] { actDelListExecute(); });
    actDelList->setToolTip(QStringLiteral("Excluir Listas Selecionadas"));
    actDelColumn = NewAction(QStringLiteral("actDelColumn"), QString(), 101, QKeySequence(),
                             [this] { actDelColumnExecute(); });
    actDelColumn->setToolTip(QStringLiteral("Excluir Colunas Selecionadas"));
    actSend = NewAction(QStringLiteral("actSend"), QString(), 150, QKeySequence(),
                        [this] { actSendExecute(); });
    actSend->setToolTip(QStringLiteral("Adiciona campos selecionados a lista ativa"));
    actSendAll = NewAction(QStringLiteral("actSendAll"), QString(), 201, QKeySequence(),
                           [this] { actSendAllExecute(); });
    actSendAll->setToolTip(QStringLiteral("Adiciona todos os campos a lista ativa"));

    buildToolBar();
    auto* sendStrip = new QWidget(Body());
    auto* sendLayout = new QVBoxLayout(sendStrip);
    sendLayout->setContentsMargins(2, 0, 2, 0);
    sendLayout->addStretch(1);
    sendLayout->addWidget(stripButton(actSend, sendStrip));
    sendLayout->addWidget(stripButton(actSendAll, sendStrip));
    sendLayout->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(6, 4, 6, 6);
    columns->addWidget(buildFieldsPanel());
    columns->addWidget(sendStrip);
    columns->addWidget(buildListsPanel(), 1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addLayout(columns, 1);

    // Item views get their drag events on the viewport, so the viewport is watched and not the
    // view. The filter sees each event before its target does. The buttons accept no drops until
    // told to.
    for (QObject* target :
         {static_cast<QObject*>(lsFTrg->viewport()), static_cast<QObject*>(lsFTrgItems->viewport()),
          static_cast<QObject*>(btDelList), static_cast<QObject*>(btDelColumn),
          static_cast<QObject*>(ToolBar1->widgetForAction(actExport))}) {
        static_cast<QWidget*>(target)->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    resize(748, 470 + 85);
    UpdateActionStates();
}

ExcelExportDialog::~ExcelExportDialog() {
    // Whatever way the window closes, the lists go back to their file; a file that could not be
    // read whole is left as it is.
    if (m_loaded) {
        // An exception that left a destructor would end the program, so a failed save is shown
        // instead. Saving must come before the deletes below, because it walks the lists.
        try {
            Lists.SaveLists();
        } catch (...) {
            ErrorGuard::ShowError(ErrorGuard::CurrentExceptionMessage());
        }
    }
    // The dialog owns the lists, also those added before a load failed. Clear then drops the
    // pointers, which are dead by that time.
    for (ExcelColumnList* list : Lists) {
        delete list;
    }
    Lists.Clear();
}

void ExcelExportDialog::buildToolBar() {
    ToolBar1 = new QToolBar(Body());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addAction(actExport);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actCancel);
}

QToolButton* ExcelExportDialog::stripButton(QAction* action, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Replaces the "act" of the action's name: "actSend" gives the button "btSend". The action
    // must therefore have its name already.
    button->setObjectName(QStringLiteral("bt") + action->objectName().mid(3));
    // The button takes icon, tooltip and enabled state from the action, so UpdateActionStates has
    // to touch only the action.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

QWidget* ExcelExportDialog::buildFieldsPanel() {
    lsFSrc = new QListWidget(Body());
    lsFSrc->setObjectName(QStringLiteral("lsFSrc"));
    lsFSrc->setViewMode(QListView::ListMode);
    lsFSrc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsFSrc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsFSrc->setDragDropMode(QAbstractItemView::DragOnly);
    connect(lsFSrc, &QListWidget::itemSelectionChanged, this, [this] { UpdateActionStates(); });
    QWidget* panel = captionedPanel(QStringLiteral("Campos Disponíveis"), lsFSrc, Body());
    panel->setFixedWidth(273);
    return panel;
}

QWidget* ExcelExportDialog::buildListsPanel() {
    auto* splitter = new QSplitter(Qt::Vertical, Body());

    auto* top = new QWidget(splitter);
    lsFTrg = new QListWidget(top);
    lsFTrg->setObjectName(QStringLiteral("lsFTrg"));
    lsFTrg->setViewMode(QListView::IconMode);
    lsFTrg->setIconSize(QSize(32, 32));
    lsFTrg->setResizeMode(QListView::Adjust);
    // setViewMode and setMovement each switch dragging on or off themselves, and Static switches
    // it off. setDragDropMode must come after them, or the lists could not be dragged to the
    // buttons.
    lsFTrg->setMovement(QListView::Static);
    lsFTrg->setWrapping(true);
    // Items stand in caption order, so which of several selected lists is the active one depends
    // on the captions, not on when the lists were added.
    lsFTrg->setSortingEnabled(true);
    lsFTrg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsFTrg->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lsFTrg->setDragDropMode(QAbstractItemView::DragDrop);
    connect(lsFTrg, &QListWidget::itemSelectionChanged, this, [this] { lsFTrgClick(); });
    // itemChanged is emitted for changes made by code as well as by the user, so methods that
    // change items already in the view block its signals first.
    connect(lsFTrg, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { listCaptionEdited(item); });
    btDelList = stripButton(actDelList, top);
    auto* topStrip = new QVBoxLayout;
    topStrip->addStretch(1);
    topStrip->addWidget(btDelList);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(lsFTrg, 1);
    topLayout->addLayout(topStrip);

    auto* bottom = new QWidget(splitter);
    lsFTrgItems = new QTreeWidget(bottom);
    lsFTrgItems->setObjectName(QStringLiteral("lsFTrgItems"));
    lsFTrgItems->setRootIsDecorated(false);
    lsFTrgItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsFTrgItems->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lsFTrgItems->setDragDropMode(QAbstractItemView::DragDrop);
    lsFTrgItems->setHeaderLabels({QStringLiteral("Título do Campo"), QStringLiteral("Campo"),
                                  QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                  QStringLiteral("Formato")});
    lsFTrgItems->headerItem()->setIcon(1, ImageIcon(351));
    lsFTrgItems->headerItem()->setIcon(4, ImageIcon(81));
    lsFTrgItems->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lsFTrgItems->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    // No heading is cut: a column is at least as wide as its heading with its margins.
    const QFontMetrics heading(lsFTrgItems->header()->font());
    // A heading 50 pixels wide needs 50 + 28 = 78, so a column meant to be 60 wide becomes 78,
    // while one meant to be 139 stays as it is. The fifth column is left out because the last
    // section stretches.
    for (const auto& [column, width] : {std::pair{0, 139}, {1, 93}, {2, 65}, {3, 60}}) {
        const int needed =
            heading.horizontalAdvance(lsFTrgItems->headerItem()->text(column)) + kHeadingMargins;
        lsFTrgItems->setColumnWidth(column, std::max(width, needed));
    }
    lsFTrgItems->header()->setStretchLastSection(true);
    connect(lsFTrgItems, &QTreeWidget::itemSelectionChanged, this,
            [this] { UpdateActionStates(); });
    connect(lsFTrgItems, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { columnTitleEdited(item, column); });
    btDelColumn = stripButton(actDelColumn, bottom);
    auto* bottomStrip = new QVBoxLayout;
    bottomStrip->addStretch(1);
    bottomStrip->addWidget(btDelColumn);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(lsFTrgItems, 1);
    bottomLayout->addLayout(bottomStrip);

    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setSizes({470 - 85 - 219, 219});
    return captionedPanel(QStringLiteral("Listas Exportáveis"), splitter, Body());
}

// SetListName must be called before this, since the file name is built from ListName here. The
// query and its fields are kept as raw pointers, so they must live as long as the dialog uses
// them. A null query leaves the field view empty.
void ExcelExportDialog::SetQuery(Query* query) {
    SourceQuery = query;
    lsFSrc->clear();
    if (query != nullptr) {
        for (Field* field : query->Fields()) {
            auto* item = new QListWidgetItem(ImageIcon(352), fieldCaption(field), lsFSrc);
            item->setData(kDataRole, pointer(field));
        }
    }
    Lists.SetFileName(Environment::DataDir() + QStringLiteral("Data/") + ListName +
                      QStringLiteral(".xml"));
    Lists.LoadLists(query);
    // Not reached when LoadLists throws. The flag is then still off, and the destructor does not
    // replace the file with the part of the lists that was read.
    m_loaded = true;
    for (ExcelColumnList* list : Lists) {
        AddListItem(list);
    }
    UpdateActionStates();
}

// Selecting the item would emit a signal that refills the columns view, so signals are blocked and
// lsFTrgClick is called once at the end. setSelected adds to the selection without clearing it:
// after SetQuery all loaded lists are selected, and the first in caption order is active.
void ExcelExportDialog::AddListItem(ExcelColumnList* list) {
    const QSignalBlocker quiet(lsFTrg);
    auto* item = new QListWidgetItem(ImageIcon(221), list->Caption());
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    item->setData(kDataRole, pointer(list));
    lsFTrg->addItem(item);
    item->setSelected(true);
    lsFTrgClick();
}

// QListWidget promises no order for its own selectedItems, so the rows are walked from first to
// last. ActiveList and the order of the exports rest on this.
QList<QListWidgetItem*> ExcelExportDialog::selectedListItems() const {
    QList<QListWidgetItem*> items;
    for (int row = 0; row < lsFTrg->count(); ++row) {
        if (lsFTrg->item(row)->isSelected()) {
            items << lsFTrg->item(row);
        }
    }
    return items;
}

ExcelColumnList* ExcelExportDialog::ActiveList() const {
    const QList<QListWidgetItem*> selected = selectedListItems();
    return selected.isEmpty() ? nullptr : dataOf<ExcelColumnList>(selected.first());
}

// A null item comes from a drop on empty space or from sending fields with no list selected.
ExcelColumnList* ExcelExportDialog::ListOfItem(QListWidgetItem* item) {
    if (item != nullptr) {
        return dataOf<ExcelColumnList>(item);
    }
    auto list = std::make_unique<ExcelColumnList>();
    list->SetId(SourceQuery != nullptr ? SourceQuery->objectName() : QString());
    // The number is the count before the new item is added, so the first list in an empty view is
    // "Lista Excel 0".
    list->SetCaption(QStringLiteral("Lista Excel %1").arg(lsFTrg->count()));
    Lists.AddList(list.get());
    AddListItem(list.get());
    // From here on the list belongs to the dialog through the raw pointer in Lists;
    // actDelListExecute or the destructor deletes it.
    return list.release();
}

// A field already in the list is passed over, so sending the same fields twice adds nothing the
// second time.
void ExcelExportDialog::addField(ExcelColumnList* list, Field* field) {
    if (list->FindByField(field) == nullptr) {
        list->AddField(field);
    }
}

void ExcelExportDialog::AddSelectedFields(ExcelColumnList* list) {
    if (list == nullptr) {
        return;
    }
    // Refreshed also when an unsupported field stops the additions half-way.
    const auto refresh = qScopeGuard([this] { lsFTrgClick(); });
    for (int row = 0; row < lsFSrc->count(); ++row) {
        if (lsFSrc->item(row)->isSelected()) {
            addField(list, dataOf<Field>(lsFSrc->item(row)));
        }
    }
}

// Signals are blocked during the refill because setText on an item already in the tree emits
// itemChanged, which would come back through columnTitleEdited as if the user had typed. The new
// items are unselected, so the action states are worked out again afterwards, with actDelColumn
// going off.
void ExcelExportDialog::lsFTrgClick() {
    {
        const QSignalBlocker quiet(lsFTrgItems);
        lsFTrgItems->clear();
        if (ExcelColumnList* list = ActiveList()) {
            for (ExcelColumn* column : *list) {
                auto* item = new QTreeWidgetItem(lsFTrgItems);
                item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
                item->setData(0, kDataRole, pointer(column));
                item->setText(0, column->Title());
                item->setText(1, column->BoundField() != nullptr
                                     ? fieldCaption(column->BoundField())
                                     : QString());
                item->setText(2, column->DataTypeName());
                item->setTextAlignment(2, Qt::AlignCenter);
                item->setText(3, QString::number(column->Size()));
                item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
                item->setText(4, formatCaption(column->NumberFormat()));
            }
        }
    }
    UpdateActionStates();
}

// Sending needs no selected list, because ListOfItem makes one when there is none. actSendAll
// therefore depends only on the query having fields, and actSend only on selected fields.
void ExcelExportDialog::UpdateActionStates() {
    const bool listSelected = !selectedListItems().isEmpty();
    actExport->setEnabled(listSelected);
    actDelList->setEnabled(listSelected);
    actDelColumn->setEnabled(!lsFTrgItems->selectedItems().isEmpty());
    actSend->setEnabled(!lsFSrc->selectedItems().isEmpty());
    actSendAll->setEnabled(SourceQuery != nullptr && SourceQuery->FieldCount() > 0);
}

// The caption names the sheet: a name the sheet cannot take is refused as typed, with the rule,
// and the list keeps its name.
void ExcelExportDialog::listCaptionEdited(QListWidgetItem* item) {
    ExcelColumnList* list = dataOf<ExcelColumnList>(item);
    if (list == nullptr) {
        return;
    }
    const QString refused = XlsxWriter::SheetNameError(item->text());
    if (refused.isEmpty()) {
        list->SetCaption(item->text());
        return;
    }
    {
        // Putting the old caption back is an item change too and would call this method again.
        const QSignalBlocker quiet(lsFTrg);
        item->setText(list->Caption());
    }
    services->Out.Warn(refused);
}

// The new title goes straight into the column object, where the next refill and the next save find
// it. The other cells show values taken from the field and the format, and changes to them are not
// stored.
void ExcelExportDialog::columnTitleEdited(QTreeWidgetItem* item, int column) {
    if (ExcelColumn* excelColumn = columnOf(item); excelColumn != nullptr && column == 0) {
        excelColumn->SetTitle(item->text(0));
    }
}

// With several lists selected, the fields go to the first one in view order, which is also the one
// whose columns are shown.
void ExcelExportDialog::actSendExecute() {
    const QList<QListWidgetItem*> selected = selectedListItems();
    AddSelectedFields(ListOfItem(selected.isEmpty() ? nullptr : selected.first()));
}

void ExcelExportDialog::actSendAllExecute() {
    const QList<QListWidgetItem*> selected = selectedListItems();
    ExcelColumnList* target = ListOfItem(selected.isEmpty() ? nullptr : selected.first());
    const auto refresh = qScopeGuard([this] { lsFTrgClick(); });
    for (int row = 0; row < lsFSrc->count(); ++row) {
        addField(target, dataOf<Field>(lsFSrc->item(row)));
    }
}

// The backward order is what reorderColumns needs to keep the columns in sequence.
QList<ExcelColumn*> ExcelExportDialog::selectedColumns() const {
    QList<ExcelColumn*> columns;  // last to first
    for (int row = lsFTrgItems->topLevelItemCount() - 1; row >= 0; --row) {
        if (lsFTrgItems->topLevelItem(row)->isSelected()) {
            columns << columnOf(lsFTrgItems->topLevelItem(row));
        }
    }
    return columns;
}

void ExcelExportDialog::actDelColumnExecute() {
    ExcelColumnList* list = ActiveList();
    if (list == nullptr) {
        return;
    }
    // Remove only unlinks the column, as its use in reorderColumns shows, so it is deleted here.
    // The view's items point at deleted columns until lsFTrgClick rebuilds them, and nothing may
    // read them before that.
    for (ExcelColumn* column : selectedColumns()) {
        list->Remove(column);
        delete column;
    }
    lsFTrgClick();
}

void ExcelExportDialog::actDelListExecute() {
    const QList<QListWidgetItem*> selected = selectedListItems();
    if (selected.isEmpty()) {
        return;
    }
    const QString question =
        selected.size() == 1
            ? QStringLiteral("A lista \"%1\" será excluída. Continuar?")
                  .arg(selected.first()->text())
            : QStringLiteral("Serão removidas \"%1\" listas. Continuar?").arg(selected.size());
    if (!services->Out.Confirm(question)) {
        return;
    }
    {
        // Deleting a selected item changes the selection, which would run lsFTrgClick in the
        // middle of the loop. Blocked, the view is refreshed once, after the last deletion.
        const QSignalBlocker quiet(lsFTrg);
        for (QListWidgetItem* item : selected) {
            // The list leaves Lists and loses its item before the pointer's scope ends and deletes
            // it, so neither keeps a dead pointer. The file still holds the list until the dialog
            // is destroyed.
            std::unique_ptr<ExcelColumnList> list(dataOf<ExcelColumnList>(item));
            Lists.RemoveList(list.get());
            delete item;
        }
    }
    lsFTrgClick();
}

// Cancel goes to the exporter at work, while the flag makes the loop in actExportExecute leave out
// the lists still waiting. With no export running only the flag is set.
void ExcelExportDialog::RequestStop() {
    StopRequested = true;
    if (ActiveExport != nullptr) {
        ActiveExport->Cancel();
    }
}

// The progress window repaints only when what it shows changes.
void ExcelExportDialog::actExportExecute() {
    ExcelExport exporter;
    ActiveExport = &exporter;
    // Declared after the exporter, the guard runs before the exporter is destroyed, so
    // ActiveExport never points to a dead object. Resetting StopRequested matters as well: left
    // on, it would end the next export before its first list.
    const auto done = qScopeGuard([this] {
        ActiveExport = nullptr;
        StopRequested = false;
        CloseProgress();
    });
    exporter.SetDataSet(SourceQuery);
    QString shownStep;
    int shownPercent = -1;
    exporter.SetOnProgress([&](ExcelExport*, const QString& step, float fraction) {
        // A fraction of 0.426 becomes 43. A report of 0.428 for the same step also becomes 43 and
        // is dropped, and 0.436 becomes 44 and is shown.
        const int percent = static_cast<int>(std::lround(fraction * 100));
        if (step == shownStep && percent == shownPercent) {
            return;
        }
        shownStep = step;
        shownPercent = percent;
        SetTask(step, fraction);
        SetCancel([this](QObject*) { RequestStop(); });
    });
    exporter.SetOnFinish([&](ExcelExport*) {
        CloseProgress();
        // A fraction from 0 to 1 never rounds to -1, so the next list's first report passes the
        // check above, even with the same step and percentage, and the progress is shown again.
        shownPercent = -1;
    });
    for (QListWidgetItem* item : selectedListItems()) {
        if (StopRequested) {
            break;
        }
        exportList(dataOf<ExcelColumnList>(item));
    }
}

// Works on ActiveExport, so it may be called only while actExportExecute has set it. An empty list
// is skipped without a message. An exception is reported with the list's caption and goes no
// further, so the remaining lists are still exported.
void ExcelExportDialog::exportList(ExcelColumnList* list) {
    if (list == nullptr || list->IsEmpty()) {
        return;
    }
    try {
        ActiveExport->SetColumns(list);
        ActiveExport->GenerateSheet();
        reportWritten();
    } catch (...) {
        services->Out.Error(
            QStringLiteral("Erro ao gerar planilha a planilha \"%1\". Mensagem: \"%2\"")
                .arg(list->Caption(), ErrorGuard::CurrentExceptionMessage()));
    }
}

void ExcelExportDialog::reportWritten() {
    const QString written = ActiveExport->LastFileName();
    // Without a file name there is nothing to report.
    if (written.isEmpty()) {
        return;
    }
    TellWritten(written, ActiveExport->LastFileOpened());
}

void ExcelExportDialog::TellWritten(const QString& written, bool opened) {
    QString text = QStringLiteral("Planilha gravada em %1.").arg(QDir::toNativeSeparators(written));
    if (!opened) {
        text += QStringLiteral("\nNenhum programa de planilhas instalado pôde abri-la.");
    }
    // When Show returns true the folder is opened, and the warning appears only if that fails.
    if (MessageBoxes::Show(
            {QStringLiteral("Informação"), text, BoxIcon::Information, BoxButtons::OkOpenFolder}) &&
        !ExcelExport::OpenFolderOf(written)) {
        services->Out.Warn(QStringLiteral("A pasta %1 não pôde ser aberta.")
                               .arg(QDir::toNativeSeparators(QFileInfo(written).absolutePath())));
    }
}

// A drag's source is the view itself, while the target is the watched viewport or button, hence
// the different forms on the two sides. Fields go onto the lists, or onto the columns if a list is
// active. Columns go onto their own view or its delete button, and lists onto their delete button
// or the enabled export button. Other pairs are refused, also a drag from another program, whose
// source is null.
bool ExcelExportDialog::AcceptsDrop(QObject* source, QObject* target) const {
    if (source == lsFSrc) {
        return target == lsFTrg->viewport() ||
               (target == lsFTrgItems->viewport() && ActiveList() != nullptr);
    }
    if (source == lsFTrgItems) {
        return target == lsFTrgItems->viewport() || target == btDelColumn;
    }
    if (source == lsFTrg) {
        return target == btDelList ||
               (target == ToolBar1->widgetForAction(actExport) && actExport->isEnabled());
    }
    return false;
}

// The check is repeated here because the branches rely on it: the final else means export only
// since AcceptsDrop has refused every other pair.
void ExcelExportDialog::DropOn(QObject* source, QObject* target, const QPoint& position) {
    if (!AcceptsDrop(source, target)) {
        return;
    }
    if (source == lsFSrc && target == lsFTrg->viewport()) {
        AddSelectedFields(ListOfItem(lsFTrg->itemAt(position)));
    } else if (source == lsFSrc) {
        AddSelectedFields(ActiveList());
    } else if (target == lsFTrgItems->viewport()) {
        reorderColumns(position);
    } else if (target == btDelColumn) {
        actDelColumnExecute();
    } else if (target == btDelList) {
        actDelListExecute();
    } else {
        actExportExecute();
    }
}

// The selected columns move, in their order, in front of the column dropped on (to the top when
// dropped on empty space). Dropped on one of themselves, the order stays as it was.
void ExcelExportDialog::reorderColumns(const QPoint& position) {
    ExcelColumnList* list = ActiveList();
    if (list == nullptr) {
        return;
    }
    ExcelColumn* target = columnOf(lsFTrgItems->itemAt(position));
    const QList<ExcelColumn*> moved = selectedColumns();  // last to first
    if (target != nullptr && moved.contains(target)) {
        return;
    }
    // The columns are taken out before the target's index is looked up, because each one removed
    // from in front of the target moves it up.
    for (ExcelColumn* column : moved) {
        list->Remove(column);
    }
    // Each insertion at the same index pushes the previous one down, so going from last to first
    // restores the order. With A B C D E and B, E dropped on D, removal leaves A C D and index 2;
    // inserting E gives A C E D, and inserting B gives A C B E D.
    const int position_ = target != nullptr ? list->IndexOf(target) : 0;
    for (ExcelColumn* column : moved) {
        list->Insert(position_, column);
    }
    lsFTrgClick();
    // The refill made new, unselected items, so the moved columns are found by their pointers and
    // selected again.
    for (int row = 0; row < lsFTrgItems->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lsFTrgItems->topLevelItem(row);
        item->setSelected(moved.contains(columnOf(item)));
    }
}

bool ExcelExportDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning
            // true, for a refused drag too, keeps the view's own drag handling from deciding
            // otherwise.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (AcceptsDrop(drag->source(), watched)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            QObject* source = drop->source();
            const QPoint position = drop->position().toPoint();
            // Copy, so that the dragging view never removes items itself.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Qt does not support exceptions passing through its event delivery, so whatever the
            // action throws has to be stopped here.
            ErrorGuard::Run([&] { DropOn(source, watched, position); });
            return true;
        }
        default:
            break;
    }
    return BaseDialog::eventFilter(watched, event);
}
