/*
 * Shows the client table in a browse window and turns the row the user is on into the program's
 * active client. The constructor loads the query through ClientListData, then adds the activating
 * action and a second handler for the view action. Both ways go through
 * ActiveClient::ActivateCurrent, and the name of the result is read from services->Info. While
 * m_mustActivate is set both also close the list, and FormClose refuses to close it as long as
 * Info has no name.
 */
#include "forms/ClientList.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "browse/AnalysesManager.h"
#include "forms/ActiveClient.h"
#include "forms/ClientListData.h"
#include "platform/DataGrid.h"
#include "platform/Query.h"
#include "platform/StopSignals.h"

#include <QAbstractItemView>
#include <QAction>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

ClientList::ClientList(QWidget* parent) : BrowseWindow(parent) {
    setObjectName(QStringLiteral("CCli"));
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    PageControl1->setTabText(0, QStringLiteral("Clientes"));
    ClientListData::Prepare(*IBrwSrc);

    actActive = NewAction(QStringLiteral("actActive"), QStringLiteral("Ativar"), 26,
                          QKeySequence(Qt::CTRL | Qt::Key_A), [this] { actActiveExecute(); });
    actActive->setToolTip(QStringLiteral(
        "Fixa cliente para filtros automáticos, como ensaios cromatográficos e físico-químicos"));
    actActive->setEnabled(false);
    // "Detalhes" and a double-click on a client: that client becomes the active one and its
    // analyses open.
    actView->setToolTip(
        QStringLiteral("Ativa o cliente posicionado e abre o gerenciador das suas "
                       "análises"));
    connect(actView, &QAction::triggered, this,
            [this] { ErrorGuard::Run([this] { actViewExecute(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (actView->isEnabled()) {
            actView->trigger();
        }
    });
    ToolBar1->addSeparator();
    ToolBar1->addAction(actActive);
    if (QWidget* button = ToolBar1->widgetForAction(actActive)) {
        button->setMinimumSize(52, 44);
    }
}

void ClientList::RefreshActionStates() {
    BrowseWindow::RefreshActionStates();
    // One record leaves the action disabled, two enable it. While the query is closed the action
    // keeps its last state, which is disabled from the constructor on.
    if (BrowseSource() != nullptr && BrowseSource()->Active()) {
        actActive->setEnabled(BrowseSource()->RecordCount() > 1);
    }
}

void ClientList::actActiveExecute() {
    // Must come before close(): FormClose looks at Info.Name() and would keep the list open.
    ActiveClient::ActivateCurrent(*IBrwSrc);
    if (m_mustActivate) {
        close();
        return;
    }
    InformBracketed(QStringLiteral("Cliente \"%1\" ativado.").arg(services->Info.Name()));
}

void ClientList::actViewExecute() {
    ActiveClient::ActivateCurrent(*IBrwSrc);
    // Closing does not end the method: the manager opens in the mandatory case too, with the
    // client just activated.
    if (m_mustActivate) {
        close();
    }
    auto* manager = new AnalysesManager;
    manager->ShowModal();
}

void ClientList::FormClose(CloseAction& action) {
    // A stop signal ends the program without a client, as closing the main window would.
    if (m_mustActivate && services->Info.Name().isEmpty() && StopSignals::Received() == 0) {
        // None vetoes the close, and the return keeps the base class from carrying it out.
        action = CloseAction::None;
        WarnBox(QStringLiteral("É obrigatório ativar um cliente antes de prosseguir!"));
        return;
    }
    BrowseWindow::FormClose(action);
}
