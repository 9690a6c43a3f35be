#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Reads an import file line by line without holding it in memory. A line ends at a carriage
// return, a line feed, or both; a final line break makes no extra, empty line.
class TImportFileReader {
public:
    TImportFileReader() = default;
    ~TImportFileReader();
    TImportFileReader(const TImportFileReader&) = delete;
    TImportFileReader& operator=(const TImportFileReader&) = delete;

    // False when the file cannot be opened; OpenError() then holds the system's error code.
    bool Open(const QString& fileName);
    int OpenError() const { return m_openError; }
    void Close();
    // Starts reading again from the beginning.
    void Rewind();

    // The next line's bytes, without its line break; false at the end of the file. A failure of
    // the system while reading throws EAppError.
    bool ReadLine(QByteArray& line);

    // The text of a line of the file. The file is in the Windows Latin code page (the local
    // database's character set), so each byte stands for the character it is there.
    static QString Decode(const QByteArray& bytes);

private:
    bool fill();

    std::FILE* m_file = nullptr;
    int m_openError = 0;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    // The last line ended with a carriage return: a line feed right after it belongs to it.
    bool m_skipLineFeed = false;
};
