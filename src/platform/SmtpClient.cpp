/*
 * Sends plain-text mail by SMTP through libcurl and reports failures as SmtpError with Portuguese
 * texts. prepare puts the server, timeouts, encryption rule and login on a Session. Connect keeps
 * such a session in m_open once the connection succeeds, whereas Send makes its own for each
 * message and leaves the kept one alone. Compose builds the message, which libcurl then pulls
 * through readUpload. A debug callback notes the server's last reply, from which failureText
 * explains an error.
 */
#include "platform/SmtpClient.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>

#include <curl/curl.h>

namespace {
// Header values never carry a line break: a text from outside cannot add headers.
QString singleLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// Callers add their own angle brackets, so an address given with or without them ends up with one
// pair.
QString bareAddress(const QString& address) {
    QString text = singleLine(address);
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    return text;
}

// Printable ASCII passes unchanged; anything else makes the whole text one base64 encoded word, as
// mail headers require. "Olá" becomes "=?UTF-8?B?T2zDoQ==?=".
QByteArray encodedWord(const QString& text) {
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    }
    if (ascii) {
        return text.toLatin1();
    }
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray mailbox(const QString& name, const QString& address) {
    const QByteArray bracketed = "<" + bareAddress(address).toUtf8() + ">";
    const QString cleanName = singleLine(name);
    if (cleanName.isEmpty()) {
        return bracketed;
    }
    return encodedWord(cleanName) + " " + bracketed;
}

// The message and how much of it libcurl has taken; data must stay unchanged while the transfer
// runs.
struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

// Called by libcurl until it returns 0, which marks the end of the message. With 10 bytes left and
// room for 4, the calls return 4, 4, 2 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = qMin(room, upload->data.size() - upload->sent);
    memcpy(buffer, upload->data.constData() + upload->sent, static_cast<size_t>(n));
    upload->sent += n;
    return static_cast<size_t>(n);
}

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The static local runs the global set-up once, even when several threads come here first, and
// before the first handle is made.
void ensureGlobalInit() {
    static GlobalInit init;
}
}  // namespace

// One libcurl handle with the server's last reply, so that a failure shows what the server said.
struct SmtpClient::Session {
    CURL* curl = nullptr;
    QByteArray lastReply;
    // The refusal told when the encryption a login needs cannot be had; empty when none is needed.
    QString encryptionRefusal;
    // libcurl keeps a pointer to this list instead of a copy, so the session owns it and frees it
    // after the handle.
    curl_slist* recipients = nullptr;
    Upload upload;

    Session() {
        ensureGlobalInit();
        curl = curl_easy_init();
    }
    ~Session() {
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
        curl_slist_free_all(recipients);
    }

