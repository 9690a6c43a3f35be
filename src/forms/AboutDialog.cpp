/*
 * Builds a white, fixed-size box with a drawn logo on the left and product name, support contacts
 * and an Ok button on the right. The constructor sets up everything except the build number, which
 * is added to Label5 when the window first becomes active. Closing, key handling and centring come
 * from BaseWindow.
 */
#include "forms/AboutDialog.h"

#include "app/Environment.h"
#include "app/Helpers.h"
#include "platform/ActionButton.h"
#include "platform/Fonts.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QFrame* line(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The maker's logo: a drawn mark, so that the box needs no picture file.
QPixmap makerLogo() {
    // The disc spans 10 to 110 on the 120-pixel square, leaving a margin of 10. The inner circle
    // starts at 38 and is 44 wide, so its centre is 38 + 22 = 60, the same as the disc's.
    QPixmap pixmap(120, 120);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 90, 160));
    painter.drawEllipse(QRectF(10, 10, 100, 100));
    painter.setBrush(QColor(255, 190, 0));
    painter.drawEllipse(QRectF(38, 38, 44, 44));
    // The circles were drawn without an outline, but text is drawn with the pen, so one has to be
    // set again before the letter.
    painter.setPen(Qt::white);
    painter.setFont(Fonts::Design(QStringLiteral("Arial"), 40, true));
    painter.drawText(QRectF(10, 10, 100, 100), Qt::AlignCenter, QStringLiteral("Q"));
    return pixmap;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Sobre"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // BaseWindow creates actOk disabled; without this the Ok button and Ctrl+Enter would do
    // nothing.
    actOk->setEnabled(true);

    auto* producedBy = new QLabel(QStringLiteral("Produzido por:"), this);
    producedBy->setFont(Fonts::Design(QStringLiteral("Arial"), 11));
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(makerLogo());
    auto* left = new QVBoxLayout;
    left->addWidget(producedBy);
    left->addWidget(logo);
    left->addStretch(1);

    auto* product = new QLabel(QStringLiteral("Quenara Telvix"), this);
    product->setObjectName(QStringLiteral("Label1"));
    product->setFont(Fonts::Design(QStringLiteral("Arial"), 32, true));
    Label5 = new QLabel(QStringLiteral("Leitor de ensaios"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(Fonts::Design(QStringLiteral("Arial"), 16));
    auto* support = new QLabel(QStringLiteral("Suporte"), this);
    support->setFont(Fonts::Design(QStringLiteral("Arial"), 16, true));
    auto* right = new QVBoxLayout;
    right->addWidget(product);
    right->addWidget(line(this));
    right->addWidget(Label5);
    right->addSpacing(12);
    right->addWidget(support);
    right->addWidget(line(this));
    for (const QString& contact :
         {QStringLiteral("www.quenara.com.br"), QStringLiteral("suporte@quenara.com.br"),
          QStringLiteral("(11) 4000-0000")}) {
        auto* label = new QLabel(contact, this);
        label->setFont(Fonts::Design(QStringLiteral("Arial"), 16));
        // Lets the user select a contact with the mouse and copy it.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        right->addWidget(label);
    }
    right->addStretch(1);
    auto* okButton = new ActionButton(actOk, this);
    okButton->setObjectName(QStringLiteral("btOk"));
    // BaseWindow passes a plain Enter on to QDialog only when a visible default button exists, so
    // this makes Enter press Ok.
    okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    // The window follows the layout's size hint, so it widens by itself when FormActivate
    // lengthens Label5. BaseWindow also sees a fixed size and drops the maximise button.
    layout->setSizeConstraint(QLayout::SetFixedSize);  // fixed dialog border
}

void AboutDialog::FormActivate() {
    // Activation happens again whenever the user returns to the window; without the flag each
    // return would append another "(Build ...)" to the text already there.
    if (m_buildShown) {
        return;
    }
    m_buildShown = true;
    Label5->setText(Label5->text() + QStringLiteral(" (Build ") +
                    FileVersionText(Environment::ProgramFilePath()) + QStringLiteral(")"));
}

void AboutDialog::changeEvent(QEvent* event) {
    BaseWindow::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses activation; only the
    // gain counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}
