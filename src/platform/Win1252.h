#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The Windows Latin code page (Windows-1252) of the local database's texts.
class Win1252 {
public:
    // The text of bytes in the code page. The five bytes it leaves undefined keep their Latin-1
    // code, so the database rejects them as untranslatable rather than store something else.
    static QString Decode(const QByteArray& bytes);
    // Whether the code page has the character.
    static bool Represents(QChar character);
    // The text with each character the code page lacks replaced by "?"; `replaced` tells whether
    // any was.
    static QString Representable(const QString& text, bool* replaced = nullptr);
};
