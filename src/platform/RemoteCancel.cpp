#include "platform/RemoteCancel.h"

#include "platform/StopSignals.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <thread>

// Owns the cancel handle, the wake pipe and the thread. The signal descriptor is only borrowed and
// is never closed here.
class RemoteCancel::Watcher {
public:
    // Without a pipe no thread is started, since the destructor would have no way to wake it; the
    // object then only holds the handle until it is freed.
    Watcher(PGcancel* cancel, int signalFd) : m_cancel(cancel), m_signalFd(signalFd) {
        if (::pipe(m_wake.data()) != 0) {
            m_wake = {-1, -1};
            return;
        }
        m_thread = std::thread([this] { watch(); });
    }

    // The order matters: the byte wakes the thread, the join waits for it, and only then are the
    // descriptors and the cancel handle released, because the thread uses them until it ends.
    ~Watcher() {
        if (m_thread.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
            m_thread.join();
        }
        for (const int fd : m_wake) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        PQfreeCancel(m_cancel);
    }

private:
    void watch() {
        std::array<pollfd, 2> fds{{{m_signalFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}}};
        // With no timeout the thread sleeps until a descriptor is ready; a poll interrupted by a
        // signal returns -1 and is started again.
        while (::poll(fds.data(), fds.size(), -1) < 0) {
        }
        // A wake byte alone ends the thread without cancelling. If both descriptors are ready the
        // cancel is still sent, and one watcher sends at most one.
        if ((fds[0].revents & POLLIN) != 0) {
            std::array<char, 256> error{};
            PQcancel(m_cancel, error.data(), static_cast<int>(error.size()));
        }
    }

    PGcancel* m_cancel;
    int m_signalFd;
    std::array<int, 2> m_wake{-1, -1};
    std::thread m_thread;
};

RemoteCancel::RemoteCancel(const QSqlDatabase& connection) {
    const int signalFd = StopSignals::Descriptor();
    if (signalFd < 0 || !connection.isOpen() || connection.driverName() != QLatin1String("QPSQL")) {
        return;
    }
    const QVariant handle = connection.driver()->handle();
    // The driver names the type after the struct behind libpq's typedef.
    const char* type = handle.typeName();
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0) {
        return;
    }
    // The variant stores the connection pointer itself, so data() is the address of that pointer
    // and one dereference gives the PGconn.
    auto* pg = *static_cast<PGconn* const*>(handle.data());
    if (pg == nullptr) {
        return;
    }
    if (PGcancel* cancel = PQgetCancel(pg)) {
        m_watcher = std::make_unique<Watcher>(cancel, signalFd);
    }
}

// Defaulted here, where Watcher is a complete type, as the unique_ptr needs to delete it.
RemoteCancel::~RemoteCancel() = default;