    // Incoming header lines are the server's replies. Each non-blank one replaces the one before,
    // so the last remains when the transfer fails. The data has no terminating zero, hence the
    // explicit size.
    static int trace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        if (type == CURLINFO_HEADER_IN) {
            const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
            if (!line.isEmpty()) {
                static_cast<Session*>(user)->lastReply = line;
            }
        }
        return 0;
    }

    // The server's refusal when it sent one (4xx/5xx), told in Portuguese with its own reply;
    // otherwise what went wrong on the way to it.
    QString failureText(CURLcode code) const {
        // Checked before the reply: a server may answer the STARTTLS request itself with an error,
        // and this text tells the user what to do.
        if (code == CURLE_USE_SSL_FAILED && !encryptionRefusal.isEmpty()) {
            return encryptionRefusal;
        }
        // A last reply such as 250 reports success and explains nothing, so the libcurl code
        // decides then.
        if (!lastReply.isEmpty() && (lastReply.startsWith('4') || lastReply.startsWith('5'))) {
            return QStringLiteral("%1 (resposta do servidor: %2).")
                .arg(replyMeaning(lastReply), QString::fromUtf8(lastReply));
        }
        return transferFailure(code);
    }

    static QString replyMeaning(const QByteArray& reply) {
        static const QHash<QByteArray, QString> kMeanings = {
            {"421", QStringLiteral("O servidor de e-mail não está atendendo no momento")},
            {"530", QStringLiteral("O servidor de e-mail exige usuário e senha")},
            {"534", QStringLiteral("O servidor de e-mail não aceita esta forma de autenticação")},
            {"535", QStringLiteral("O servidor de e-mail recusou o usuário ou a senha")},
            {"550", QStringLiteral("O servidor de e-mail recusou o endereço")},
            {"553", QStringLiteral("O servidor de e-mail recusou o endereço")},
            {"554", QStringLiteral("O servidor de e-mail recusou a mensagem")},
        };
        // The first three characters are the reply code. For a code not listed the first digit
        // decides: 452 reads as a refusal for now, 552 as a plain refusal.
        const QString meaning = kMeanings.value(reply.left(3));
        if (!meaning.isEmpty()) {
            return meaning;
        }
        return reply.startsWith('4')
                   ? QStringLiteral("O servidor de e-mail recusou o pedido por enquanto")
                   : QStringLiteral("O servidor de e-mail recusou o pedido");
    }

    static QString transferFailure(CURLcode code) {
        switch (code) {
            case CURLE_COULDNT_RESOLVE_HOST:
                return QStringLiteral("O nome do servidor de e-mail não foi encontrado.");
            case CURLE_COULDNT_CONNECT:
                return QStringLiteral("O servidor de e-mail não aceitou a conexão nesta porta.");
            case CURLE_OPERATION_TIMEDOUT:
                return QStringLiteral("O servidor de e-mail não respondeu a tempo.");
            case CURLE_LOGIN_DENIED:
                return QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.");
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_USE_SSL_FAILED:
                return QStringLiteral("A conexão segura (TLS) com o servidor de e-mail falhou.");
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
            case CURLE_WEIRD_SERVER_REPLY:
                return QStringLiteral("A conexão com o servidor de e-mail foi interrompida.");
            default:
                return QStringLiteral("A comunicação com o servidor de e-mail falhou (código %1).")
                    .arg(static_cast<int>(code));
        }
    }

    // Blocks until libcurl is done. On a throw the session is freed by its owner: the unique_ptr
    // in Connect, the local variable in Send.
    void perform() {
        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            throw SmtpError(failureText(code));
        }
    }
};

SmtpClient::SmtpClient() = default;

SmtpClient::~SmtpClient() {
    Disconnect();
}

QByteArray SmtpClient::url() const {
    // Port 465 speaks TLS from the start; any other port upgrades with STARTTLS when offered.
    const QByteArray scheme = Port == 465 ? "smtps://" : "smtp://";
    // libcurl takes the path of an SMTP URL as the name to greet the server with. Spaces are
    // removed, so "My PC" is sent as "MyPC".
    QString helo = HeloName;
    helo.remove(QLatin1Char(' '));
    return scheme + QUrl::toPercentEncoding(Host.trimmed()) + ":" + QByteArray::number(Port) + "/" +
           QUrl::toPercentEncoding(helo);
}

bool SmtpClient::requiresEncryption() const {
    return !UserName.isEmpty() && !AllowUnencrypted;
}

QString SmtpClient::unencryptedLoginRefusal(const QString& host, int port) {
    return QStringLiteral(
               "O servidor de correio %1:%2 não oferece conexão criptografada (STARTTLS); a senha "
               "não foi enviada. Peça ao administrador do servidor que ative a conexão "
               "criptografada ou, se a rede for confiável, marque \"Permitir sem criptografia\" "
               "nas configurações de e-mail.")
        .arg(host)
        .arg(port);
}

// Throws before any network use when there is no handle or the host is blank. libcurl copies
// option strings, so the temporary byte arrays may end with their statement. The session is
// registered by address and must not move while its handle is in use.
void SmtpClient::prepare(Session& session) const {
    if (session.curl == nullptr) {
        throw SmtpError(QStringLiteral("Não foi possível iniciar o cliente de email."));
    }
    if (Host.trimmed().isEmpty()) {
        throw SmtpError(QStringLiteral("Servidor de email não configurado."));
    }
    CURL* curl = session.curl;
    curl_easy_setopt(curl, CURLOPT_URL, url().constData());
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(ConnectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(TransferTimeout));
    // Without a login nothing secret is sent: the connection is encrypted when the server offers
    // it. With one, unless allowed otherwise, a server without STARTTLS ends the session before
    // the login.
    const bool encrypted = requiresEncryption();
    // CURLUSESSL_ALL makes the transfer fail when no encryption can be had; CURLUSESSL_TRY goes on
    // without it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(encrypted ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    session.encryptionRefusal =
        encrypted ? unencryptedLoginRefusal(Host.trimmed(), Port) : QString();
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Session::trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds the trace with the server's replies
    // Without a user name no login is set, even if a password is filled in.
    if (!UserName.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, UserName.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, Password.toUtf8().constData());
    }
}

