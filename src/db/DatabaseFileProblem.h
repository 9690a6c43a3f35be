#pragma once

#include <QString>

// What is wrong with a local database file that the engine cannot open, and what the user can
// do about it, in Portuguese.
class DatabaseFileProblem {
public:
    static QString Describe(const QString& fileName, const QString& engineMessage);
    // Throws DatabaseError with the description when the file is plainly no database of the
    // engine (its header page, or a size that is no whole number of pages): the engine would
    // end the program on such a file rather than report it.
    static void CheckBeforeOpening(const QString& fileName);
};
