#include "sync/TImportFileReader.h"

#include "platform/EAppError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
constexpr qsizetype kChunk = 256 * 1024;

// Windows-1252 characters of the bytes 0x80-0x9F; 0 marks the five bytes it leaves undefined,
// which keep their Latin-1 code (and so are rejected by the database as untranslatable).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

TImportFileReader::~TImportFileReader() {
    Close();
}

bool TImportFileReader::Open(const QString& fileName) {
    Close();
    m_openError = 0;
    errno = 0;
#ifdef Q_OS_WIN
    m_file = _wfopen(reinterpret_cast<const wchar_t*>(fileName.utf16()), L"rb");
#else
    m_file = std::fopen(QFile::encodeName(fileName).constData(), "rb");
#endif
    if (m_file == nullptr) {
        m_openError = errno != 0 ? errno : ENOENT;
        return false;
    }
    if (QFileInfo(fileName).isDir()) {
        Close();
        m_openError = EISDIR;
        return false;
    }
    return true;
}

void TImportFileReader::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_buffer.clear();
    m_pos = 0;
    m_skipLineFeed = false;
}

void TImportFileReader::Rewind() {
    if (m_file == nullptr) {
        return;
    }
    errno = 0;
    if (std::fseek(m_file, 0, SEEK_SET) != 0) {
        throw EAppError(QStringLiteral("Erro I/O: %1").arg(errno));
    }
    m_buffer.clear();
    m_pos = 0;
    m_skipLineFeed = false;
}

bool TImportFileReader::fill() {
    if (m_file == nullptr) {
        return false;
    }
    m_buffer.resize(kChunk);
    errno = 0;
    const size_t read = std::fread(m_buffer.data(), 1, kChunk, m_file);
    if (read == 0 && std::ferror(m_file)) {
        const int code = errno;
        throw EAppError(QStringLiteral("Erro I/O: %1").arg(code));
    }
    m_buffer.resize(static_cast<qsizetype>(read));
    m_pos = 0;
    return read > 0;
}

bool TImportFileReader::ReadLine(QByteArray& line) {
    line.clear();
    bool inLine = false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill()) {
            return inLine;
        }
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (data[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        qsizetype end = m_pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') {
            ++end;
        }
        line.append(data + m_pos, end - m_pos);
        if (end < size) {
            m_skipLineFeed = data[end] == '\r';
            m_pos = end + 1;
            return true;
        }
        m_pos = end;
        inLine = true;
    }
}

QString TImportFileReader::Decode(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code >= 0x80 && code <= 0x9F && kWindows1252High[code - 0x80] != 0) {
            text[i] = QChar(kWindows1252High[code - 0x80]);
        }
    }
    return text;
}
