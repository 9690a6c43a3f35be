#include "db/DatabaseBackup.h"

#include "db/EngineStatus.h"
#include "platform/AppError.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QFile>

#include <ibase.h>

#include <cerrno>

namespace {
// The largest piece the services manager takes or gives in one call.
constexpr int kChunk = 32000;

void addString(QByteArray& block, char tag, const QByteArray& value) {
    block += tag;
    block += char(value.size() & 0xff);
    block += char((value.size() >> 8) & 0xff);
    block += value;
}

void addNumber(QByteArray& block, char tag, quint32 value) {
    block += tag;
    for (int shift = 0; shift < 32; shift += 8) {
        block += char((value >> shift) & 0xff);
    }
}

// The user and password items of a parameter block.
void addCredentials(QByteArray& block, char userTag, char passwordTag,
                    const DatabaseBackup::Database& database) {
    for (const auto& [tag, value] :
         {std::pair{userTag, database.User}, std::pair{passwordTag, database.Password}}) {
        const QByteArray bytes = value.toUtf8();
        block += tag;
        block += char(bytes.size());
        block += bytes;
    }
}

// "host/port:" or "host:" in front of a name the engine opens; nothing for the embedded engine.
QByteArray serverPrefix(const DatabaseBackup::Database& database) {
    if (database.Host.isEmpty()) {
        return {};
    }
    const QString port = database.Port > 0 ? QStringLiteral("/%1").arg(database.Port) : QString();
    return (database.Host + port + QLatin1Char(':')).toUtf8();
}

// A little-endian unsigned number of `length` bytes of an answer.
qint64 numberAt(const char* bytes, int length) {
    qint64 value = 0;
    for (int i = length - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes[i]);
    }
    return value;
}

// An attachment to a services manager, detached when it goes out of scope.
class Service {
public:
    explicit Service(const DatabaseBackup::Database& database) {
        const QByteArray name = serverPrefix(database) + "service_mgr";
        QByteArray block;
        block += char(isc_spb_version);
        block += char(isc_spb_current_version);
        addCredentials(block, char(isc_spb_user_name), char(isc_spb_password), database);
        if (isc_service_attach(m_status, 0, name.constData(), &m_handle, short(block.size()),
                               block.constData()) != 0) {
            fail();
        }
    }
    ~Service() {
        if (m_handle != 0) {
            ISC_STATUS_ARRAY status = {};
            isc_service_detach(status, &m_handle);
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void start(const QByteArray& request) {
        if (isc_service_start(m_status, &m_handle, nullptr, short(request.size()),
                              request.constData()) != 0) {
            fail();
        }
    }

    // One exchange: `send` goes to the service, the answer to `items` comes back.
    QByteArray query(const QByteArray& send, const QByteArray& items) {
        QByteArray answer(kChunk + 1024, '\0');
        if (isc_service_query(m_status, &m_handle, nullptr, short(send.size()), send.constData(),
                              short(items.size()), items.constData(), short(answer.size()),
                              answer.data()) != 0) {
            fail();
        }
        return answer;
    }

private:
    [[noreturn]] void fail() { throw DatabaseError(EngineStatus::Text(m_status)); }

    ISC_STATUS_ARRAY m_status = {};
    isc_svc_handle m_handle = 0;
};

QByteArray actionOn(char action, const DatabaseBackup::Database& database, const char* file) {
    QByteArray request(1, action);
    addString(request, char(isc_spb_dbname), database.Path.toUtf8());
    addString(request, char(isc_spb_bkp_file), QByteArray(file));
    return request;
}

// The parts of one answer of the services manager.
struct Answer {
    QByteArray data;     // output of the service
    int wanted = 0;      // bytes the service asks as its input
    bool more = false;   // the output did not fit: ask again
    bool ended = false;  // the service has nothing more to say
};

Answer read(const QByteArray& answer) {
    Answer parts;
    const char* p = answer.constData();
    const char* end = p + answer.size();
    bool emptyOutput = false;
    while (p < end && *p != char(isc_info_end)) {
        const char item = *p++;
        if (item == char(isc_info_svc_to_eof) || item == char(isc_info_svc_line)) {
            const int length = int(numberAt(p, 2));
            if (p + 2 + length > end) {
                throw DatabaseError(
                    QStringLiteral("resposta incompleta do gerenciador de serviços"));
            }
            parts.data += QByteArray(p + 2, length);
            emptyOutput = length == 0;
            p += 2 + length;
        } else if (item == char(isc_info_svc_stdin)) {
            parts.wanted = int(numberAt(p, 4));
            p += 4;
        } else if (item == char(isc_info_truncated) || item == char(isc_info_data_not_ready) ||
                   item == char(isc_info_svc_timeout)) {
            parts.more = true;
        } else {
            break;
        }
    }
    parts.ended = emptyOutput && !parts.more && parts.wanted == 0;
    return parts;
}

void writeAll(QFile& file, const QByteArray& data, const QString& target) {
    if (file.write(data) != data.size()) {
        throw AppError(WholeFile::FailureMessage(target, errno));
    }
}
}  // namespace

void DatabaseBackup::Write(const Database& database, const QString& fileName,
                           const Progress& progress) {
    const QString partName = fileName + QStringLiteral(".parcial");
    // A backup holds the whole database: readable by its owner only, as the database itself.
    QFile::remove(partName);
    QFile part(partName);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw AppError(WholeFile::FailureMessage(fileName, errno));
    }
    try {
        Service service(database);
        service.start(actionOn(char(isc_action_svc_backup), database, "stdout"));
        const QByteArray items(1, char(isc_info_svc_to_eof));
        qint64 written = 0;
        for (;;) {
            const Answer answer = read(service.query({}, items));
            writeAll(part, answer.data, fileName);
            written += answer.data.size();
            if (progress && !answer.data.isEmpty()) {
                progress(written);
            }
            if (answer.ended) {
                break;
            }
        }
        if (!part.flush()) {
            throw AppError(WholeFile::FailureMessage(fileName, errno));
        }
        part.close();
        WholeFile::Replace(partName, fileName);
    } catch (...) {
        part.close();
        QFile::remove(partName);
        throw;
    }
}

