#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QStyle>

// The icons of the image numbers used by actions, tool bars and trees. The pictures come from the
// Oxygen icon theme, which the program installs and chooses so that it looks the same on every
// desktop; where that theme cannot be found, the desktop's theme and then the style's own icons
// stand in.
class IconRegistry : public QObject {
    Q_OBJECT

public:
    explicit IconRegistry(QObject* parent = nullptr);

    // The theme the program's pictures come from.
    static QString ThemeName() { return QStringLiteral("oxygen"); }

    // An empty icon for a negative number ("no image") and for a number without a picture.
    QIcon Icon(int imageIndex) const;
    // The image numbers that have a picture.
    QList<int> ImageNumbers() const { return m_entries.keys(); }

private:
    struct Entry {
        QString themeName;
        QStyle::StandardPixmap standardPixmap;
    };
    // Makes the program's theme the current one when it is installed.
    static void chooseTheme();

    QHash<int, Entry> m_entries;
    mutable QHash<int, QIcon> m_cache;
};
