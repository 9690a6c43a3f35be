#pragma once

#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "db/DatabaseCreator.h"

#include <QDir>
#include <QTemporaryDir>

// A scratch program directory for a benchmark: Data/ and System/ with the default settings and
// an empty local database made from the schema. The program's paths point at it afterwards.
inline void PrepareBenchProgramDir(const QTemporaryDir& dir) {
    QDir(dir.path()).mkpath("Data");
    QDir(dir.path()).mkpath("System");
    Environment::Initialize(dir.path());
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));
    InstallSettings::WriteDefaults();
    ConnectionSettingsFile::WriteDefaults(dir.filePath("System/conn.ini"));
    DatabaseCreator::Create(dir.filePath("Data/qn.fdb"), InstallSettings::DatabasePassword());
}
