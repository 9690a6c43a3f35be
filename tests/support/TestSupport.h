#pragma once

#include "platform/MessageBoxes.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class AppServices;
class ProgramConnections;

namespace QnTest {

// Points the embedded database engine at the build's own configuration. Call once per test
// program, before the first database is opened.
void InitEngine();

// A complete program directory in a temporary folder: Data/qn.fdb (a copy of a template made
// once per test program from the schema), System/conn.ini, System/install.ini. While it lives,
// the program's AppDir, `services` and `connections` point at it.
class ProgramDir {
public:
    explicit ProgramDir(bool withConfiguration = true);
    ~ProgramDir();

    QString path() const;
    QString file(const QString& relative) const;
    // Creates the data module and reads the configuration, as the program does at start.
    bool createDataModule();
    void destroyDataModule();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppServices> m_api;
    std::unique_ptr<ProgramConnections> m_dm;
};

// Records every message box and answers questions from a queue (Yes when the queue is empty).
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();

    QList<BoxRequest> boxes;
    QList<bool> answers;

    QStringList texts() const;
};

// Connection data of the PostgreSQL server that ./test starts on 127.0.0.1; empty host when
// the tests run without it.
struct PgServer {
    QString host;
    int port = 0;
    QString user;
    QString database;
    static PgServer fromEnvironment();
};

// Writes an import file in the laboratory's form: the staging deletes, client 41 and technician
// 1, then `samples` chromatography samples (numbers from 50001, ten per equipment "EQ-0001",
// ...), two lines each. With `badLine` the ninth line is one the database rejects, so that the
// import writes an "ERRO: " entry at once. Returns the number of lines written, 0 on failure.
int WriteLaboratoryFile(const QString& fileName, int samples, bool badLine = false);

// How a started program ended: its exit code (-1 when it crashed or did not end within five
// minutes and was killed) and what it wrote.
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};
ProgramRun WaitForEnd(QProcess& process);

// A copy of the built program in a temporary directory of its own, with the embedded engine's
// settings beside it, run as a user runs it: it prepares its own engine settings and lock
// directory.
class ProgramCopy {
public:
    ProgramCopy();
    // False when the copy could not be made.
    bool ok() const { return m_ok; }
    QString program() const { return m_dir.filePath(QStringLiteral("leitor-ensaios")); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Runs the program to its end; the exit code, or -1 when it did not end in time. Standard
    // output and error go to `output` when given.
    int run(const QStringList& arguments, QString* output = nullptr) const;
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

}  // namespace QnTest
