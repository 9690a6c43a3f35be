/*
 * Independent helpers for text, dates, message boxes, program versions, network names and number
 * parsing. The version functions share one marker built into the program: ProgramVersionText
 * parses it from memory, FileVersionText searches a file for it, and both go through findVersion.
 * The version and network lookups report failure as an empty string, while DecimalToInt throws.
 */
#include "app/Helpers.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"

#include <QByteArrayView>
#include <QFile>

#include <limits>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// Two levels are needed so that the argument is expanded before it is quoted: with
// QN_VERSION_MAJOR defined as 3, a single level would give "QN_VERSION_MAJOR" instead of "3".
#define QN_STRINGIFY2(x) #x
#define QN_STRINGIFY(x) QN_STRINGIFY2(x)

namespace {
// Linux programs carry no version resource: the program carries this marker instead, and
// FileVersionText finds it in the file. `used` and the read in ProgramVersionText keep it.
[[gnu::used]] volatile const char kVersionMarker[] =
    "QNFILEVERSION:" QN_STRINGIFY(QN_VERSION_MAJOR) "." QN_STRINGIFY(
        QN_VERSION_MINOR) "." QN_STRINGIFY(QN_VERSION_PATCH) "." QN_STRINGIFY(QN_VERSION_TWEAK);

constexpr QByteArrayView kMarkerPrefix("QNFILEVERSION:");
// Nine digits always fit the 64-bit conversion in parseVersionAt; a longer number makes the whole
// version invalid.
constexpr int kMaxNumberDigits = 9;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses "n.n.n.n" at pos; returns the numbers without leading zeros, or empty.
QString parseVersionAt(QByteArrayView data, qsizetype pos) {
    QStringList parts;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= data.size() || data[pos] != '.') {
                return {};
            }
            ++pos;
        }
        const qsizetype start = pos;
        while (pos < data.size() && isDigit(data[pos]) && pos - start < kMaxNumberDigits) {
            ++pos;
        }
        if (pos == start) {
            return {};
        }
        parts << QString::number(data.sliced(start, pos - start).toByteArray().toULongLong());
    }
    // Refuses a last number with a tenth digit; in the first three numbers that digit already
    // fails the test for the dot.
    if (pos < data.size() && isDigit(data[pos])) {
        return {};
    }
    return parts.join('.');
}

QString findVersion(QByteArrayView data) {
    // The search text itself is in the program too; skip every hit that is not followed by numbers.
    for (qsizetype at = data.indexOf(kMarkerPrefix); at >= 0;
         at = data.indexOf(kMarkerPrefix, at + 1)) {
        const QString version = parseVersionAt(data, at + kMarkerPrefix.size());
        if (!version.isEmpty()) {
            return version;
        }
    }
    return {};
}

#ifdef Q_OS_WIN
bool startSockets() {
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}
void stopSockets() {
    WSACleanup();
}
#else
// Sockets need no start-up here; the pair exists so that the callers need no platform checks.
bool startSockets() {
    return true;
}
void stopSockets() {}
#endif
}  // namespace

// QString::left returns the whole text for a negative length, so such an n is caught first and
// gives an empty text. CopyTail does the same for right.
QString CopyHead(const QString& text, int n) {
    return n <= 0 ? QString() : text.left(n);
}

QString CopyTail(const QString& text, int n) {
    return n <= 0 ? QString() : text.right(n);
}

// The searched text comes first, before the text to change. A count of 0 replaces every
// occurrence, a positive one at most that many, and a negative one none: replacing "." by "" in
// "a.b.c" with count 1 gives "ab.c". An empty oldText would match at any position, so it returns
// the text unchanged.
QString ReplaceText(const QString& oldText, const QString& text, const QString& newText,
                    int count) {
    if (count < 0 || oldText.isEmpty()) {
        return text;
    }
    QString result = text;
    if (count == 0) {
        return result.replace(oldText, newText, Qt::CaseSensitive);
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype at = result.indexOf(oldText, 0, Qt::CaseSensitive);
        if (at < 0) {
            break;
        }
        result.replace(at, oldText.size(), newText);
    }
    return result;
}

QString SqlDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Uses the first bracket of each kind: "x [abc] y" gives "abc". Without either bracket the whole
// text comes back, and with the closing one first, as in "a]b[", the result is empty.
QString BracketedPart(const QString& text) {
    const qsizetype open = text.indexOf('[');
    const qsizetype close = text.indexOf(']');
    if (open < 0 || close < 0) {
        return text;
    }
    if (close < open) {
        return {};
    }
    return text.mid(open + 1, close - open - 1);
}

void InformBracketed(const QString& message) {
    MessageBoxes::Show({QStringLiteral("Informação"), BracketedPart(message), BoxIcon::Information,
                        BoxButtons::Ok});
}

void WarnBox(const QString& message) {
    MessageBoxes::Show({QStringLiteral("Atenção"), message, BoxIcon::Warning, BoxButtons::Ok});
}

QString FileVersionText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The mapping lasts only while `file` is open; findVersion returns a string of its own, so
    // nothing points into it afterwards. Where mapping fails, as for an empty file, the content is
    // read instead.
    if (const uchar* mapped = file.map(0, file.size())) {
        return findVersion(QByteArrayView(mapped, file.size()));
    }
    return findVersion(file.readAll());
}

QString ProgramVersionText() {
    QByteArray marker;
    // Copied one character at a time because the array is volatile; the terminating zero is left
    // out.
    for (char c : kVersionMarker) {
        if (c != '\0') {
            marker.append(c);
        }
    }
    return findVersion(marker);
}

QString HostNameOf(const QString& address) {
    if (!startSockets()) {
        return {};
    }
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.toLatin1().constData(), &socketAddress.sin_addr) != 1) {
        return {};
    }
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail, giving an empty result; otherwise the
    // numeric address would come back as the name.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host,
                    sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
        return {};
    }
    return QString::fromLocal8Bit(host);
}

QString LocalAddress() {
    if (!startSockets()) {
        return {};
    }
    // Zero-filled and one byte longer than the length passed on, so the name is terminated even if
    // it is cut.
    char name[65] = {};
    if (gethostname(name, 64) != 0) {
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) {
        return {};
    }
    // With several IPv4 addresses for this host, the last one in the list is used.
    const addrinfo* last = list;
    while (last->ai_next != nullptr) {
        last = last->ai_next;
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(last->ai_addr);
    const bool ok = inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr;
    // Only after inet_ntop, since ipv4 points into this list.
    freeaddrinfo(list);
    stopSockets();
    return ok ? QString::fromLatin1(text) : QString();
}

int DecimalToInt(const QString& text) {
    bool ok = false;
    // A text with surrounding blanks is emptied so that it fails: toLongLong alone would accept "
    // 5".
    const QString digits = text.trimmed() == text ? text : QString();
    const qlonglong value = digits.toLongLong(&ok, 10);
    // 3000000000 parses as a 64-bit number but is refused here, so the cast below cannot change
    // the value.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return int(value);
}
