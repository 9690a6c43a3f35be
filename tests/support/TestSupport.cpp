#include "support/TestSupport.h"

#include "app/uAPI.h"
#include "app/uConnIni.h"
#include "app/uDM.h"
#include "app/uEnvironment.h"
#include "app/uInstallSettings.h"
#include "app/uStartup.h"
#include "db/uDatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace QnTest {

namespace {
// The template made by the test run; a test program run alone makes its own once.
// Copies are cheap, creating is not.
QString templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty() && QFile::exists(QStringLiteral(QN_TEST_TEMPLATE))) {
        path = QStringLiteral(QN_TEST_TEMPLATE);
    }
    if (path.isEmpty()) {
        path = dir.path() + QStringLiteral("/template.fdb");
        TDatabaseCreator::Create(path, TInstallSettings::DefaultDatabasePassword());
    }
    return path;
}
}  // namespace

void InitEngine() {
    TStartup::PrepareEmbeddedEngine(QStringLiteral(QN_TEST_ENGINE_DIR));
    // Each test program has a lock table of its own: its database files are its own too, and a
    // crashed test program must not hold up the others.
    static QTemporaryDir lockDir;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
}

ProgramDir::ProgramDir(bool withConfiguration) {
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QStringLiteral("System"));
    TEnvironment::Initialize(m_dir.path());
    const QString database = file(QStringLiteral("Data/qn.fdb"));
    if (!QFile::copy(templateDatabase(), database)) {
        qFatal("cannot copy the template database");
    }
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    TInstallSettings::WriteDefaults();
    if (withConfiguration) {
        TConnIni::WriteDefaults(file(QStringLiteral("System/conn.ini")));
    }
    m_api = std::make_unique<TAPI>();
    Api = m_api.get();
}

ProgramDir::~ProgramDir() {
    destroyDataModule();
    Api = nullptr;
}

QString ProgramDir::path() const {
    return m_dir.path();
}

QString ProgramDir::file(const QString& relative) const {
    return m_dir.filePath(relative);
}

bool ProgramDir::createDataModule() {
    destroyDataModule();
    m_dm = std::make_unique<Tdm>();
    return m_dm->DataModuleCreate();
}

void ProgramDir::destroyDataModule() {
    m_dm.reset();
}

BoxRecorder::BoxRecorder() {
    MessageBoxes::SetHandler([this](const BoxRequest& request) {
        boxes << request;
        return answers.isEmpty() ? true : answers.takeFirst();
    });
}

BoxRecorder::~BoxRecorder() {
    MessageBoxes::SetHandler({});
}

QStringList BoxRecorder::texts() const {
    QStringList result;
    for (const BoxRequest& box : boxes) {
        result << box.text;
    }
    return result;
}

PgServer PgServer::fromEnvironment() {
    PgServer server;
    server.host = qEnvironmentVariable("QN_TEST_PGHOST");
    server.port = qEnvironmentVariableIntValue("QN_TEST_PGPORT");
    server.user = qEnvironmentVariable("QN_TEST_PGUSER");
    server.database = qEnvironmentVariable("QN_TEST_PGDATABASE");
    return server;
}

}  // namespace QnTest
