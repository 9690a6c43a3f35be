/*
 * Reads a file in fixed chunks and hands out its lines as raw bytes, leaving the decoding to a
 * separate call. Open probes the first bytes and rewinds, so the first ReadLine starts at the
 * beginning. The buffer, the position in it and the two flags for the file start and a pending
 * line feed carry the state from one ReadLine to the next, and Rewind resets them together. That
 * allows a first pass to settle the encoding and a second one to decode by it.
 */
#include "sync/ImportFileReader.h"

#include "platform/AppError.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
constexpr qsizetype kChunk = 256 * 1024;

}  // namespace

ImportFileReader::~ImportFileReader() {
    Close();
}

bool ImportFileReader::Open(const QString& fileName) {
    Close();
    m_openError = 0;
    m_fileName = fileName;
    m_byteOrderMark = false;
    m_utf8 = false;
    // Cleared so that a code left by an earlier call is not reported as this open's failure.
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
    // On some systems fopen opens a directory for reading and only the later read fails, so it is
    // told apart here.
    if (QFileInfo(fileName).isDir()) {
        Close();
        m_openError = EISDIR;
        return false;
    }
    if (looksLikeUtf16()) {
        Close();
        m_openError = Utf16;
        return false;
    }
    // The UTF-16 probe has consumed up to 64 bytes; without this the first line would lose its
    // start.
    Rewind();
    return true;
}

// A byte-order mark of UTF-16, or text whose every second byte is zero.
bool ImportFileReader::looksLikeUtf16() {
    unsigned char head[64];
    const size_t read = std::fread(head, 1, sizeof head, m_file);
    if (read >= 2 &&
        ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
        return true;
    }
    // Under 8 bytes the zero pattern is too little evidence; only a byte-order mark counts.
    if (read < 8) {
        return false;
    }
    for (size_t i = 0; i + 1 < read; i += 2) {
        // ASCII text stored low byte first reads as 44 00 45 00: one zero in the even place or one
        // non-zero in the odd place rules it out.
        if (head[i] == 0 || head[i + 1] != 0) {
            return false;
        }
    }
    return true;
}

QString ImportFileReader::OpenFailure() const {
    switch (m_openError) {
        case ENOENT:
            return QStringLiteral("Arquivo não encontrado: %1").arg(m_fileName);
        case EISDIR:
            return QStringLiteral("%1 é uma pasta, não um arquivo.").arg(m_fileName);
        case EACCES:
            return QStringLiteral("Sem permissão para ler o arquivo %1.").arg(m_fileName);
        case Utf16:
            return QStringLiteral(
                       "O arquivo %1 está em UTF-16. Salve-o como texto em Latin-1 ou "
                       "UTF-8 e importe-o de novo.")
                .arg(m_fileName);
        default:
            return QStringLiteral("Erro I/O: %1").arg(m_openError);
    }
}

void ImportFileReader::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_buffer.clear();
    m_pos = 0;
    m_skipLineFeed = false;
}

void ImportFileReader::Rewind() {
    if (m_file == nullptr) {
        return;
    }
    errno = 0;
    if (std::fseek(m_file, 0, SEEK_SET) != 0) {
        throw AppError(QStringLiteral("Erro I/O: %1").arg(errno));
    }
    m_buffer.clear();
    m_pos = 0;
    m_skipLineFeed = false;
    // The byte-order mark is skipped again on the next pass. m_utf8 is left alone, so an encoding
    // set between two passes holds for the second.
    m_atStart = true;
}

bool ImportFileReader::fill() {
    if (m_file == nullptr) {
        return false;
    }
    m_buffer.resize(kChunk);
    errno = 0;
    const size_t read = std::fread(m_buffer.data(), 1, kChunk, m_file);
    // A read of zero bytes is a plain end of file unless the stream's error flag is set.
    if (read == 0 && std::ferror(m_file)) {
        const int code = errno;
        throw AppError(QStringLiteral("Erro I/O: %1").arg(code));
    }
    m_buffer.resize(static_cast<qsizetype>(read));
    m_pos = 0;
    return read > 0;
}

bool ImportFileReader::ReadLine(QByteArray& line) {
    line.clear();
    bool inLine = false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill()) {
            // True when the last line has no line break: "a\nb" gives "a", "b" and then false.
            return inLine;
        }
        if (m_atStart) {
            m_atStart = false;
            if (m_buffer.startsWith("\xEF\xBB\xBF")) {
                m_byteOrderMark = true;
                m_utf8 = true;
                m_pos = 3;
                continue;
            }
        }
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        // The flag outlives the call and the chunk, so a CR LF pair split between two chunks still
        // ends one line, not two.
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
        // Appends, because a line longer than the rest of the chunk is gathered over several
        // fills.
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

QString ImportFileReader::Decode(const QByteArray& bytes) const {
    return m_utf8 ? QString::fromUtf8(bytes) : Win1252::Decode(bytes);
}
