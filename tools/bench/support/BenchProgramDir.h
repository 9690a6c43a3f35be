#pragma once

#include "app/uConnIni.h"
#include "app/uEnvironment.h"
#include "app/uInstallSettings.h"
#include "app/uStartup.h"
#include "db/uDatabaseCreator.h"

#include <QDir>
#include <QTemporaryDir>

// A scratch program directory for a benchmark: Data/ and System/ with the default settings and
// an empty local database made from the schema. The program's paths point at it afterwards.
inline void PrepareBenchProgramDir(const QTemporaryDir& dir) {
    QDir(dir.path()).mkpath("Data");
    QDir(dir.path()).mkpath("System");
    TEnvironment::Initialize(dir.path());
    TStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));
    TInstallSettings::WriteDefaults();
    TConnIni::WriteDefaults(dir.filePath("System/conn.ini"));
    TDatabaseCreator::Create(dir.filePath("Data/qn.fdb"), TInstallSettings::DatabasePassword());
}
