#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The program's own help window: the HTML help file in a text browser, with back, forward and
// the contents, so that help works without a web browser on the machine. One window serves
// every request; it opens above the window that asked (also a modal one, which would otherwise
// block it) and is closed with it.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // Shows `url` (the help file, with the topic as its fragment) in the help window, making the
    // window when there is none. Returns the window.
    static HelpWindow* Show(const QUrl& url);
    // The window on screen, nullptr when none.
    static HelpWindow* Instance();
    // "Ajuda — Situação da frota": the heading of that section of the help file; "Ajuda —
    // Conteúdo" without one.
    static QString TitleOf(const QString& html, const QString& section);

    QTextBrowser* Browser;
    QToolButton* btBack;
    QToolButton* btForward;
    QToolButton* btContents;

private:
    explicit HelpWindow(QWidget* parent);
    void showTopic(const QUrl& url);

    QUrl m_contents;
};
