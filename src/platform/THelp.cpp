#include "platform/THelp.h"

#include "platform/EAppError.h"
#include "platform/THelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
THelp::Opener& openerSlot() {
    static THelp::Opener opener;
    return opener;
}

QString& folderSlot() {
    static QString folder;
    return folder;
}
}  // namespace

void THelp::SetFolder(const QString& folder) {
    folderSlot() = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Until its program tells where its help is, it is beside the program.
QString THelp::FileName() {
    const QString folder = folderSlot().isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                               : folderSlot();
    return folder + QStringLiteral("index.html");
}

QUrl THelp::ContentsUrl() {
    return QUrl::fromLocalFile(FileName());
}

QUrl THelp::ContextUrl(int context) {
    return SectionUrl(QStringLiteral("ctx-%1").arg(context));
}

QUrl THelp::SectionUrl(const QString& section) {
    QUrl url = ContentsUrl();
    url.setFragment(section);
    return url;
}

void THelp::ShowContents() {
    open(ContentsUrl());
}

void THelp::ShowContext(int context) {
    open(ContextUrl(context));
}

void THelp::ShowSection(const QString& section) {
    open(SectionUrl(section));
}

void THelp::SetOpener(Opener opener) {
    openerSlot() = std::move(opener);
}

void THelp::open(const QUrl& url) {
    if (!QFileInfo::exists(FileName())) {
        throw EAppError(QStringLiteral("Arquivo de ajuda não encontrado: %1").arg(FileName()));
    }
    // The program's own help window: it needs no web browser on the machine.
    const bool opened = openerSlot() ? openerSlot()(url) : THelpWindow::Show(url) != nullptr;
    if (!opened) {
        throw EAppError(QStringLiteral("Não foi possível abrir a ajuda: %1").arg(url.toString()));
    }
}
