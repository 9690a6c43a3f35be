#include "browse/FleetWindow.h"

#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetModel.h"
#include "browse/FleetTrendDelegate.h"
#include "export/ExcelExport.h"
#include "platform/ActionButton.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/ReportPreview.h"
#include "reports/FleetReport.h"
#include "results/CollectionPolicy.h"
#include "results/Criticality.h"
#include "results/FleetColumns.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTileCount = 5;
constexpr int kOverdueTile = 4;

int filterOfTile(int tile) {
    return tile == kOverdueTile ? FleetModel::OverdueRows : tile + 1;
}
}  // namespace

FleetWindow::FleetWindow(QWidget* parent) : BaseWindow(parent), m_model(new FleetModel(this)) {
    setObjectName(QStringLiteral("Frota"));
    setWindowTitle(QStringLiteral("Situação da Frota"));
    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTiles());
    layout->addWidget(buildSearch());
    buildGrid();
    layout->addWidget(Grid, 1);
    layout->addWidget(buildButtons());
    LoadList(Clock::Today());
    fitToColumns();
}

// Wide enough for every column when the screen allows it.
void FleetWindow::fitToColumns() {
    int columns = 0;
    for (int column = 0; column < FleetColumns::Count; ++column) {
        columns += Grid->columnWidth(column);
    }
    const int wanted = columns + Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
    const QScreen* target = screen();
    const QRect available =
        target != nullptr ? target->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::clamp(wanted, 900, available.width() - 40), std::min(680, available.height() - 60));
}

void FleetWindow::createActions() {
    actCancel->setText(QStringLiteral("Fechar"));
    actAnalyses = NewAction(QStringLiteral("actAnalyses"), QStringLiteral("Análises..."), 94,
                            QKeySequence(), [this] { actAnalysesExecute(); });
    actExcel = NewAction(QStringLiteral("actExcel"), QStringLiteral("MS-Excel"), 221,
                         QKeySequence(), [this] { actExcelExecute(); });
    actPrint = NewAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir..."), 18,
                         QKeySequence(Qt::CTRL | Qt::Key_P), [this] { actPrintExecute(); });
    actHelp =
        NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 21,
                  QKeySequence(Qt::Key_F1), [] { Help::ShowSection(QStringLiteral("frota")); });
}

QWidget* FleetWindow::buildTiles() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (int tile = 0; tile < kTileCount; ++tile) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("tile%1").arg(tile));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(54);
        const QColor stripe = tile == kOverdueTile ? QColor(Qt::red) : Criticality::Color(tile + 1);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid #b4b4b4; border-left: 8px solid %1; "
                           "background: #edf2fa; font-size: 11pt; padding: 4px; text-align: left; }"
                           "QToolButton:checked { background: #c8d7f0; border-color: #5078b4; "
                           "border-left: 8px solid %1; }")
                .arg(stripe.name()));
        connect(button, &QToolButton::clicked, this,
                [this, tile] { TileClicked(filterOfTile(tile)); });
        row->addWidget(button);
        Tiles << button;
    }
    return panel;
}

QWidget* FleetWindow::buildSearch() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Procurar por série ou série do cliente:"), panel);
    edSearch = new QLineEdit(panel);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setMaximumWidth(260);
    label->setBuddy(edSearch);
    connect(edSearch, &QLineEdit::textChanged, this, &FleetWindow::searchChanged);
    lblStatus = new QLabel(panel);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    row->addWidget(label);
    row->addWidget(edSearch);
    row->addStretch(1);
    row->addWidget(lblStatus);
    return panel;
}

void FleetWindow::buildGrid() {
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->horizontalHeader()->setHighlightSections(false);
    Grid->setItemDelegateForColumn(FleetColumns::Trend, new FleetTrendDelegate(Grid));
    connect(Grid, &QTableView::doubleClicked, this, [this] { actAnalyses->trigger(); });
}

