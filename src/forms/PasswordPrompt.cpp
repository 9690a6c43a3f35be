#include "forms/PasswordPrompt.h"

#include "app/ErrorGuard.h"
#include "platform/ActionButton.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace {
// Turns every letter to upper case as it is typed or pasted.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
}  // namespace

PasswordPrompt::PasswordPrompt(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("ILogin"));
    setWindowTitle(QStringLiteral("Autenticação"));
    SetPicture(77);

    GroupBox1 = new QGroupBox(QStringLiteral(" Senha "), Body());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Edit1->setValidator(new UpperCaseValidator(Edit1));
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addWidget(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { Edit1Change(); }); });

    auto* okButton = new ActionButton(actOk, Body());
    okButton->setObjectName(QStringLiteral("btOk"));
    auto* cancelButton = new ActionButton(actCancel, Body());
    cancelButton->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(440, 250);
}

void PasswordPrompt::Edit1Change() {
    actOk->setEnabled(!Edit1->text().trimmed().isEmpty());
}
