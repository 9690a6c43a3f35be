#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace QnTest {

// A Firebird 3 server of this test's own, made like the one ./test starts (its binary, plugins
// and settings, a security database of its own, 127.0.0.1 only) on a free port, so that a test can
// stop it and start it again under an open program.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // False when there is no test server to copy from (./test exports QN_TEST_FB_DIR) or this
    // one does not run.
    bool ok() const { return m_ok; }
    int port() const { return m_port; }
    static QString user() { return QStringLiteral("SYSDBA"); }
    QString password() const;
    // "127.0.0.1/PORT:/folder/NAME.fdb", a database name this server accepts.
    QString database(const QString& name) const;

    bool start();
    // Ends the server at once, as a crash or a power cut would, dropping every connection.
    void stop();

private:
    bool prepare(const QString& model);

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_ok = false;
};

}  // namespace QnTest