void DatabaseBackup::Restore(const QString& fileName, const Database& target,
                             const Progress& progress, Into into) {
    QFile backup(fileName);
    if (!backup.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Arquivo não encontrado: %1").arg(fileName));
    }
    bool started = false;
    try {
        Service service(target);
        QByteArray request = actionOn(char(isc_action_svc_restore), target, "stdin");
        addNumber(request, char(isc_spb_options),
                  into == Into::NewDatabase ? isc_spb_res_create : isc_spb_res_replace);
        service.start(request);
        started = into == Into::NewDatabase;
        QByteArray items;
        items += char(isc_info_svc_stdin);
        items += char(isc_info_svc_line);
        QByteArray send;
        qint64 sent = 0;
        for (;;) {
            const Answer answer = read(service.query(send, items));
            send.clear();
            if (answer.wanted > 0) {
                const QByteArray piece = backup.read(qMin(answer.wanted, kChunk));
                addString(send, char(isc_info_svc_line), piece);
                sent += piece.size();
                if (progress && !piece.isEmpty()) {
                    progress(sent);
                }
            } else if (answer.ended) {
                break;
            }
        }
    } catch (...) {
        if (started) {
            try {
                Drop(target);
            } catch (const DatabaseError&) {
                // Nothing was created, or the engine already removed it.
            }
        }
        throw;
    }
}

void DatabaseBackup::Drop(const Database& database) {
    const QByteArray name = serverPrefix(database) + database.Path.toUtf8();
    QByteArray block(1, char(isc_dpb_version1));
    addCredentials(block, char(isc_dpb_user_name), char(isc_dpb_password), database);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &handle,
                            short(block.size()), block.constData()) != 0 ||
        isc_drop_database(status, &handle) != 0) {
        throw DatabaseError(EngineStatus::Text(status));
    }
}
