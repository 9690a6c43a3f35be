/*
 * Sets up the surroundings in which tests run the program, either inside the test process or as a
 * separate one. ProgramDir builds a program folder from a copied template database and publishes
 * its AppServices through the global `services`; the data module comes and goes separately within
 * that life. ProgramCopy instead starts a copied executable with an environment of its own.
 * Message boxes are answered by BoxRecorder, and WriteLaboratoryFile produces import files of a
 * chosen size.
 */
#include "support/TestSupport.h"

#include "support/ProgramFiles.h"

#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace QnTest {

namespace {
// The template made by the test run; a test program run alone makes its own once.
// Copies are cheap, creating is not.
QString templateDatabase() {
    // Both are static, so the choice is made once, and a template made here lasts until the
    // program exits.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty() && QFile::exists(QStringLiteral(QN_TEST_TEMPLATE))) {
        path = QStringLiteral(QN_TEST_TEMPLATE);
    }
    if (path.isEmpty()) {
        path = dir.path() + QStringLiteral("/template.fdb");
        DatabaseCreator::Create(path, InstallSettings::DefaultDatabasePassword());
    }
    return path;
}
}  // namespace

void InitEngine() {
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_TEST_ENGINE_DIR));
    // Each test program has a lock table of its own: its database files are its own too, and a
    // crashed test program must not hold up the others.
    static QTemporaryDir lockDir;
    // The static directory stays in place until the test program exits.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir.path()));
}

ProgramDir::ProgramDir(bool withConfiguration) {
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QStringLiteral("System"));
    Environment::Initialize(m_dir.path());
    const QString database = file(QStringLiteral("Data/qn.fdb"));
    if (!QFile::copy(templateDatabase(), database)) {
        qFatal("cannot copy the template database");
    }
    // The copy inherits the template's permissions, so a read-only template would give a database
    // that cannot be written.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    InstallSettings::WriteDefaults();
    if (withConfiguration) {
        ConnectionSettingsFile::WriteDefaults(file(QStringLiteral("System/conn.ini")));
    }
    m_api = std::make_unique<AppServices>();
    // The global holds one pointer, so a second ProgramDir would take it over from the first; only
    // one should live at a time.
    services = m_api.get();
}

ProgramDir::~ProgramDir() {
    // The data module goes while `services` is still set, in case its destruction uses it. The
    // object behind the pointer is freed with the members, after this body.
    destroyDataModule();
    services = nullptr;
}

QString ProgramDir::path() const {
    return m_dir.path();
}

QString ProgramDir::file(const QString& relative) const {
    return m_dir.filePath(relative);
}

bool ProgramDir::createDataModule() {
    // The old module is destroyed before the new one is built, so two never exist together.
    // Calling this again in one test thus starts the module afresh.
    destroyDataModule();
    m_dm = std::make_unique<ProgramConnections>();
    return m_dm->DataModuleCreate();
}

void ProgramDir::destroyDataModule() {
    m_dm.reset();
}

BoxRecorder::BoxRecorder() {
    // The handler holds `this`, so the destructor has to remove it. Answers are used up from the
    // front, and a box without one gets true: with false and true queued, the first box gets
    // false, the second and third true.
    MessageBoxes::SetHandler([this](const BoxRequest& request) {
        boxes << request;
        return answers.isEmpty() ? true : answers.takeFirst();
    });
}

BoxRecorder::~BoxRecorder() {
    // Clears whichever handler is set, so recorders must not overlap: the end of one would silence
    // the other.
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
    // An unset variable leaves the host empty, which LabDatabase takes to mean that there is no
    // server. The port is 0 when unset or not a number.
    server.host = qEnvironmentVariable("QN_TEST_PGHOST");
    server.port = qEnvironmentVariableIntValue("QN_TEST_PGPORT");
    server.user = qEnvironmentVariable("QN_TEST_PGUSER");
    server.database = qEnvironmentVariable("QN_TEST_PGDATABASE");
    return server;
}

