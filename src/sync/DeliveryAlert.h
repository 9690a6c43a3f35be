#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;
class DeliveryDigest;

// The alert mail of an unattended delivery (`--alerta ENDEREÇO[,ENDEREÇO...]`, with
// `--alerta-sempre` after every delivery): the digest sent through the mail server of the
// program's settings when an equipment got worse.
class DeliveryAlert {
public:
    // The exit code of an update whose alert could not be sent.
    static constexpr int MailFailed = 5;

    QStringList Recipients;
    bool Always = false;

    // From the options of --sync and --import; no recipients when --alerta is missing.
    static DeliveryAlert FromOptions(const QCommandLineParser& parser);

    bool Wanted() const { return !Recipients.isEmpty(); }
    // Whether this digest is mailed: recipients, and an equipment worse, a run interrupted after
    // storing something, or --alerta-sempre.
    bool Due(const DeliveryDigest& digest) const;

    // "Leitor de Ensaios: 2 equipamento(s) piorou(aram) — cliente 101", or "... sem
    // alterações — cliente 101", after "entrega não concluída" when the run was cut; `clients`
    // names the clients when the delivery brought none.
    static QString Subject(const DeliveryDigest& digest, const QList<int>& clients);
    // The digest's lines; the details of each equipment that got worse or better; a blank line,
    // the fleet's counts per condition.
    static QStringList Body(const DeliveryDigest& digest);

    // Sends the mail when it is due; a failure is printed on err. Returns the command's exit
    // code: the update's, or MailFailed when the update succeeded and the mail did not.
    int SendAfterUpdate(const DeliveryDigest& digest, const QList<int>& clients, int updateExit,
                        QTextStream& err) const;
};
