#pragma once

#include <QByteArray>
#include <QString>

// A file that appears under its name only once it is complete: the content goes to a new file
// beside the target, reaches the disk, and then takes the target's name in one step. Any failure
// leaves the old file (or none) and throws AppError saying in Portuguese what failed and why.
class WholeFile {
public:
    // Who may read the file: as the file it replaces allowed (the system's default for a new
    // file), or its owner alone (a file that holds secrets; an older file is tightened).
    enum class Access { AsBefore, OwnerOnly };

    static void Write(const QString& fileName, const QByteArray& content,
                      Access access = Access::AsBefore);

    // Puts a finished file written beside the target by someone else (a library that writes the
    // file itself) in place of the target, after making sure it reached the disk.
    static void Replace(const QString& partName, const QString& fileName);

    // "Não foi possível gravar o arquivo "...": não há espaço livre no disco em /pasta." for the
    // system's error number of a failed write.
    static QString FailureMessage(const QString& fileName, int error);
    // Why the system refused to write in the folder of `fileName`, in Portuguese.
    static QString FailureReason(const QString& fileName, int error);
};
