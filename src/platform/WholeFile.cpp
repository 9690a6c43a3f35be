#include "platform/WholeFile.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
QString folderOf(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
}

// The mode a new file gets from the user's mask, or the mode of the file it replaces.
mode_t modeFor(const QByteArray& target) {
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const QByteArray& content) {
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Flushes an open descriptor and closes it; the error number of the first failure, or 0.
int syncAndClose(int fd) {
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

[[noreturn]] void fail(const QString& fileName, int error, const QByteArray& partToRemove) {
    if (!partToRemove.isEmpty()) {
        ::unlink(partToRemove.constData());
    }
    throw AppError(WholeFile::FailureMessage(fileName, error));
}
}  // namespace

QString WholeFile::FailureReason(const QString& fileName, int error) {
    const QString folder = folderOf(fileName);
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("não há espaço livre no disco em %1").arg(folder);
        case EFBIG:
            return QStringLiteral(
                       "o arquivo passou do maior tamanho que o sistema permite gravar "
                       "em %1")
                .arg(folder);
        case EACCES:
        case EPERM:
            return QStringLiteral("não há permissão de escrita em %1").arg(folder);
        case EROFS:
            return QStringLiteral("o disco de %1 só permite leitura").arg(folder);
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("a pasta %1 não existe").arg(folder);
        case EISDIR:
            return QStringLiteral("já existe uma pasta com esse nome em %1").arg(folder);
        case EIO:
            return QStringLiteral("o disco de %1 falhou ao gravar").arg(folder);
        default:
            return QStringLiteral("o sistema recusou a gravação em %1 (erro %2: %3)")
                .arg(folder)
                .arg(error)
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString WholeFile::FailureMessage(const QString& fileName, int error) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
        .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()),
             FailureReason(fileName, error));
}

void WholeFile::Write(const QString& fileName, const QByteArray& content, Access access) {
    const QByteArray target = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    if (QFileInfo(fileName).isDir()) {
        fail(fileName, EISDIR, {});
    }
    QByteArray part = target + ".XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        fail(fileName, errno, {});
    }
    const mode_t mode = access == Access::OwnerOnly ? mode_t(0600) : modeFor(target);
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, content)) {
        const int error = errno;
        ::close(fd);
        fail(fileName, error, part);
    }
    if (const int error = syncAndClose(fd); error != 0) {
        fail(fileName, error, part);
    }
    if (::rename(part.constData(), target.constData()) != 0) {
        fail(fileName, errno, part);
    }
}

void WholeFile::Replace(const QString& partName, const QString& fileName) {
    const QByteArray part = QFile::encodeName(partName);
    const int fd = ::open(part.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(fileName, errno, part);
    }
    if (const int error = syncAndClose(fd); error != 0) {
        fail(fileName, error, part);
    }
    const QByteArray target = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    if (::rename(part.constData(), target.constData()) != 0) {
        fail(fileName, errno, part);
    }
}
