/*
 * Decides whether the digest of an unattended delivery is mailed, composes the mail and sends it.
 * FromOptions takes the recipients and the switch from the command line; SendAfterUpdate then asks
 * Due, fills a message with Subject and Body and sends it over the program's shared mail
 * connection. The update's exit code passes through SendAfterUpdate, and a failed mail replaces it
 * only if the update had succeeded.
 */
#include "sync/DeliveryAlert.h"

#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "sync/DeliveryAlertDetails.h"
#include "sync/DeliveryDigest.h"

#include <QCommandLineParser>
#include <QTextStream>

DeliveryAlert DeliveryAlert::FromOptions(const QCommandLineParser& parser) {
    DeliveryAlert alert;
    // Blank pieces are dropped: "a, ,b," gives the two recipients "a" and "b", and a value of
    // commas alone leaves the alert unwanted.
    for (const QString& value : parser.values(QStringLiteral("alerta"))) {
        for (const QString& address : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!address.trimmed().isEmpty()) {
                alert.Recipients << address.trimmed();
            }
        }
    }
    alert.Always = parser.isSet(QStringLiteral("alerta-sempre"));
    return alert;
}

// A run that stopped halfway is news in itself when it stored anything: whoever reads the
// alerts learns what arrived and that the rest did not.
bool DeliveryAlert::Due(const DeliveryDigest& digest) const {
    const bool cutAfterStoring = digest.Interrupted() && !digest.NothingArrived();
    // Without recipients nothing is due, not even with Always.
    return Wanted() &&
           (Always || digest.WorseCount() > 0 || digest.WithdrawnCount() > 0 || cutAfterStoring);
}

QString DeliveryAlert::Subject(const DeliveryDigest& digest, const QList<int>& clients) {
    QList<int> named = digest.Clients();
    if (named.isEmpty()) {
        named = clients;
    }
    QStringList codes;
    for (int client : named) {
        codes << QString::number(client);
    }
    const QString whom = codes.isEmpty() ? QString()
                         : codes.size() == 1
                             ? QStringLiteral(" — cliente ") + codes.first()
                             : QStringLiteral(" — clientes ") + codes.join(QStringLiteral(", "));
    const int worse = digest.WorseCount();
    const int better = digest.BetterCount();
    QStringList news;
    if (digest.Interrupted()) {
        news << QStringLiteral("entrega não concluída");
    }
    // The worse count is written even when it is zero: one improvement alone gives "0
    // equipamento(s) piorou(aram), 1 melhorou(aram)".
    if (worse > 0 || better > 0) {
        QString change = QStringLiteral("%1 equipamento(s) piorou(aram)").arg(worse);
        if (better > 0) {
            change += QStringLiteral(", %1 melhorou(aram)").arg(better);
        }
        news << change;
    }
    if (news.isEmpty()) {
        news << QStringLiteral("sem alterações");
    }
    return QStringLiteral("Leitor de Ensaios: ") + news.join(QStringLiteral(", ")) + whom;
}

QStringList DeliveryAlert::Body(const DeliveryDigest& digest) {
    QStringList body = digest.Lines();
    const QStringList details = DeliveryAlertDetails::Lines(digest);
    if (!details.isEmpty()) {
        body << QString() << QStringLiteral("Detalhes:") << QString() << details;
    }
    const QStringList counts = digest.ReadFleetCountLines();
    if (!counts.isEmpty()) {
        body << QString() << counts;
    }
    return body;
}

int DeliveryAlert::SendAfterUpdate(const DeliveryDigest& digest, const QList<int>& clients,
                                   int updateExit, QTextStream& err) const {
    if (!Due(digest)) {
        return updateExit;
    }
    // A copy, so the fields not set here come from the shared message, and that one keeps its own
    // recipients and text.
    MailMessage message = connections->MSG;
    message.Recipients = Recipients;
    message.Subject = Subject(digest, clients);
    message.Body = Body(digest);
    try {
        connections->SMTP.Connect();
        connections->SMTP.Send(message);
        connections->SMTP.Disconnect();
        return updateExit;
    } catch (...) {
        // The text is fetched first, while the exception is still the current one. Disconnect
        // follows because the failure may have come after Connect, with the connection still open.
        const QString reason = ErrorGuard::CurrentExceptionMessage();
        connections->SMTP.Disconnect();
        err << QStringLiteral("O alerta por e-mail não foi enviado (servidor %1:%2): %3")
                   .arg(connections->SMTP.Host)
                   .arg(connections->SMTP.Port)
                   .arg(reason)
            << Qt::endl;
        // A failed mail turns 0 into 5, but an update that ended with 6 still returns 6, and the
        // failure then shows only on err.
        return updateExit == 0 ? MailFailed : updateExit;
    }
}
