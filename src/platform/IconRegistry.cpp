/*
 * Maps image numbers to icons. The constructor first makes the program's theme current and then
 * fills a table that gives each number a theme name and a substitute from the widget style. Icon
 * looks up that table on demand and remembers what it found. The chosen theme is global Qt state,
 * so it affects theme icons in the whole application, not just those asked for here.
 */
#include "platform/IconRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

IconRegistry::IconRegistry(QObject* parent) : QObject(parent) {
    // Comes before any lookup, because Icon caches its results and would otherwise keep pictures
    // from another theme.
    chooseTheme();
    // Image numbers of the program's windows: the theme's name of the picture and what the style
    // offers in its place.
    m_entries = {
        // The online update's progress tree: all transfers done, task ended, task running.
        {0, {QStringLiteral("task-complete"), QStyle::SP_DialogApplyButton}},
        {18, {QStringLiteral("document-print"), QStyle::SP_FileDialogDetailedView}},
        {21, {QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton}},
        {26, {QStringLiteral("dialog-ok-apply"), QStyle::SP_DialogApplyButton}},
        {29, {QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView}},
        {46, {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload}},
        {56, {QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView}},
        {61, {QStringLiteral("view-sort-ascending"), QStyle::SP_ArrowDown}},
        {62, {QStringLiteral("view-filter"), QStyle::SP_FileDialogListView}},
        {77, {QStringLiteral("dialog-password"), QStyle::SP_MessageBoxWarning}},
        // "Testar" and "Testar Conexão".
        {79, {QStringLiteral("network-connect"), QStyle::SP_DriveNetIcon}},
        {81, {QStringLiteral("format-text-direction-ltr"), QStyle::SP_FileDialogDetailedView}},
        {83, {QStringLiteral("office-chart-line"), QStyle::SP_FileDialogDetailedView}},
        {88, {QStringLiteral("network-server"), QStyle::SP_DriveNetIcon}},
        {90, {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton}},
        {91, {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton}},
        {94, {QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileIcon}},
        {98, {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon}},
        {101, {QStringLiteral("list-remove"), QStyle::SP_DialogDiscardButton}},
        {116, {QStringLiteral("download"), QStyle::SP_ArrowDown}},
        {123, {QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton}},
        {143, {QStringLiteral("flag-green"), QStyle::SP_DialogApplyButton}},
        {150, {QStringLiteral("go-next"), QStyle::SP_ArrowRight}},
        {166, {QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton}},
        {175, {QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation}},
        {201, {QStringLiteral("go-last"), QStyle::SP_MediaSkipForward}},
        {208, {QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton}},
        {221, {QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileIcon}},
        {223, {QStringLiteral("mail-send"), QStyle::SP_CommandLink}},
        {301, {QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton}},
        {309, {QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay}},
        {351, {QStringLiteral("text-x-generic"), QStyle::SP_FileIcon}},
        {352, {QStringLiteral("text-x-generic"), QStyle::SP_FileIcon}},
        {393, {QStringLiteral("system-users"), QStyle::SP_DirHomeIcon}},
        {402, {QStringLiteral("office-chart-bar"), QStyle::SP_FileDialogListView}},
        {403, {QStringLiteral("view-calendar-tasks"), QStyle::SP_FileDialogContentsView}},
    };
}

// Looks for the theme's index file folder by folder and switches to the theme only when it is
// found. If no folder has it, Qt's current theme and search paths stay as they were.
void IconRegistry::chooseTheme() {
    // Themes belong to the window system's side; a command run without windows has none.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr ||
        QIcon::themeName() == ThemeName()) {
        // Also ends here when the theme is already current, so a second registry does not search
        // the disk again.
        return;
    }
    // The desktop's own search paths first, then the shared data folders, where the packages
    // put their themes also when the platform names none (as without a desktop session).
    QStringList paths = QIcon::themeSearchPaths();
    // A data folder such as /usr/share adds /usr/share/icons to the candidates; this list is local
    // and does not change Qt's search paths yet.
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        paths << QDir(data).filePath(QStringLiteral("icons"));
    }
    for (const QString& path : paths) {
        if (QFileInfo::exists(QDir(path).filePath(ThemeName() + QStringLiteral("/index.theme")))) {
            // Only the folder that holds the theme is added, and only when Qt does not search it
            // already, so repeated calls do not pile up duplicates. It goes in before the theme
            // name is set, so Qt can find the theme under that name.
            if (!QIcon::themeSearchPaths().contains(path)) {
                QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << path);
            }
            QIcon::setThemeName(ThemeName());
            return;
        }
    }
}

// Tries the cache, then the theme, then the style. For 46 that means "view-refresh" first and the
// style's reload picture if the theme lookup gives nothing.
QIcon IconRegistry::Icon(int imageIndex) const {
    const auto cached = m_cache.constFind(imageIndex);
    if (cached != m_cache.constEnd()) {
        return *cached;
    }
    const auto entry = m_entries.constFind(imageIndex);
    if (entry == m_entries.constEnd()) {
        // Unknown and negative numbers end here and are not cached.
        return QIcon();
    }
    QIcon icon = QIcon::fromTheme(entry->themeName);
    // Styles belong to QApplication; with a plain core or GUI application there is none to ask,
    // and the icon stays null.
    if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        icon = QApplication::style()->standardIcon(entry->standardPixmap);
    }
    // A null icon is stored too, so the first answer for a number lasts as long as the registry,
    // even if the theme changes later.
    m_cache.insert(imageIndex, icon);
    return icon;
}
