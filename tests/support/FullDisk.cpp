/*
 * Starves a temporary folder of space and gives the space back. The constructor picks between a
 * mounted tmpfs and a file-size limit, and that choice decides what fill(), release() and
 * expectedReason() do later. The saved limit links fill() to release(), which is harmless to call
 * again.
 */
#include "support/FullDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>
#include <csignal>

namespace QnTest {

namespace {
const QString kFiller = QStringLiteral(".filler");
}

FullDisk::FullDisk(int kilobytes) {
    if (!m_dir.isValid()) {
        return;
    }
    m_mounted = ::geteuid() == 0 &&
                QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=%1k").arg(kilobytes),
                                   QStringLiteral("tmpfs"), path()}) == 0;
    if (!m_mounted) {
        m_limitable = ::getrlimit(RLIMIT_FSIZE, &m_savedLimit) == 0;
        std::signal(SIGXFSZ, SIG_IGN);
    }
}

FullDisk::~FullDisk() {
    // The limit and the filler go before the unmount; m_dir deletes the folder only after this
    // body.
    release();
    if (m_mounted) {
        QProcess::execute(QStringLiteral("umount"), {path()});
    }
}

QString FullDisk::file(const QString& name) const {
    return QDir(path()).filePath(name);
}

void FullDisk::fill() {
    if (!m_mounted) {
        rlimit none = m_savedLimit;
        // The hard limit stays, since an ordinary process could not raise it again in release().
        none.rlim_cur = 0;
        m_limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        return;
    }
    QFile filler(file(kFiller));
    // Unbuffered, so a short write shows at once that the disk is full.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return;
    }
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block.
    for (char byte = 'x'; filler.write(&byte, 1) == 1;) {
    }
}

void FullDisk::release() {
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        m_limited = false;
    }
    QFile::remove(file(kFiller));
}

QString FullDisk::expectedReason() const {
    return m_mounted ? QStringLiteral("não há espaço livre no disco em %1").arg(path())
                     : QStringLiteral(
                           "o arquivo passou do maior tamanho que o sistema permite "
                           "gravar em %1")
                           .arg(path());
}

}  // namespace QnTest
