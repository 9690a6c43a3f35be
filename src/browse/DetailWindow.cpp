/*
 * Builds the common frame of the detail windows, a tool bar above a single tab page, and supplies
 * the pieces derived windows fill it with. NewGroup appends a titled box to the page, the New
 * functions create labels and data-bound boxes inside it, and the Place functions arrange them in
 * a grid. The Add...Group functions combine these into complete groups. Groups appear from top to
 * bottom in the order they are added, so the order of calls is the layout.
 */
#include "browse/DetailWindow.h"

#include "platform/FieldEdit.h"
#include "platform/FieldMemo.h"
#include "platform/Help.h"
#include "platform/Query.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

DetailWindow::DetailWindow(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("IBrowseDet"));
    setWindowTitle(QStringLiteral("Detalhamento"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // The caption is set before AddToolButton, which copies it into the button's text.
    actOk->setText(QStringLiteral("Fechar"));
    actOk->setEnabled(true);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setMovable(false);
    // ToolBar1 has to exist by now, because AddToolButton adds to it directly.
    AddToolButton(actOk);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab hands the page over to the tab widget, which then owns it.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QString());
    m_pageLayout = new QVBoxLayout(TabSheet1);
    m_pageLayout->setContentsMargins(8, 8, 8, 8);
    m_pageLayout->setSpacing(8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    layout->addWidget(ToolBar1);
    layout->addWidget(PageControl1, 1);
    // A fixed dialog border: the window takes the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Makes sure the close action is visible each time the window becomes active, then lets the base
// class handle the event as usual.
bool DetailWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return BaseWindow::event(event);
}

void DetailWindow::FormActivate() {
    actOk->setVisible(true);
}

void DetailWindow::AddToolButton(QAction* action) {
    // The button shows the whole caption, "..." included.
    action->setIconText(action->text());
    // The button exists only after the action is added, so size and name are set afterwards. The
    // name is "tb" plus the action's own object name, which must therefore be set before this
    // call.
    ToolBar1->addAction(action);
    if (QWidget* button = ToolBar1->widgetForAction(action)) {
        button->setMinimumSize(69, 30);
        button->setObjectName(QStringLiteral("tb") + action->objectName());
    }
}

// The lambda copies `context` because it runs when the action is triggered, long after this call
// has returned.
QAction* DetailWindow::NewHelpAction(int context, const QKeySequence& shortcut) {
    return NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 21, shortcut,
                     [context] { Help::ShowContext(context); });
}

QList<FieldEdit*> DetailWindow::Edits() const {
    // The search goes down through the groups and follows the order in which children were
    // created, so a new group builder should create its boxes in reading order. Memos are not
    // included unless they derive from FieldEdit.
    return TabSheet1->findChildren<FieldEdit*>();
}

QGroupBox* DetailWindow::NewGroup(const QString& caption) {
    auto* group = new QGroupBox(caption, TabSheet1);
    m_pageLayout->addWidget(group);
    return group;
}

// A null data set gives an unbound box. The object name is "ed" plus the field, such as
// edAAA_SERIE.
FieldEdit* DetailWindow::NewEdit(QWidget* parent, Query* dataSet, const QString& field,
                                 int characters) {
    auto* edit = new FieldEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + field);
    // Room for the given number of average characters plus 12 pixels: at 7 pixels each, 10
    // characters need 82. It is a minimum, so the grid may still widen the box.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * characters + 12);
    if (dataSet != nullptr) {
        edit->SetDataField(dataSet, field);
    }
    return edit;
}

FieldMemo* DetailWindow::NewMemo(QWidget* parent, Query* dataSet, const QString& field) {
    auto* memo = new FieldMemo(parent);
    memo->setObjectName(QStringLiteral("mm") + field);
    // Four text lines plus 12 pixels, so lines of 16 pixels give a height of 76.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
    if (dataSet != nullptr) {
        memo->SetDataField(dataSet, field);
    }
    return memo;
}

