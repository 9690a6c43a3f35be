#pragma once

#include "app/MailSettings.h"
#include "app/RemoteSettings.h"

#include <QString>

class IniFile;

// The configuration file System/conn.ini: every value stored through XorScramble.
class ConnectionSettingsFile {
public:
    ConnectionSettingsFile() = delete;

    // Shown in the error box when the file is missing at start; the program then ends.
    static constexpr char MissingFileText[] = "Arquivo de configuração remota não localizado.";
    // Shown in the warning box when the file has no SourceServer section.
    static constexpr char MissingRemoteText[] =
        "Não será possível sincronizar com servidor remoto. Configuração não localizada.";

    // AppDir + "System/conn.ini".
    static QString FileName();

    // False when the file does not exist. Otherwise applies the file's keys in order; on the
    // first problem shows it in the warning box and leaves the keys after it as they were
    // passed in.
    static bool Load(RemoteSettings& remote, MailSettings& mail);

    // Writes the SourceServer keys; an empty user name or password leaves the stored one.
    static void SaveRemote(const RemoteSettings& settings);
    // Writes all MailServer keys.
    static void SaveMail(const MailSettings& settings);

    // "Abrir a Situação da Frota ao iniciar": off unless stored on.
    static bool OpenFleetAtStart();
    static void SaveOpenFleetAtStart(bool open);

    // Replaces fileName with the configuration of a new installation.
    static void WriteDefaults(const QString& fileName);

private:
    static void readRemote(const IniFile& ini, RemoteSettings& remote);
    static void readMail(const IniFile& ini, MailSettings& mail);
};
