#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace QnTest {

// A Firebird 3 server of this test alone on 127.0.0.1 (the folder prepared by the test script's
// qn_prepare_firebird_server), which the test may kill and start again without disturbing the
// server that other tests share.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();

    // Empty when the server runs; why not otherwise.
    const QString& error() const { return m_error; }
    bool ok() const { return m_error.isEmpty(); }
    int port() const { return m_port; }
    const QString& password() const { return m_password; }
    // "127.0.0.1/PORT:FOLDER/NAME.fdb", a database the server may hold.
    QString database(const QString& name) const;

    // The server dies at once, as by a crash or a power cut (SIGKILL).
    void kill();
    // Runs the server again on the same folder and port; false when it does not answer.
    bool start();

private:
    bool answers() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_error;
    QString m_password;
    int m_port = 0;
};

}  // namespace QnTest
