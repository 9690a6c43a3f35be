/*
 * Explains a PostgreSQL connection failure in Portuguese by running the client's message through
 * an ordered table of regular expressions and building the answer from the first rule that
 * matches. Rules marked unreachable get the shared advice on server, address and port appended. A
 * message that no rule recognises is quoted on one line with the same advice.
 */
#include "app/LabConnectionFailure.h"

#include <QRegularExpression>

#include <vector>

namespace {
const QString kCheckAddress = QStringLiteral(
    " Verifique se o servidor da Quenara está ligado e se o endereço e a porta gravados estão "
    "certos (Configurações > Conexão... na janela principal, ou \"leitor-ensaios --set-server "
    "HOST[:PORTA]\"); a próxima atualização tenta de novo.");

// The client library's words and what they mean here; %1 is "host, porta N", %2 what the pattern
// captured. A failure to reach the server ends with what to check.
struct Rule {
    const char* pattern;
    const char* sentence;
    // False where the server did answer and refused; those sentences carry their own advice
    // instead of kCheckAddress.
    bool unreachable;
};

const std::vector<Rule>& rules() {
    // Built once, on the first call. Order decides: when a message fits several rules, the one
    // higher in this table wins, wherever its words stand in the message.
    static const std::vector<Rule> kRules = {
        {"Connection refused",
         "o servidor em %1 recusou a conexão: nenhum serviço PostgreSQL atende nesse endereço e "
         "porta.",
         true},
        {"timeout expired|timed out",
         "o servidor em %1 não respondeu no tempo limite (10 segundos).", true},
        {"could not translate host name \"([^\"]*)\"",
         "o nome \"%2\" não foi encontrado na rede (DNS).", true},
        {"No route to host|Network is unreachable", "a rede desta estação não alcança %1.", true},
        {"password authentication failed for user \"([^\"]*)\"",
         "o servidor em %1 recusou o usuário \"%2\" ou a sua senha. Grave o usuário e a senha "
         "certos em Configurações > Conexão... na janela principal.",
         false},
        {"database \"([^\"]*)\" does not exist",
         "o banco de dados \"%2\" não existe no servidor em %1. Grave o nome certo em "
         "Configurações > Conexão... na janela principal.",
         false},
        {"no pg_hba.conf entry",
         "o servidor em %1 não aceita conexões desta estação (pg_hba.conf do servidor); peça ao "
         "laboratório que libere o endereço desta estação.",
         false},
    };
    return kRules;
}

}  // namespace

QString LabConnectionFailure::Describe(const QString& host, int port,
                                       const QString& clientMessage) {
    const QString where = QStringLiteral("%1, porta %2").arg(host).arg(port);
    for (const Rule& rule : rules()) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(rule.pattern)).match(clientMessage);
        if (match.hasMatch()) {
            QString text = QString::fromUtf8(rule.sentence).arg(where);
            if (match.lastCapturedIndex() >= 1) {
                text = text.arg(match.captured(1));
            }
            return text + (rule.unreachable ? kCheckAddress : QString());
        }
    }
    QString whole = clientMessage.trimmed();
    // Joins the lines, so "a\n  b" becomes "a; b"; trimming first keeps a final line break from
    // leaving a stray separator.
    whole.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral("; "));
    // Both values go in with one arg call, so a "%1" inside the client's message is not taken for
    // a place marker.
    return QStringLiteral("a conexão ao servidor em %1 falhou com a mensagem \"%2\".")
               .arg(where, whole) +
           kCheckAddress;
}
