#include "settings/ConnectionErrorDialog.h"

#include "app/ProgramConnections.h"
#include "platform/ActionButton.h"
#include "platform/DatabaseConnection.h"
#include "platform/Fonts.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QFrame* horizontalLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* textLine(const QString& text, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}
}  // namespace

ConnectionErrorDialog::ConnectionErrorDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("ConnError"));
    setWindowTitle(QStringLiteral("Falha de Conexão"));
    QFont base = font();
    base.setPixelSize(12);
    setFont(base);
    Label1->setText(QStringLiteral("Erro de conexão"));
    Label2->setText(QStringLiteral("Servidor Quenara inacessível."));
    SetPicture(88);
    actOk->setEnabled(true);

    lbAddress = textLine(QString(), Body(), Qt::AlignHCenter);
    lbAddress->setObjectName(QStringLiteral("lbAddress"));
    lbAddress->setFont(Fonts::Design(QStringLiteral("Arial"), 11, true));
    auto* contact =
        textLine(QStringLiteral("Contate o administrador da rede informando os dados em negrito."),
                 Body(), Qt::AlignHCenter);
    contact->setObjectName(QStringLiteral("lbContact"));
    contact->setFont(Fonts::Design(QStringLiteral("Arial"), 11, false));
    contact->setWordWrap(true);
    QPalette red = contact->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    contact->setPalette(red);

    btOk = new ActionButton(actOk, Body());
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(textLine(QStringLiteral("Este aplicativo precisa acessar o endereço:"),
                               Body(), Qt::AlignHCenter));
    layout->addWidget(lbAddress);
    layout->addWidget(
        textLine(QStringLiteral("Certifique-se de que os itens abaixo estão ok:"), Body()));
    layout->addWidget(horizontalLine(Body()));
    for (const char* item : {"- O cabo de rede está conectado ao computador;",
                             "- O acesso à internet está disponível;",
                             "- O endereço e porta listados em negrito estão liberados no "
                             "firewall da máquina;",
                             "- O endereço e porta listados em negrito estão liberados no "
                             "firewall corporativo;"}) {
        layout->addWidget(textLine(QString::fromUtf8(item), Body()));
    }
    layout->addWidget(horizontalLine(Body()));
    layout->addWidget(contact);
    layout->addWidget(horizontalLine(Body()));
    layout->addWidget(btOk, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString ConnectionErrorDialog::AddressLine(const QString& host, int port) {
    return QStringLiteral("IP: ") + host + QStringLiteral(" Porta: ") + QString::number(port);
}

void ConnectionErrorDialog::FormShow() {
    BaseDialog::FormShow();
    lbAddress->setText(AddressLine(connections->myConn->HostName(), connections->myConn->Port()));
}

void ConnectionErrorDialog::actOkExecute() {
    BaseDialog::actOkExecute();
    close();
}
