#include "support/FirebirdServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace QnTest {

FirebirdServer::FirebirdServer() {
    const QString folder = m_dir.filePath(QStringLiteral("server"));
    QProcess prepare;
    prepare.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("source \"$0/tools/setup/test-servers.sh\" && "
                                  "qn_prepare_firebird_server \"$1\" && "
                                  "echo \"$QN_TEST_FB_PORT $QN_TEST_FB_PASSWORD\""),
                   QStringLiteral(QN_SOURCE_DIR), folder});
    if (!prepare.waitForFinished(60000) || prepare.exitCode() != 0) {
        m_error = QStringLiteral("the server folder could not be prepared: ") +
                  QString::fromLocal8Bit(prepare.readAllStandardError());
        return;
    }
    const QStringList values =
        QString::fromLocal8Bit(prepare.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    m_port = values.value(0).toInt();
    m_password = values.value(1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), folder);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), folder + QStringLiteral("/lock"));
    m_server.setProcessEnvironment(environment);
    m_server.setProgram(QStringLiteral("/usr/sbin/firebird"));
    m_server.setStandardOutputFile(folder + QStringLiteral("/server.log"), QIODevice::Append);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    if (!start()) {
        m_error = QStringLiteral("the Firebird server does not answer on port %1").arg(m_port);
    }
}

FirebirdServer::~FirebirdServer() {
    kill();
}

QString FirebirdServer::database(const QString& name) const {
    return QStringLiteral("127.0.0.1/%1:%2/server/db/%3.fdb").arg(m_port).arg(m_dir.path(), name);
}

void FirebirdServer::kill() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}

bool FirebirdServer::start() {
    m_server.start();
    if (!m_server.waitForStarted(10000)) {
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (answers()) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

bool FirebirdServer::answers() const {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_port));
    return socket.waitForConnected(500);
}

}  // namespace QnTest
