#include "platform/TIconRegistry.h"

#include <QPainter>
#include <QPixmap>

TIconRegistry::TIconRegistry(QObject* parent) : QObject(parent) {
    // Image numbers of the program's actions.
    m_entries = {
        {18, {QStringLiteral("document-print"), QStringLiteral("▤"), QColor(70, 70, 110)}},
        {21, {QStringLiteral("help-contents"), QStringLiteral("?"), QColor(0, 110, 140)}},
        {26, {QStringLiteral("emblem-default"), QStringLiteral("✔"), QColor(0, 128, 0)}},
        {29, {QStringLiteral("edit-find"), QStringLiteral("?"), QColor(40, 90, 160)}},
        {46, {QStringLiteral("view-refresh"), QStringLiteral("↻"), QColor(30, 120, 60)}},
        {56, {QStringLiteral("document-properties"), QStringLiteral("≡"), QColor(40, 90, 160)}},
        {61, {QStringLiteral("view-sort-ascending"), QStringLiteral("↓"), QColor(90, 90, 90)}},
        {62, {QStringLiteral("view-filter"), QStringLiteral("▼"), QColor(150, 90, 20)}},
        {83, {QStringLiteral("office-chart-line"), QStringLiteral("↗"), QColor(40, 120, 150)}},
        {81,
         {QStringLiteral("format-text-direction-ltr"), QStringLiteral("#"), QColor(90, 90, 90)}},
        {77, {QStringLiteral("dialog-password"), QStringLiteral("*"), QColor(200, 120, 20)}},
        {88, {QStringLiteral("network-server"), QStringLiteral("⇄"), QColor(40, 90, 160)}},
        {90, {QStringLiteral("document-open"), QStringLiteral("⇩"), QColor(200, 120, 20)}},
        {91, {QStringLiteral("document-save"), QStringLiteral("▦"), QColor(30, 120, 60)}},
        {94, {QStringLiteral("x-office-spreadsheet"), QStringLiteral("A"), QColor(30, 120, 60)}},
        {98, {QStringLiteral("edit-delete"), QStringLiteral("✖"), QColor(170, 30, 30)}},
        {101, {QStringLiteral("list-remove"), QStringLiteral("−"), QColor(170, 30, 30)}},
        {116,
         {QStringLiteral("network-transmit-receive"), QStringLiteral("⇅"), QColor(30, 90, 170)}},
        {123, {QStringLiteral("application-exit"), QStringLiteral("✖"), QColor(170, 30, 30)}},
        {150, {QStringLiteral("go-next"), QStringLiteral("›"), QColor(40, 90, 160)}},
        {166, {QStringLiteral("dialog-ok"), QStringLiteral("✔"), QColor(0, 128, 0)}},
        {175, {QStringLiteral("help-about"), QStringLiteral("i"), QColor(40, 90, 160)}},
        {201, {QStringLiteral("go-last"), QStringLiteral("»"), QColor(40, 90, 160)}},
        {221, {QStringLiteral("x-office-spreadsheet"), QStringLiteral("▦"), QColor(30, 120, 60)}},
        {223, {QStringLiteral("mail-send"), QStringLiteral("@"), QColor(120, 60, 150)}},
        {301, {QStringLiteral("dialog-cancel"), QStringLiteral("✖"), QColor(170, 30, 30)}},
        {351, {QStringLiteral("text-x-generic"), QStringLiteral("≡"), QColor(90, 90, 90)}},
        {352, {QStringLiteral("text-x-generic"), QStringLiteral("▪"), QColor(90, 90, 90)}},
        {393, {QStringLiteral("system-users"), QStringLiteral("C"), QColor(90, 90, 90)}},
    };
}

QIcon TIconRegistry::Icon(int imageIndex) const {
    if (imageIndex < 0) {
        return QIcon();
    }
    const auto cached = m_cache.constFind(imageIndex);
    if (cached != m_cache.constEnd()) {
        return *cached;
    }
    const Entry entry = m_entries.value(
        imageIndex, {QString(), QString::number(imageIndex % 100), QColor(100, 110, 120)});
    QIcon icon = entry.themeName.isEmpty() ? QIcon() : QIcon::fromTheme(entry.themeName);
    if (icon.isNull()) {
        icon = drawFallback(entry);
    }
    m_cache.insert(imageIndex, icon);
    return icon;
}

QIcon TIconRegistry::drawFallback(const Entry& entry) const {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(entry.color);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, entry.glyph);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
