#pragma once

#include <QString>

// The database engine speaks English. What it says about a refused statement is told to the user
// as a Portuguese clause ("o valor "abc" não pôde ser convertido para o tipo da sua coluna"),
// without a capital or a final stop, for the caller to say where it happened. A message the
// program does not know is kept whole behind a Portuguese lead.
class EngineMessage {
public:
    static QString Clause(const QString& engineText);
    // The database file whose write failed for want of room on its disk, or an empty text when
    // the message says something else.
    static QString DiskFullFile(const QString& engineText);
};
