#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace QnTest {

// A folder where nothing more can be written: a small tmpfs mounted for the test and filled to
// the last byte, or, where no file system can be mounted (not the administrator), a file-size
// limit of this process that stops every write (SIGXFSZ ignored, so the write fails instead).
class FullDisk {
public:
    // A file system of `kilobytes` (where one can be mounted).
    explicit FullDisk(int kilobytes = 1024);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ok() const { return m_mounted || m_limitable; }
    // A real file system (other processes meet it full too).
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;

    // Takes what is left: from here on no byte more fits.
    void fill();
    // Gives the space back.
    void release();

    // The reason the program gives for a write that failed here.
    QString expectedReason() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limitable = false;
    bool m_limited = false;
    rlimit m_savedLimit{};
};

}  // namespace QnTest
