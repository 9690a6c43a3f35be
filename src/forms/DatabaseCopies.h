#pragma once

#include <QString>

class QWidget;

// "Ferramentas > Cópia de Segurança..." and "Restaurar Cópia...": the file chosen in Qt's own
// dialog, the copy made or restored with the progress window, the result in a message.
class DatabaseCopies {
public:
    DatabaseCopies() = delete;

    // Returns whether a backup was written.
    static bool Backup(QWidget* parent);
    // Returns whether the database was replaced; the caller opens it again either way.
    static bool Restore(QWidget* parent);

    static QString SuggestedFileName();
};
