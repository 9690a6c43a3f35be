/*
 * Shows the help file in a text browser with back, forward and contents buttons. Show records the
 * contents address, loads the topic and brings the window to the front. Each change of source,
 * whether from Show, a link or the history buttons, comes back through the browser's signal, which
 * sets the window title from the topic's heading.
 */
#include "platform/HelpWindow.h"

#include "platform/ScreenFit.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window deletes itself after closing, and QPointer turns null once it is destroyed, so the
// slot does not keep a dangling address.
QPointer<HelpWindow>& instanceSlot() {
    static QPointer<HelpWindow> window;
    return window;
}

QToolButton* newButton(QWidget* parent, const QString& name, const QString& text,
                       QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}
}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ajuda"));

    btBack =
        newButton(this, QStringLiteral("btBack"), QStringLiteral("Voltar"), QStyle::SP_ArrowBack);
    btForward = newButton(this, QStringLiteral("btForward"), QStringLiteral("Avançar"),
                          QStyle::SP_ArrowForward);
    btContents = newButton(this, QStringLiteral("btContents"), QStringLiteral("Conteúdo"),
                           QStyle::SP_DirHomeIcon);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Links to other programs' content (the web) go to the desktop, help topics stay here.
    Browser->setOpenExternalLinks(true);

    // There is no history yet; from here on the browser's own signals switch these two buttons.
    btBack->setEnabled(false);
    btForward->setEnabled(false);
    connect(btBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(btForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    // Reads m_contents at the time of the click, so the button follows the address of the latest
    // Show.
    connect(btContents, &QToolButton::clicked, this, [this] { showTopic(m_contents); });
    connect(Browser, &QTextBrowser::backwardAvailable, btBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, btForward, &QToolButton::setEnabled);
    // The browser gives only the address here, so the HTML is read again from disk to find the
    // heading. A file that cannot be read leaves the text empty, and the title falls back to
    // "Conteúdo".
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        QFile file(url.toLocalFile());
        const QString html =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        setWindowTitle(TitleOf(html, url.fragment()));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btBack);
    buttons->addWidget(btForward);
    buttons->addWidget(btContents);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);
    resize(760, 640);
}

// The heading at or after the section's anchor (a context's anchor sits just before its topic).
QString HelpWindow::TitleOf(const QString& html, const QString& section) {
    // The lazy match stops at the first closing tag, and the dot also matches line breaks, so a
    // heading may span lines. Only an h2 tag without attributes is recognised.
    static const QRegularExpression heading(QStringLiteral("<h2>(.*?)</h2>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Stays -1 both for an empty section and for an anchor that is not in the page.
    const qsizetype anchor =
        section.isEmpty() ? -1 : html.indexOf(QStringLiteral("id=\"%1\"").arg(section));
    const QRegularExpressionMatch found = heading.match(html, anchor < 0 ? 0 : anchor);
    // A heading counts only when the anchor was found; otherwise the first heading of the page
    // would name an unknown topic. Inner tags are removed and white space is collapsed, so
    // "Frota", a line break and a bold "ativa" become "Frota ativa".
    const QString name = anchor < 0 || !found.hasMatch()
                             ? QStringLiteral("Conteúdo")
                             : found.captured(1).remove(tags).simplified();
    return QStringLiteral("Ajuda — ") + name;
}

HelpWindow* HelpWindow::Instance() {
    return instanceSlot();
}

HelpWindow* HelpWindow::Show(const QUrl& url) {
    // A modal window blocks every other top-level window: the help window then belongs to it.
    QWidget* owner = QApplication::activeModalWidget();
    QPointer<HelpWindow>& window = instanceSlot();
    if (window && window->parentWidget() != owner) {
        window->close();
    }
    if (!window) {
        window = new HelpWindow(owner);
        ScreenFit::Centre(window);
    }
    // Without the fragment the address points at the whole page, which is where the contents
    // button returns. Set before the topic is shown, so that the button already matches the new
    // page.
    window->m_contents = url.adjusted(QUrl::RemoveFragment);
    window->showTopic(url);
    window->show();
    ScreenFit::KeepInside(window);
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::showTopic(const QUrl& url) {
    Browser->setSource(url);
    if (url.fragment().isEmpty()) {
        Browser->verticalScrollBar()->setValue(0);  // the contents sit at the top
    }
}
