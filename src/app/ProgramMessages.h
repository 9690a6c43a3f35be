#pragma once

#include <QString>

// The four message boxes of the program, with their fixed titles.
class ProgramMessages {
public:
    // "Confirmação": true exactly when the user answers Yes.
    bool Confirm(const QString& text) const;
    // "Não Conformidade"
    void Error(const QString& text) const;
    // "Informação"
    void Inform(const QString& text) const;
    // "Atenção"
    void Warn(const QString& text) const;
};
