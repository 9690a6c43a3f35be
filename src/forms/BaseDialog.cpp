/*
 * Lays out the frame shared by the dialogs: a white header with picture, title and description, a
 * sunken line, and an empty body below. The texts set here are placeholders that derived dialogs
 * replace through Label1 and Label2. Both SetPicture overloads end in Image1, the numbered one
 * after looking up the icon through BaseWindow.
 */
#include "forms/BaseDialog.h"

#include "platform/Fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BaseDialog::BaseDialog(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("IWizard"));
    setWindowTitle(QStringLiteral("Assistente"));
    QFont baseFont = font();
    // Only the family changes; the copied font keeps the size BaseWindow chose.
    Fonts::SetFamily(baseFont, QStringLiteral("Tahoma"));
    setFont(baseFont);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(85);
    Panel1->setFrameShape(QFrame::NoFrame);
    // A child widget fills its background from its palette only with this on; otherwise the white
    // set below would not show.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The width is reserved even without a picture, so the title does not shift. A 48-pixel icon
    // leaves (64 - 48) / 2 = 8 pixels on each side.
    Image1->setFixedWidth(64);
    Image1->setAlignment(Qt::AlignCenter);

    pnTitleText = new QWidget(Panel1);
    pnTitleText->setObjectName(QStringLiteral("pnTitleText"));
    Label1 = new QLabel(QStringLiteral("Título do Assistente"), pnTitleText);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Fonts::Design(QStringLiteral("Tahoma"), 17, true));
    Label2 =
        new QLabel(QStringLiteral("Breve descrição sobre o objetivo do assistente"), pnTitleText);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(Fonts::Design(QStringLiteral("Tahoma"), 15, false));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette grey = Label2->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    Label2->setPalette(grey);

    auto* titleLayout = new QVBoxLayout(pnTitleText);
    titleLayout->setContentsMargins(4, 8, 8, 4);
    titleLayout->setSpacing(4);
    titleLayout->addWidget(Label1);
    titleLayout->addWidget(Label2, 1);

    auto* headerLayout = new QHBoxLayout(Panel1);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(Image1);
    headerLayout->addWidget(pnTitleText, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnBody"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(line);
    // Header and line keep their heights; the stretch of 1 gives the body all extra height.
    layout->addWidget(m_body, 1);
}

void BaseDialog::SetPicture(int imageNumber) {
    // A negative number yields a null pixmap, which clears a picture set earlier.
    SetPicture(imageNumber < 0 ? QPixmap() : ImageIcon(imageNumber).pixmap(48, 48));
}

void BaseDialog::SetPicture(const QPixmap& picture) {
    Image1->setPixmap(picture);
}
