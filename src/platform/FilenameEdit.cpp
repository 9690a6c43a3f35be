/*
 * Keeps a browse button inside the right end of a masked edit and copies the file picked in the
 * dialog into the text. The button is placed on construction and again on each resize, and the
 * text margin moves with it.
 */
#include "platform/FilenameEdit.h"

#include "platform/FileDialog.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

FilenameEdit::FilenameEdit(QWidget* parent) : MaskEdit(parent), m_button(new QToolButton(this)) {
    m_button->setObjectName(QStringLiteral("btBrowse"));
    m_button->setCursor(Qt::ArrowCursor);
    // Without focus of its own, the button leaves the keyboard in the edit when clicked and is no
    // extra tab stop.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_button->setToolTip(QStringLiteral("Procurar arquivo"));
    connect(m_button, &QToolButton::clicked, this, &FilenameEdit::Browse);
    placeButton();
}

bool FilenameEdit::ButtonFlat() const {
    return m_button->autoRaise();
}

void FilenameEdit::SetButtonFlat(bool flat) {
    m_button->setAutoRaise(flat);
}

void FilenameEdit::Browse() {
    const QString start = text().isEmpty() ? QString() : QFileInfo(text()).absolutePath();
    const QString chosen = FileDialog::OpenFileName(
        this, m_dialogTitle.isEmpty() ? QStringLiteral("Abrir") : m_dialogTitle, start, m_filter);
    // An empty answer means the dialog was cancelled, so the old text stays.
    if (!chosen.isEmpty()) {
        setText(QDir::toNativeSeparators(chosen));
    }
}

void FilenameEdit::resizeEvent(QResizeEvent* event) {
    MaskEdit::resizeEvent(event);
    placeButton();
}

void FilenameEdit::changeEvent(QEvent* event) {
    MaskEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_button->setEnabled(isEnabled());
    }
}

void FilenameEdit::placeButton() {
    // At height 24 the side is 20 and the right margin 22, which keeps the text clear of the
    // button; 16 is the smallest side.
    const int side = qMax(16, height() - 4);
    m_button->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}
