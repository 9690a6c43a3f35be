/*
 * Reads and writes single values of an INI file while keeping the rest of its text. There is no
 * copy in memory between calls: each read or write loads the file as a list of lines, each holding
 * its content and its own line end. A write locates the section and key, changes or adds the lines
 * needed and saves the whole list. Section and key names are compared without regard to case.
 */
#include "platform/IniFile.h"

#include "platform/AppError.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString writeError(const QString& fileName) {
    return QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName));
}

// A name or value that would break the line structure, or that Latin-1 cannot hold.
bool storable(const QString& text, QChar forbidden) {
    // The upper limit 0xFF keeps the later toLatin1 calls free of loss.
    for (QChar c : text) {
        if (c.unicode() > 0xFF || c == '\0' || c == '\r' || c == '\n' || c == forbidden) {
            return false;
        }
    }
    return true;
}
}  // namespace

IniFile::IniFile(QString fileName, WholeFile::Access access)
    : m_access(access), m_fileName(std::move(fileName)) {}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const QList<Line> lines = readLines();
    const Location at = locate(lines, section, key);
    // The default is for a missing file, section or key; a key with nothing after the equals sign
    // returns an empty string.
    if (at.key < 0) {
        return defaultValue;
    }
    const QByteArray& content = lines[at.key].content;
    // Splits at the first equals sign and keeps the rest untrimmed, so "Filtro=a=b" gives "a=b".
    return QString::fromLatin1(content.mid(content.indexOf('=') + 1));
}

// A section counts only when it holds at least one key line; a bare header gives false. The search
// goes on through later headers, so a repeated section with a key is found too.
bool IniFile::SectionExists(const QString& section) const {
    const QList<Line> lines = readLines();
    bool inSection = false;
    for (const Line& line : lines) {
        QString name;
        if (isHeader(line.content, &name)) {
            inSection = sameName(name, section);
        } else if (inSection && isKeyLine(line.content, nullptr)) {
            return true;
        }
    }
    return false;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A key starting with a bracket would be read back as a header, and one with an equals sign
    // would be split in the wrong place. Values have no extra forbidden character, so they pass
    // the line feed, which is refused anyway.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.trimmed().startsWith('[') ||
        !storable(section, ']') || !storable(key, '=') || !storable(value, '\n')) {
        throw AppError(writeError(m_fileName));
    }
    bool readable = true;
    QList<Line> lines = readLines(&readable);
    if (!readable) {
        // Never replace a file whose contents we could not see.
        throw AppError(writeError(m_fileName));
    }
    // A new file gets Windows line ends; an existing one keeps its own.
    const QByteArray end = lines.isEmpty() || lines.first().end.isEmpty()
                               ? QByteArrayLiteral("\r\n")
                               : lines.first().end;
    // Without this, a line added after an unterminated last line would run into it.
    if (!lines.isEmpty() && lines.last().end.isEmpty()) {
        lines.last().end = end;
    }
    const QByteArray keyLine = key.trimmed().toLatin1() + '=' + value.toLatin1();
    const Location at = locate(lines, section, key);
    if (at.key >= 0) {
        QByteArray& content = lines[at.key].content;
        // Keeps everything up to the equals sign as it was written: setting 2 on "Porta =1" gives
        // "Porta =2".
        content = content.left(content.indexOf('=') + 1) + value.toLatin1();
    } else if (at.section >= 0) {
        // After the section's last key, so that blank lines before the next section stay there.
        qsizetype insertAt = at.section + 1;
        // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the new
        // key goes in at 2.
        for (qsizetype i = at.section + 1; i < at.sectionEnd; ++i) {
            if (!lines[i].content.trimmed().isEmpty()) {
                insertAt = i + 1;
            }
        }
        lines.insert(insertAt, Line{keyLine, end});
    } else {
        // A section not found is added at the end of the file, header first.
        lines.append(Line{'[' + section.trimmed().toLatin1() + ']', end});
        lines.append(Line{keyLine, end});
    }
    save(lines);
}

// A file that does not exist gives no lines and leaves the flag alone, so a write may create it.
// One that exists but cannot be opened clears the flag, which lets the caller tell the two apart.
QList<IniFile::Line> IniFile::readLines(bool* readable) const {
    QList<Line> lines;
    QFile file(m_fileName);
    if (!file.exists()) {
        return lines;
    }
    if (!QFileInfo(m_fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (readable != nullptr) {
            *readable = false;
        }
        return lines;
    }
    const QByteArray data = file.readAll();
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        const qsizetype stop = newline < 0 ? data.size() : newline;
        // The text "a\r\nb" becomes "a" with end "\r\n" and "b" with an empty end, so joining
        // content and end gives back the same bytes.
        Line line{data.mid(start, stop - start), newline < 0 ? QByteArray() : "\n"};
        if (newline >= 0 && line.content.endsWith('\r')) {
            line.content.chop(1);
            line.end = "\r\n";
        }
        lines.append(line);
        start = stop + 1;
    }
    return lines;
}

// Finds the first section of that name and the first matching key in it; a negative index means
// not found. The section's end is exclusive: the index of the next header, or the number of lines
// when it is the last.
IniFile::Location IniFile::locate(const QList<Line>& lines, const QString& section,
                                  const QString& key) {
    Location at;
    const QString wantedKey = key.trimmed();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (isHeader(lines[i].content, &name)) {
            // Any header closes the section, even one with the same name, so keys under a repeated
            // header are not seen here.
            if (at.section >= 0) {
                at.sectionEnd = i;
                return at;
            }
            if (sameName(name, section.trimmed())) {
                at.section = i;
            }
            continue;
        }
        QString lineKey;
        if (at.section >= 0 && at.key < 0 && isKeyLine(lines[i].content, &lineKey) &&
            sameName(lineKey, wantedKey)) {
            at.key = i;
        }
    }
    if (at.section >= 0) {
        at.sectionEnd = lines.size();
    }
    return at;
}

bool IniFile::isHeader(const QByteArray& content, QString* name) {
    const QByteArray trimmed = content.trimmed();
    if (!trimmed.startsWith('[')) {
        return false;
    }
    const qsizetype close = trimmed.indexOf(']');
    // For "[Rede]" the bracket is at 5 and four characters are taken. Without a closing bracket
    // the rest of the line is the name.
    const QByteArray inside = trimmed.mid(1, close < 0 ? -1 : close - 1);
    *name = QString::fromLatin1(inside).trimmed();
    return true;
}

// A line without an equals sign, or with nothing before it, is no key; it is kept in the file as
// plain text.
bool IniFile::isKeyLine(const QByteArray& content, QString* key) {
    const qsizetype equals = content.indexOf('=');
    if (equals < 0) {
        return false;
    }
    const QString name = QString::fromLatin1(content.left(equals)).trimmed();
    if (name.isEmpty()) {
        return false;
    }
    if (key != nullptr) {
        *key = name;
    }
    return true;
}

void IniFile::save(const QList<Line>& lines) const {
    // Creates the missing folders first, so that a new file can be written into a folder that does
    // not exist yet.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QByteArray content;
    for (const Line& line : lines) {
        content += line.content + line.end;
    }
    WholeFile::Write(m_fileName, content, m_access);
}
