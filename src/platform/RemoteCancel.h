#pragma once

#include <QSqlDatabase>

#include <memory>

// Cancels the statement that a PostgreSQL connection is running when a stop signal arrives
// (see StopSignals), so that a command waiting on the server, for example on a lock, stops at
// once instead of after the wait: the statement fails with the server's cancel message and the
// command handles that failure as any other. A watcher thread polls the signal descriptor without
// reading it, so the signal is still there for StopSignals::Received().
class RemoteCancel {
public:
    // Watches while it lives; does nothing when the connection is not an open PostgreSQL one or
    // no StopSignals object lives.
    explicit RemoteCancel(const QSqlDatabase& connection);
    ~RemoteCancel();
    RemoteCancel(const RemoteCancel&) = delete;
    RemoteCancel& operator=(const RemoteCancel&) = delete;

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
};