QWidget* FleetWindow::buildButtons() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : {actAnalyses, actExcel, actPrint}) {
        row->addWidget(new ActionButton(action, panel));
    }
    row->addStretch(1);
    row->addWidget(new ActionButton(actHelp, panel));
    row->addWidget(new ActionButton(actCancel, panel));
    return panel;
}

void FleetWindow::LoadList(const QDate& day) {
    m_day = day;
    const int client = services->Info.Code();
    m_client = services->Info.Name();
    m_model->SetRows(FleetList::Load(client, day, CollectionPolicy::Load()),
                     FleetList::TagCaption(client));
    Grid->resizeColumnsToContents();
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28;
    for (int column = 0; column < FleetColumns::Count; ++column) {
        Grid->setColumnWidth(column, std::min(Grid->columnWidth(column), widest));
    }
    Grid->setColumnWidth(FleetColumns::Trend, 90);
    refreshTiles();
    showStatus();
    if (m_model->rowCount() > 0) {
        Grid->selectRow(0);
    }
}

void FleetWindow::FormShow() {
    BaseWindow::FormShow();
    Grid->setFocus(Qt::OtherFocusReason);
}

void FleetWindow::refreshTiles() {
    for (int tile = 0; tile < kTileCount; ++tile) {
        const bool overdue = tile == kOverdueTile;
        const QString name =
            overdue ? QStringLiteral("Coletas atrasadas") : FleetCondition::Name(tile + 1);
        const int count = overdue ? m_model->OverdueCount() : m_model->Count(tile + 1);
        Tiles[tile]->setText(QStringLiteral("%1\n%2").arg(name).arg(count));
        Tiles[tile]->setToolTip(
            QStringLiteral("Mostrar só estes equipamentos (clique de novo para ver todos)"));
        Tiles[tile]->setChecked(m_model->Filter() == filterOfTile(tile));
    }
}

void FleetWindow::showStatus() {
    lblStatus->setText(QStringLiteral("%1 de %2 equipamento(s) — situação em %3")
                           .arg(m_model->rowCount())
                           .arg(m_model->AllRowsList().size())
                           .arg(FleetColumns::DateText(m_day)));
}

void FleetWindow::TileClicked(int filter) {
    m_model->SetFilter(m_model->Filter() == filter ? FleetModel::AllRows : filter);
    refreshTiles();
    showStatus();
    if (m_model->rowCount() > 0) {
        Grid->selectRow(0);
    }
}

void FleetWindow::searchChanged(const QString& text) {
    const int row = m_model->FindPrefix(text.trimmed());
    if (row >= 0) {
        Grid->selectRow(row);
        Grid->scrollTo(m_model->index(row, 0));
    }
}

QString FleetWindow::currentSerial() const {
    const QModelIndex current = Grid->currentIndex();
    return current.isValid() ? m_model->RowAt(current.row()).Serial : QString();
}

void FleetWindow::actAnalysesExecute() {
    const QString serial = currentSerial();
    if (serial.isEmpty()) {
        return;
    }
    auto* manager = new AnalysesManager;
    manager->ShowSerial(serial);
    manager->ShowModal();
}

void FleetWindow::actExcelExecute() {
    const QString fileName = ExcelExport::NewFileName(
        ExcelExport::ExportFolder(), QStringLiteral("Situação da Frota"), Clock::Now());
    FleetFile::WriteXlsx(m_model->ShownRows(), fileName,
                         FleetList::TagCaption(services->Info.Code()));
    if (!ExcelExport::OpenWithDesktop(fileName)) {
        MessageBoxes::Show({QStringLiteral("Informação"),
                            QStringLiteral("Planilha gravada em %1.").arg(fileName),
                            BoxIcon::Information});
    }
}

void FleetWindow::actPrintExecute() {
    FleetReport report(m_model->ShownRows(), m_client, m_day,
                       FleetList::TagCaption(services->Info.Code()));
    ReportPreview::Show(report.Prepare(), this);
}