void SmtpClient::Connect() {
    // The old session goes first and m_open is set last, so after a failed attempt Connected() is
    // false.
    Disconnect();
    auto session = std::make_unique<Session>();
    prepare(*session);
    // libcurl sets up the connection and stops there, without sending a message.
    curl_easy_setopt(session->curl, CURLOPT_CONNECT_ONLY, 1L);
    session->perform();
    m_open = session.release();
}

bool SmtpClient::Connected() const {
    // Tells that Connect succeeded and Disconnect has not followed; the server is not asked, so a
    // connection it has since dropped still counts.
    return m_open != nullptr;
}

void SmtpClient::Disconnect() {
    // Deleting null does nothing, so this can be called without an open session, as Connect and
    // the destructor may do.
    delete m_open;
    m_open = nullptr;
}

void SmtpClient::Send(const MailMessage& message) {
    Session session;
    prepare(session);
    const QString from = bareAddress(message.FromAddress);
    curl_easy_setopt(session.curl, CURLOPT_MAIL_FROM, ("<" + from.toUtf8() + ">").constData());
    for (const QString& recipient : message.Recipients) {
        // The call returns the head of the list, which the next round and the destructor need.
        session.recipients = curl_slist_append(
            session.recipients, ("<" + bareAddress(recipient).toUtf8() + ">").constData());
    }
    curl_easy_setopt(session.curl, CURLOPT_MAIL_RCPT, session.recipients);
    // The part after the last "@" serves as the domain of the Message-ID.
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), -1)
                                                           : QStringLiteral("localhost");
    session.upload.data = Compose(message, QDateTime::currentDateTime(), domain);
    curl_easy_setopt(session.curl, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(session.curl, CURLOPT_READDATA, &session.upload);
    // Makes libcurl send a message, reading it through the callback set above.
    curl_easy_setopt(session.curl, CURLOPT_UPLOAD, 1L);
    session.perform();
}

// Date and domain come from the caller, so apart from the random Message-ID the result depends on
// the arguments alone. Every recipient is named in the To header.
QByteArray SmtpClient::Compose(const MailMessage& message, const QDateTime& date,
                               const QString& domain) {
    QStringList to;
    for (const QString& recipient : message.Recipients) {
        to << QLatin1Char('<') + bareAddress(recipient) + QLatin1Char('>');
    }
    // Mail dates need English day and month names, whatever the user's language.
    const QLocale c = QLocale::c();
    QByteArray text =
        "Date: " + c.toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1();
    // The sign is written apart from the digits: -10800 seconds are -180 minutes and give "-0300";
    // 19800 seconds give "+0530".
    const int offsetMinutes = date.offsetFromUtc() / 60;
    text += (offsetMinutes < 0 ? "-" : "+") +
            QString::asprintf("%02d%02d", qAbs(offsetMinutes) / 60, qAbs(offsetMinutes) % 60)
                .toLatin1() +
            "\r\n";
    text += "From: " + mailbox(message.FromName, message.FromAddress) + "\r\n";
    text += "To: " + to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    text += "Subject: " + encodedWord(singleLine(message.Subject)) + "\r\n";
    text += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
            bareAddress(domain).toUtf8() + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n";
    // The empty line ends the headers; without it the body would be read as more of them.
    text += "\r\n";
    for (const QString& line : message.Body) {
        QString clean = line;
        // Dropping CR first means each LF becomes exactly one CR LF; a line that already held CR
        // LF would otherwise get a doubled CR.
        clean.remove(QLatin1Char('\r'));
        text += clean.toUtf8().replace("\n", "\r\n") + "\r\n";
    }
    return text;
}