int WriteLaboratoryFile(const QString& fileName, int samples, bool badLine) {
    QStringList lines{QStringLiteral("Delete from tbclientes;"),
                      QStringLiteral("Delete from tbfuncionarios;"),
                      QStringLiteral("Delete from tb_fisico_quimico_x;"),
                      QStringLiteral("Delete from tb_entrada_amostra;"),
                      QStringLiteral("Delete from tb_cromatografia;"),
                      QStringLiteral("Delete from tb_cromatografia_hist;"),
                      QStringLiteral("Delete from tb_fisico_quimico;"),
                      QStringLiteral("Insert into tbclientes (codigo, empresa, cnpj, tag_caption) "
                                     "values (41, 'Cliente Grande', '45.678.901/0001-41', null);")};
    lines << (badLine ? QStringLiteral("Insert into tabela_que_nao_existe values (1);")
                      : QStringLiteral("Insert into tbfuncionarios (idcodigo, nome, crq) values "
                                       "(1, 'Marcia Antunes', '04123456');"));
    for (int i = 0; i < samples; ++i) {
        // Dates repeat after 700 samples, and ten samples in a row share one piece of equipment.
        // For i = 25 the number is 50026, the date 2024-01-26 and the serial EQ-0003, from 25 / 10
        // + 1.
        const int number = 50001 + i;
        const QString date = QDate(2024, 1, 1).addDays(i % 700).toString(Qt::ISODate);
        lines << QStringLiteral(
                     "Insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, "
                     "equipamento, fabricante, local, potencia, tensao, amostragem, volume, "
                     "unidpot, tag, temp_amb, temp_oleo, temp_oleo_amostra, umidade_rel_ar, "
                     "categoria, ano, observacoesRelatorio, clienteid) values (%1, '%2', "
                     "'Oleo Mineral', 'Cromatografia', 'EQ-%3', 'Transformador', 'WEG', "
                     "'SE Norte', '500', 13.8, '%2', 1234.5, 'kVA', null, 25.5, 60, 55, 40, "
                     "'A', '1998', 'Coleta sem ocorrencias.', '41');")
                     .arg(number)
                     .arg(date)
                     .arg(i / 10 + 1, 4, 10, QLatin1Char('0'))
              << QStringLiteral(
                     "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
                     "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, "
                     "etano, acetileno, diagnostico, recomendacao, criticidade, ideng) values "
                     "(%1, '%2', 'CR-%1', '%2', 12.4, 21500, 54321, 3, 250, 1800, 4, 5, 6, "
                     "'Gases dentro dos valores tipicos.', 'Manter a periodicidade.', '1', "
                     "'1');")
                     .arg(number)
                     .arg(date);
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    file.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    // Nine fixed lines and two for each sample: 3 samples give 15. A file that cannot be opened
    // returns 0, which no written file does.
    return static_cast<int>(lines.size());
}

ProgramRun WaitForEnd(QProcess& process) {
    ProgramRun result;
    // After five minutes the process is killed and a ProgramRun with its initial values comes
    // back, without the output so far. A crash is told apart below by the code -1.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProgramCopy::ProgramCopy() : m_ok(CopyProgramInto(m_dir.path())) {}

QProcessEnvironment ProgramCopy::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // InitEngine puts FIREBIRD_LOCK into this process's environment, and the copy would inherit
    // it; these removals make it work out its own engine settings.
    environment.remove(QStringLiteral("FIREBIRD"));
    environment.remove(QStringLiteral("FIREBIRD_LOCK"));
    // Its lock directory, shared with no one.
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    // Lets the program start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

int ProgramCopy::run(const QStringList& arguments, QString* output) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program(), arguments);
    // Also false when the program could not be started, so -1 covers both that and two minutes
    // without an end; `output` is then left untouched.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    // The standard output comes first and the errors after it, so the text does not show how the
    // two were interleaved.
    if (output != nullptr) {
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }
    return process.exitCode();
}

}  // namespace QnTest
