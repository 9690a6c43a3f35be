#pragma once

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An INI file read and written one value per call, the way the Windows profile functions do it.
// The file's bytes are Latin-1. Section and key names compare case-insensitively; a value is
// everything after the first "=" up to the line end, untrimmed and without quote or comment
// handling, so scrambled values come back exactly as they were written.
class IniFile {
public:
    explicit IniFile(QString fileName, WholeFile::Access access = WholeFile::Access::AsBefore);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;

    // True when the section has at least one key (a bare header counts as missing).
    bool SectionExists(const QString& section) const;

    // Creates the file, the section or the key when missing and rewrites only that key's line;
    // every other byte of the file stays as it was. The file is replaced atomically.
    // Throws AppError when the file cannot be written or the text cannot be stored in it.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    WholeFile::Access m_access;
    struct Line {
        QByteArray content;  // without the line end
        QByteArray end;      // "\r\n", "\n", or empty on a last line without one
    };
    struct Location {
        qsizetype section = -1;     // index of the section's header line
        qsizetype sectionEnd = -1;  // index after the section's last line
        qsizetype key = -1;         // index of the key's line
    };

    QList<Line> readLines(bool* readable = nullptr) const;
    static Location locate(const QList<Line>& lines, const QString& section, const QString& key);
    static bool isHeader(const QByteArray& content, QString* name);
    static bool isKeyLine(const QByteArray& content, QString* key);
    void save(const QList<Line>& lines) const;

    QString m_fileName;
};
