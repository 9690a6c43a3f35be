#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The HTML help of the program directory (help/index.html), opened in the program's help window
// (HelpWindow) at its contents, at the topic of a context number (anchor "ctx-NNN") or at a
// named section (anchor "graficos") of the windows that have no context number.
class Help {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // The folder of the help pages (the program sets its own; see Environment).
    static void SetFolder(const QString& folder);
    static QString FileName();
    static QUrl ContentsUrl();
    static QUrl ContextUrl(int context);
    static QUrl SectionUrl(const QString& section);

    // Throws AppError when the help file is missing or cannot be opened.
    static void ShowContents();
    static void ShowContext(int context);
    static void ShowSection(const QString& section);

    // Replaces the help window (tests); an empty opener restores it.
    static void SetOpener(Opener opener);

private:
    static void open(const QUrl& url);
};
