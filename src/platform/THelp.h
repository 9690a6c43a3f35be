#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The HTML help of the program directory (help/index.html), opened in the program's help window
// (THelpWindow) at its contents or at the topic of a context number (anchor "ctx-NNN").
class THelp {
public:
    using Opener = std::function<bool(const QUrl&)>;

    static QString FileName();
    static QUrl ContentsUrl();
    static QUrl ContextUrl(int context);

    // Throws EAppError when the help file is missing or cannot be opened.
    static void ShowContents();
    static void ShowContext(int context);

    // Replaces the help window (tests); an empty opener restores it.
    static void SetOpener(Opener opener);

private:
    static void open(const QUrl& url);
};