QLabel* DetailWindow::NewLabel(QWidget* parent, const QString& caption, const QString& name) {
    auto* label = new QLabel(caption, parent);
    // Without a name the label keeps an empty object name.
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

void DetailWindow::PlaceAbove(QGridLayout* grid, int column, QLabel* label, QWidget* box) {
    // The buddy lets a mnemonic in the label's text move the focus to the box.
    label->setBuddy(box);
    grid->addWidget(label, 0, column);
    grid->addWidget(box, 1, column);
}

void DetailWindow::PlaceBeside(QGridLayout* grid, int row, int pair, QLabel* label, QWidget* box) {
    label->setBuddy(box);
    // Each pair takes two grid columns: pair 0 uses columns 0 and 1, pair 1 uses 2 and 3.
    grid->addWidget(label, row, pair * 2);
    grid->addWidget(box, row, pair * 2 + 1);
}

FieldMemo* DetailWindow::AddMemoGroup(const QString& caption, Query* dataSet,
                                      const QString& field) {
    QGroupBox* group = NewGroup(caption);
    FieldMemo* memo = NewMemo(group, dataSet, field);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(memo);
    return memo;
}

// `fields`, `widths` and the loop's count of 5 go together, so a new box means changing all three.
void DetailWindow::AddEquipmentGroup(Query* equipment) {
    QGroupBox* group = NewGroup(QStringLiteral(" Equipamento "));
    auto* grid = new QGridLayout(group);
    const LabelledField fields[] = {{"Número de Série", "AAA_SERIE"},
                                    {"Série Cliente", "AAA_TAG"},
                                    {"Fabricante", "AAA_FABRICANTE"},
                                    {"Fabricação", "AAA_FABRICACAO"},
                                    {"Substação", "AAA_SUBEST"}};
    const int widths[] = {16, 16, 16, 8, 22};
    for (int i = 0; i < 5; ++i) {
        // Labels contain accents and are read as UTF-8; the field names are plain ASCII.
        PlaceAbove(grid, i, NewLabel(group, QString::fromUtf8(fields[i].label)),
                   NewEdit(group, equipment, QString::fromLatin1(fields[i].field), widths[i]));
    }
}

// The prefix applies to the report, test date and issue date, so "AAN" gives AAN_RELATORIO. The
// AAC_ fields are fixed, and `results` has to supply both sets.
void DetailWindow::AddTestGroup(Query* results, const QString& prefix) {
    QGroupBox* group = NewGroup(QStringLiteral(" Ensaio "));
    auto* grid = new QGridLayout(group);
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("Amostra"), QStringLiteral("AAC_AMOSTRA")},
        {QStringLiteral("Relatório"), prefix + QStringLiteral("_RELATORIO")},
        {QStringLiteral("Entrada"), QStringLiteral("AAC_DATA")},
        {QStringLiteral("Amostragem"), QStringLiteral("AAC_AMOSTRAGEM")},
        {QStringLiteral("Ensaio"), prefix + QStringLiteral("_DTENSAIO")},
        {QStringLiteral("Emissão"), prefix + QStringLiteral("_DATA")}};
    for (int i = 0; i < fields.size(); ++i) {
        PlaceAbove(grid, i, NewLabel(group, fields[i].first),
                   NewEdit(group, results, fields[i].second, i == 1 ? 16 : 10));
    }
}

void DetailWindow::AddValuesGroup(Query* results, std::initializer_list<LabelledField> left,
                                  std::initializer_list<LabelledField> right) {
    QGroupBox* group = NewGroup(QStringLiteral(" Valores Obtidos "));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    int pair = 0;
    // The two lists may differ in length, as the row starts again at 0 for each. Copying them here
    // does not copy their items, which live in the caller's call expression; nothing may keep them
    // after this function returns.
    for (const auto& column : {left, right}) {
        int row = 0;
        for (const LabelledField& item : column) {
            PlaceBeside(grid, row++, pair, NewLabel(group, QString::fromUtf8(item.label)),
                        NewEdit(group, results, QString::fromLatin1(item.field), 10));
        }
        ++pair;
    }
    // Columns 1 and 3 hold the boxes, so they share the extra width and the labels stay narrow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}
