/*
 * Explains in the user's terms why a local database file does not open, and screens its header
 * before the engine sees it. CheckBeforeOpening reads the header and size itself; Describe looks
 * at the file's state on disk and falls back on the message it is given.
 * SchemaUpgrade::ApplyToFile hooks both into its connection.
 */
#include "db/DatabaseFileProblem.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <unistd.h>

// The order of the checks matters: access() would also fail on a missing file, so existence comes
// first, and damage is the conclusion when nothing else explains the failure.
QString DatabaseFileProblem::Describe(const QString& fileName, const QString& engineMessage) {
    const QFileInfo file(fileName);
    const QString opening =
        QStringLiteral("Não foi possível abrir o banco de dados local %1: ").arg(fileName);
    if (!file.exists()) {
        return opening + QStringLiteral(
                             "o arquivo não existe. Execute \"leitor-ensaios --setup\" "
                             "para criá-lo.");
    }
    if (file.isDir()) {
        return opening + QStringLiteral(
                             "é uma pasta, não um arquivo. Remova-a ou renomeie-a e "
                             "execute \"leitor-ensaios --setup\" para criar o banco.");
    }
    if (::access(file.absoluteFilePath().toLocal8Bit().constData(), R_OK | W_OK) != 0) {
        return opening + QStringLiteral(
                             "sem permissão de leitura e escrita no arquivo. Dê essas "
                             "permissões ao usuário que usa o programa (por exemplo, "
                             "chmod u+rw) e tente de novo.");
    }
    // arg() applies to this second text alone, so a "%1" in the file name is not replaced by the
    // engine's message.
    return opening + QStringLiteral(
                         "o arquivo está danificado ou não é um banco de dados do programa (%1). "
                         "Restaure uma cópia de segurança ou renomeie o arquivo e execute "
                         "\"leitor-ensaios --setup\" para criar um banco vazio.")
                         .arg(engineMessage);
}

namespace {
// The header page of the engine's files: page type 1, then the page size and the on-disk
// structure version (12 for this engine) at bytes 16 and 18.
constexpr char kHeaderPageType = 1;
constexpr quint16 kOnDiskVersion = 12;

bool looksLikeDatabase(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return true;  // the engine reports what keeps it from reading
    }
    const QByteArray header = file.read(20);
    if (header.size() < 20 || header.at(0) != kHeaderPageType) {
        return false;
    }
    const quint16 pageSize = qFromLittleEndian<quint16>(header.constData() + 16);
    // The mask drops the top bit: 0x800C still gives 12.
    const quint16 version = qFromLittleEndian<quint16>(header.constData() + 18) & 0x7FFF;
    // A power of two shares no bit with the number below it: 8192 & 8191 is 0, while 6000 & 5999
    // is not. A page size of 0 fails here, before the division below.
    const bool knownPageSize =
        pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return knownPageSize && version == kOnDiskVersion && file.size() % pageSize == 0 &&
           file.size() >= 4 * qint64(pageSize);
}
}  // namespace

void DatabaseFileProblem::CheckBeforeOpening(const QString& fileName) {
    const QFileInfo file(fileName);
    // A missing file or a folder passes this check; Describe has its own texts for both.
    if (file.isFile() && !looksLikeDatabase(fileName)) {
        throw DatabaseError(Describe(
            fileName, QStringLiteral("cabeçalho ou tamanho que não é de um banco de dados")));
    }
}
