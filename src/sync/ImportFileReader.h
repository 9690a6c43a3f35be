#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Reads an import file line by line without holding it in memory. A line ends at a carriage
// return, a line feed, or both; a final line break makes no extra, empty line. A UTF-8
// byte-order mark at the start is skipped; a UTF-16 file is refused when it is opened.
class ImportFileReader {
public:
    ImportFileReader() = default;
    ~ImportFileReader();
    ImportFileReader(const ImportFileReader&) = delete;
    ImportFileReader& operator=(const ImportFileReader&) = delete;

    // False when the file cannot be opened; OpenError() then holds the system's error code
    // (or Utf16 for a file in UTF-16) and OpenFailure() says it in Portuguese.
    bool Open(const QString& fileName);
    static constexpr int Utf16 = -1;
    int OpenError() const { return m_openError; }
    QString OpenFailure() const;
    void Close();
    // Starts reading again from the beginning.
    void Rewind();

    // The next line's bytes, without its line break; false at the end of the file. A failure of
    // the system while reading throws AppError.
    bool ReadLine(QByteArray& line);

    // The text of a line of the file: UTF-8 when the file is (see SetUtf8), otherwise the
    // Windows Latin code page of the local database, where each byte is one character.
    QString Decode(const QByteArray& bytes) const;
    // A file with a byte-order mark is UTF-8; the caller decides for a file without one.
    bool HasByteOrderMark() const { return m_byteOrderMark; }
    void SetUtf8(bool utf8) { m_utf8 = utf8; }

private:
    bool fill();
    bool looksLikeUtf16();

    std::FILE* m_file = nullptr;
    int m_openError = 0;
    QString m_fileName;
    bool m_atStart = true;
    bool m_byteOrderMark = false;
    bool m_utf8 = false;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    // The last line ended with a carriage return: a line feed right after it belongs to it.
    bool m_skipLineFeed = false;
};
