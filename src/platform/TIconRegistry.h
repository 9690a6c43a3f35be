#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>

// The icons of the image numbers used by actions and tool bars. Each number maps to a theme icon
// name; where the desktop theme lacks it, a drawn fallback keeps the number recognisable.
class TIconRegistry : public QObject {
    Q_OBJECT

public:
    explicit TIconRegistry(QObject* parent = nullptr);

    // An empty icon for a negative number ("no image").
    QIcon Icon(int imageIndex) const;

private:
    struct Entry {
        QString themeName;
        QString glyph;
        QColor color;
    };
    QIcon drawFallback(const Entry& entry) const;

    QHash<int, Entry> m_entries;
    mutable QHash<int, QIcon> m_cache;
};
