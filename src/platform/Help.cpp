/*
 * Turns a request for the contents, a context number or a named section into a file URL and opens
 * it. The Show calls build the URL and pass it to one private function, which checks that the file
 * exists and then uses the replaceable opener or the help window. The folder and the opener are
 * state shared by the whole program.
 */
#include "platform/Help.h"

#include "platform/AppError.h"
#include "platform/HelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
Help::Opener& openerSlot() {
    static Help::Opener opener;
    return opener;
}

QString& folderSlot() {
    static QString folder;
    return folder;
}
}  // namespace

void Help::SetFolder(const QString& folder) {
    // The stored folder ends in a slash because FileName appends the page name directly.
    folderSlot() = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Until its program tells where its help is, it is beside the program.
QString Help::FileName() {
    const QString folder = folderSlot().isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                               : folderSlot();
    return folder + QStringLiteral("index.html");
}

QUrl Help::ContentsUrl() {
    return QUrl::fromLocalFile(FileName());
}

QUrl Help::ContextUrl(int context) {
    // Context 12 gives index.html#ctx-12.
    return SectionUrl(QStringLiteral("ctx-%1").arg(context));
}

QUrl Help::SectionUrl(const QString& section) {
    QUrl url = ContentsUrl();
    url.setFragment(section);
    return url;
}

void Help::ShowContents() {
    open(ContentsUrl());
}

void Help::ShowContext(int context) {
    open(ContextUrl(context));
}

void Help::ShowSection(const QString& section) {
    open(SectionUrl(section));
}

void Help::SetOpener(Opener opener) {
    openerSlot() = std::move(opener);
}

void Help::open(const QUrl& url) {
    // Tests the plain path, as the URL may carry a fragment that is not part of the file name.
    if (!QFileInfo::exists(FileName())) {
        throw AppError(QStringLiteral("Arquivo de ajuda não encontrado: %1").arg(FileName()));
    }
    // The program's own help window: it needs no web browser on the machine.
    const bool opened = openerSlot() ? openerSlot()(url) : HelpWindow::Show(url) != nullptr;
    if (!opened) {
        throw AppError(QStringLiteral("Não foi possível abrir a ajuda: %1").arg(url.toString()));
    }
}
