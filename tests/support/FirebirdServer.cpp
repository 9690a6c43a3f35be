/*
 * Runs a private Firebird server on the local machine for the lifetime of one object. The
 * constructor builds a server directory under m_dir, with its own settings and security database,
 * and then starts the server process on a free port; m_ok becomes true only when both succeed.
 * Everything depends on QN_TEST_FB_DIR: without it, nothing is prepared or started. The destructor
 * stops the process.
 */
#include "support/FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace QnTest {

namespace {
// Listening without a port lets the system choose one. The probe closes on return, which frees the
// port for the server to bind; 0 means that none was obtained.
int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// Shows only that something accepts TCP connections on the port within 200 ms, not that a login
// works.
bool answers(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}
}  // namespace

FirebirdServer::FirebirdServer() {
    const QString testDatabases = qEnvironmentVariable("QN_TEST_FB_DIR");
    if (testDatabases.isEmpty() || !m_dir.isValid()) {
        return;
    }
    // The model is the parent of the named directory: "/x/model/db" gives "/x/model". A trailing
    // slash would give "/x/model/db" instead. prepare() has to come first, since it chooses the
    // port and writes the settings that start() depends on.
    m_ok = prepare(QFileInfo(testDatabases).absolutePath()) && start();
}

FirebirdServer::~FirebirdServer() {
    stop();
}

QString FirebirdServer::password() const {
    return qEnvironmentVariable("QN_TEST_FB_PASSWORD");
}

QString FirebirdServer::database(const QString& name) const {
    return QStringLiteral("127.0.0.1/%1:%2/db/%3.fdb").arg(m_port).arg(m_dir.path(), name);
}

// The model's binary parts are shared; settings, security database and locks are this server's.
bool FirebirdServer::prepare(const QString& model) {
    QDir dir(m_dir.path());
    if (!dir.mkpath("intl") || !dir.mkpath("lock") || !dir.mkpath("db")) {
        return false;
    }
    for (const char* entry : {"plugins", "plugins.conf", "firebird.msg", "lib", "UDF"}) {
        const QFileInfo shared(QDir(model).filePath(entry));
        if (shared.exists()) {
            // An entry that is itself a link is linked by its target, which avoids a chain through
            // the model. Entries the model lacks are skipped.
            QFile::link(shared.symLinkTarget().isEmpty() ? shared.absoluteFilePath()
                                                         : shared.symLinkTarget(),
                        dir.filePath(entry));
        }
    }
    for (const char* entry : {"intl/libfbintl.so", "intl/fbintl.conf"}) {
        QFile::copy(QDir(model).filePath(entry), dir.filePath(entry));
    }
    m_port = freePort();
    QFile settings(dir.filePath("firebird.conf"));
    if (m_port == 0 || !settings.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The port also goes into the IPC name, so servers on different ports do not share one.
    settings.write(QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\n"
                                  "RemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                                  "IpcName = qn_test_fb_%1\nDatabaseAccess = Restrict %3\n"
                                  "AuthServer = Srp\nUserManager = Srp\n")
                       .arg(m_port)
                       .arg(dir.filePath("security3.fdb"), dir.filePath("db"))
                       .toUtf8());
    settings.close();
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // isql and the server get the same environment, so both use this directory's settings and
    // locks.
    environment.insert("FIREBIRD", dir.path());
    environment.insert("FIREBIRD_LOCK", dir.filePath("lock"));
    isql.setProcessEnvironment(environment);
    m_server.setProcessEnvironment(environment);
    isql.start("isql-fb", {"-q", "-user", "SYSDBA"});
    isql.write(QStringLiteral("create database '%1'; create user SYSDBA password '%2'; commit;\n")
                   .arg(dir.filePath("security3.fdb"), password())
                   .toUtf8());
    // Ends isql's input, so that it finishes after the last statement instead of waiting for more.
    isql.closeWriteChannel();
    // The exit code is not looked at; the security database must exist once isql has ended.
    return isql.waitForFinished(60000) && QFileInfo::exists(dir.filePath("security3.fdb"));
}

// A started process does not yet accept connections, so the port is polled up to 100 times with
// 100 ms pauses, at least ten seconds in all. After a timeout the process is still running, and
// stop() ends it.
bool FirebirdServer::start() {
    m_server.start("/usr/sbin/firebird", {});
    if (!m_server.waitForStarted()) {
        return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
        if (answers(m_port)) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void FirebirdServer::stop() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        // Waits for the killed process to end, so that it no longer uses the directory when the
        // members are destroyed.
        m_server.waitForFinished();
    }
}

}  // namespace QnTest
