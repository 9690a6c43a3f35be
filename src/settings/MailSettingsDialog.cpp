#include "settings/MailSettingsDialog.h"

#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "app/MailSettings.h"
#include "app/ProgramConnections.h"
#include "settings/SettingsButtons.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
constexpr int kCaptionWidth = 116;
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

// Refuses as it is typed a port number beyond the highest, which the plain integer validator
// lets through as a number still being typed.
class PortValidator : public QIntValidator {
public:
    explicit PortValidator(QObject* parent) : QIntValidator(kLowestPort, kHighestPort, parent) {}

    State validate(QString& input, int& position) const override {
        const State state = QIntValidator::validate(input, position);
        bool isNumber = false;
        const int value = input.toInt(&isNumber);
        return state == Intermediate && isNumber && value > top() ? Invalid : state;
    }
};

// Digits, Backspace and Enter pass; any other typed character is dropped.
bool isPortKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter) {
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty()) {
        return true;  // navigation and editing keys type nothing
    }
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}
}  // namespace

MailSettingsDialog::MailSettingsDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("MailConfig"));
    setWindowTitle(QStringLiteral("Configurar E-mail"));
    Label1->setText(QStringLiteral("Envio de email"));
    Label2->setText(QStringLiteral("Configuração do servidor SMTP"));
    SetPicture(223);
    actTest = NewAction(QStringLiteral("actTest"), QStringLiteral("Testar"), 79, QKeySequence(),
                        [this] { actTestExecute(); });
    actOk->setEnabled(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto addRow = [this, form](const QString& caption, const QString& name) {
        auto* edit = new QLineEdit(Body());
        edit->setObjectName(name);
        auto* label = new QLabel(caption, Body());
        label->setMinimumWidth(kCaptionWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    edHost = addRow(QStringLiteral("Nome do host ou IP"), QStringLiteral("edHost"));
    edPort = addRow(QStringLiteral("Porta"), QStringLiteral("edPort"));
    edPort->setText(QStringLiteral("25"));
    edPort->setMaximumWidth(60);
    edPort->setValidator(new PortValidator(edPort));
    edPort->installEventFilter(this);
    edNome = addRow(QStringLiteral("Nome"), QStringLiteral("edNome"));
    edEmail = addRow(QStringLiteral("E-Mail"), QStringLiteral("edEmail"));
    edUser = addRow(QStringLiteral("Usuário"), QStringLiteral("edUser"));
    edPass = addRow(QStringLiteral("Senha"), QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    chkUnencrypted = new QCheckBox(QStringLiteral("Permitir sem criptografia"), Body());
    chkUnencrypted->setObjectName(QStringLiteral("chkUnencrypted"));
    chkUnencrypted->setToolTip(
        QStringLiteral("Envia o usuário e a senha mesmo quando o servidor não oferece conexão "
                       "criptografada (STARTTLS): qualquer um na rede pode lê-los."));
    form->addRow(QString(), chkUnencrypted);

    const SettingsButtons buttons(actTest, actOk, actCancel, Body());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(form);
    layout->addLayout(buttons.Row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // FormCreate
    edHost->setText(connections->SMTP.Host);
    edPort->setText(QString::number(connections->SMTP.Port));
    edUser->setText(connections->SMTP.UserName);
    edPass->setText(connections->SMTP.Password);
    chkUnencrypted->setChecked(connections->SMTP.AllowUnencrypted);
    edEmail->setText(connections->MSG.FromAddress);
    edNome->setText(connections->MSG.FromName);
}

bool MailSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edPort && event->type() == QEvent::KeyPress &&
        !isPortKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return BaseDialog::eventFilter(watched, event);
}

void MailSettingsDialog::ApplyMailFields() {
    connections->SMTP.Host = edHost->text();
    connections->SMTP.Port = DecimalToInt(edPort->text());
    connections->SMTP.UserName = edUser->text();
    connections->SMTP.Password = edPass->text();
    connections->SMTP.AllowUnencrypted = chkUnencrypted->isChecked();
    connections->MSG.FromAddress = edEmail->text();
    connections->MSG.FromName = edNome->text();
}

bool MailSettingsDialog::PortAccepted() {
    bool number = false;
    const int port = edPort->text().toInt(&number);
    if (number && port >= kLowestPort && port <= kHighestPort) {
        return true;
    }
    services->Out.Warn(PortRule());
    edPort->setFocus();
    edPort->selectAll();
    return false;
}

QString MailSettingsDialog::PortRule() {
    return QStringLiteral("A porta deve ser um número de %1 a %2.")
        .arg(kLowestPort)
        .arg(kHighestPort);
}

void MailSettingsDialog::actTestExecute() {
    if (!PortAccepted()) {
        return;
    }
    ApplyMailFields();
    const auto disconnect = qScopeGuard([] { connections->SMTP.Disconnect(); });
    try {
        connections->SMTP.Connect();
    } catch (...) {
        services->Out.Error(
            QStringLiteral("Falha na conexão com o servidor de e-mail %1:%2. Servidor "
                           "retornou o erro:\n\r")
                .arg(connections->SMTP.Host)
                .arg(connections->SMTP.Port) +
            ErrorGuard::CurrentExceptionMessage());
        return;
    }
    services->Out.Inform(QStringLiteral("Conexão realizada!"));
}

void MailSettingsDialog::actOkExecute() {
    if (!PortAccepted()) {
        return;
    }
    ApplyMailFields();
    MailSettings settings;
    settings.Host = edHost->text();
    settings.Port = connections->SMTP.Port;
    settings.UserName = edUser->text();
    settings.Password = edPass->text();
    settings.Email = edEmail->text();
    settings.EmailName = edNome->text();
    settings.AllowUnencrypted = chkUnencrypted->isChecked();
    ConnectionSettingsFile::SaveMail(settings);
    BaseDialog::actOkExecute();
}
