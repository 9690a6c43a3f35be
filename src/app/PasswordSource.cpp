/*
 * Reads a password as UTF-8 from the first line of a file or standard input; password stays
 * untouched when opening fails.
 */
#include "app/PasswordSource.h"

#include <QFile>

#include <cstdio>

bool PasswordSource::ReadFirstLine(const QString& fileName, QString& password) {
    QFile file;
    const bool opened = IsStandardInput(fileName)
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    if (!opened) {
        return false;
    }
    password =
        QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return true;
}
