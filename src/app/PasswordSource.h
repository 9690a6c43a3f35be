#pragma once

#include <QString>

// A password given to a command without showing it in the process list: the first line of a
// file, or of the standard input when the name is "-" (printf '%s\n' SENHA | leitor-ensaios ...).
class PasswordSource {
public:
    PasswordSource() = delete;

    static bool IsStandardInput(const QString& fileName) { return fileName == QLatin1String("-"); }
    // The first line, without its line end; false when it cannot be read.
    static bool ReadFirstLine(const QString& fileName, QString& password);
};
