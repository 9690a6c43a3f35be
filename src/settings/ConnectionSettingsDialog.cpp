#include "settings/ConnectionSettingsDialog.h"

#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "app/ProgramConnections.h"
#include "app/RemoteSettings.h"
#include "platform/DatabaseConnection.h"
#include "settings/SettingsButtons.h"

#include <QPushButton>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
constexpr char kProtocol[] = "postgresql-9";

QLineEdit* labelledEdit(const QString& caption, const QString& name, QWidget* parent,
                        QGridLayout* grid, int row, int column) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    grid->addWidget(label, row * 2, column);
    grid->addWidget(edit, row * 2 + 1, column);
    return edit;
}
}  // namespace

ConnectionSettingsDialog::ConnectionSettingsDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("ConnConfig"));
    setWindowTitle(QStringLiteral("Configuração"));
    Label1->setText(QStringLiteral("Parâmetro de Conexão"));
    Label2->setText(QStringLiteral("Configuração de conexão com os servidores"));
    SetPicture(88);

    actConn = NewAction(QStringLiteral("actConn"), QStringLiteral("Testar Conexão"), 79,
                        QKeySequence(), [this] { actConnExecute(); });
    actOk->setEnabled(false);

    auto* grid = new QGridLayout;
    leConn = new QLineEdit(Body());
    leConn->setObjectName(QStringLiteral("leConn"));
    auto* connLabel = new QLabel(QStringLiteral("Nome ou IP do servidor"), Body());
    connLabel->setBuddy(leConn);
    grid->addWidget(connLabel, 0, 0, 1, 2);
    grid->addWidget(leConn, 1, 0, 1, 2);
    leUser = labelledEdit(QStringLiteral("Usuário"), QStringLiteral("leUser"), Body(), grid, 1, 0);
    lePass = labelledEdit(QStringLiteral("Senha"), QStringLiteral("lePass"), Body(), grid, 1, 1);
    lePass->setEchoMode(QLineEdit::Password);

    const SettingsButtons buttons(actConn, actOk, actCancel, Body());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons.Row);
    setTabOrder(leUser, lePass);
    setTabOrder(lePass, buttons.Test);
    setTabOrder(buttons.Test, buttons.Ok);
    setTabOrder(buttons.Ok, buttons.Cancel);
    setTabOrder(buttons.Cancel, leConn);
    resize(420, 250);

    // FormCreate
    SavedHost = connections->myConn->HostName();
    SavedPort = connections->myConn->Port();
    leConn->setText(SavedHost + QLatin1Char(':') + QString::number(SavedPort));
    for (QLineEdit* edit : {leConn, leUser, lePass}) {
        connect(edit, &QLineEdit::textChanged, this,
                [this] { ErrorGuard::Run([this] { leConnChange(); }); });
    }
    leConnChange();
}

void ConnectionSettingsDialog::leConnChange() {
    actConn->setEnabled(!leConn->text().trimmed().isEmpty());
    actOk->setEnabled(false);
}

void ConnectionSettingsDialog::applyServerText() {
    QString text = leConn->text();
    if (!text.contains(QLatin1Char(':'))) {
        text += QStringLiteral(":5432");
    }
    const int p = text.indexOf(QLatin1Char(':')) + 1;
    DatabaseConnection* conn = connections->myConn;
    conn->SetProtocol(QLatin1String(kProtocol));
    conn->SetHostName(CopyHead(text, p - 1));
    conn->SetPort(DecimalToInt(CopyTail(text, text.size() - p)));
    if (!leUser->text().isEmpty()) {
        conn->SetUser(leUser->text());
    }
    if (!lePass->text().isEmpty()) {
        conn->SetPassword(lePass->text());
    }
}

void ConnectionSettingsDialog::actConnExecute() {
    actCancel->setEnabled(false);
    actConn->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        connections->myConn->Disconnect();
        actCancel->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    applyServerText();
    try {
        connections->myConn->Disconnect();
        connections->myConn->Connect();
        actOk->setEnabled(true);
    } catch (...) {
        services->Out.Error(QStringLiteral("Conexão inválida."));
    }
}

void ConnectionSettingsDialog::actOkExecute() {
    RemoteSettings settings;
    settings.HostName = connections->myConn->HostName();
    settings.Port = connections->myConn->Port();
    settings.UserName = leUser->text();
    settings.Password = lePass->text();
    try {
        ConnectionSettingsFile::SaveRemote(settings);
    } catch (...) {
        services->Out.Warn(ErrorGuard::CurrentExceptionMessage());
    }
    close();
}

void ConnectionSettingsDialog::actCancelExecute() {
    connections->myConn->SetHostName(SavedHost);
    connections->myConn->SetPort(SavedPort);
    BaseDialog::actCancelExecute();
}
