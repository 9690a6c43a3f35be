/*
 * Fills a benchmark database with one client, its transformers and their results, either directly
 * or in a child process. The parent calls `BenchFillInAnotherProcess`, which starts the same
 * executable with `--fill`; the child's `main` passes the arguments to `BenchFillProgramDir`,
 * which opens a session on the directory and calls `BenchFill`. The directory must already hold
 * the settings and an empty database, because the child only points its paths there. Success
 * travels back as the exit code 0.
 */
#pragma once

#include "BenchClient.h"
#include "BenchSession.h"
#include "app/Environment.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// `qFatal` ends the process abnormally, so a failed insert in the child reaches the parent as a
// nonzero result.
inline void BenchExec(QSqlQuery& query) {
    if (!query.exec()) {
        qFatal("%s", qPrintable(query.lastError().text()));
    }
}

// One client, `equipment` transformers, `perEquipment` results each, in one transaction.
inline void BenchFill(int equipment, int perEquipment) {
    DatabaseConnection* conn = connections->fbConn;
    InsertBenchClient();
    conn->StartTransaction();
    QSqlQuery aaa(conn->Handle());
    aaa.prepare(kBenchEquipmentInsert);
    QSqlQuery aac(conn->Handle());
    aac.prepare(
        "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, aac_amostragem, "
        "aac_tempamb, aac_tempamo, aac_tempoleo, aac_umidade, aac_obs, aae_cli) values "
        "(?, ?, ?, ?, ?, 25, 60, 55, 40, 'Coleta pela válvula inferior.', 1)");
    QSqlQuery aan(conn->Handle());
    aan.prepare(
        "insert into aan values (?, ?, ?, ?, 12, 21500, 54321, 3, 250, 1800, 4, 5, 6, "
        "'Concentrações de gases dentro dos valores típicos para o equipamento.', "
        "'Manter a periodicidade normal de amostragem.', ?, 1)");
    QSqlQuery aao(conn->Handle());
    aao.prepare(
        "insert into aao values (?, ?, ?, ?, 1.5, 0.877, 62, 71, 0.025, 38, 0.35, 0, 30, "
        "15, 'Óleo em boas condições.', 'Manter.', ?, 1)");
    const QDate today = QDate::currentDate();
    const int days = 5 * 365;
    // Runs on across all equipment and is not reset, because it is the sample number that links a
    // sample to its result: with 20 each, the second transformer starts at 21.
    int sample = 1;
    for (int e = 0; e < equipment; ++e) {
        const QString serie = QStringLiteral("TR%1").arg(e, 5, 10, QLatin1Char('0'));
        aaa.addBindValue(serie);
        aaa.addBindValue(serie);
        aaa.addBindValue(QStringLiteral("Subestação %1").arg(e % 97));
        aaa.addBindValue(1970 + e % 50);
        aaa.addBindValue(QStringLiteral("P-%1").arg(e));
        BenchExec(aaa);
        for (int r = 0; r < perEquipment; ++r, ++sample) {
            // Even positions are chromatography and odd ones physico-chemical, so 20 results split
            // into 10 and 10; an odd number gives one more chromatography.
            const bool chromatography = r % 2 == 0;
            // Spreads the dates over the last 1825 days: sample 1 lies 37 days back, sample 50
            // lies 1850 % 1825 = 25 days back. As 37 and 1825 share no factor, 1825 samples in a
            // row fall on 1825 different days.
            const QDate date = today.addDays(-((sample * 37) % days));
            aac.addBindValue(sample);
            aac.addBindValue(serie);
            aac.addBindValue(chromatography ? 1 : 2);
            aac.addBindValue(date);
            aac.addBindValue(date.addDays(-3));
            BenchExec(aac);
            // One block of bindings serves both tables, so the two statements must keep the same
            // five placeholders in the same order.
            QSqlQuery& result = chromatography ? aan : aao;
            result.addBindValue(sample);
            result.addBindValue(QStringLiteral("R-%1/%2").arg(sample).arg(date.year()));
            result.addBindValue(date);
            result.addBindValue(date.addDays(-1));
            result.addBindValue(1 + sample % 4);
            BenchExec(result);
        }
    }
    // Releases the prepared statements before the commit, so none is still held when the
    // transaction ends.
    aaa.clear();
    aac.clear();
    aan.clear();
    aao.clear();
    conn->Commit();
}

// The filling runs in a process of its own, so that its large transaction is not counted in the
// manager's peak memory: `bench_manager --fill DIR equipment perEquipment`.
inline int BenchFillProgramDir(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Environment::Initialize(QString::fromLocal8Bit(argv[2]));
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    BenchFill(atoi(argv[3]), atoi(argv[4]));
    // Closes the database before the child exits; the parent waits for that exit before it
    // connects.
    connections->fbConn->Disconnect();
    return 0;
}

// Runs the filling of the program directory in a child process of this benchmark (which must
// hand `--fill DIR equipment perEquipment` to BenchFillProgramDir); its exit code.
inline int BenchFillInAnotherProcess(const QTemporaryDir& dir, int equipment, int perEquipment) {
    // Blocks until the child has ended. `QProcess::execute` returns -2 when the child cannot be
    // started and -1 when it crashes, so only 0 means a filled database.
    return QProcess::execute(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--fill"), dir.path(), QString::number(equipment),
                              QString::number(perEquipment)});
}
