#pragma once

#include <QString>

// The active client: Code > 0 means a client is active; an empty Name means none was chosen.
struct ClientIdentity {
    int Code = 0;
    QString Name;
    QString Cnpj;
};

class ActiveClientInfo {
public:
    ClientIdentity Cli;

    int Code() const { return Cli.Code; }
    const QString& Name() const { return Cli.Name; }
    const QString& Cnpj() const { return Cli.Cnpj; }
    void Activate(int code, const QString& name, const QString& cnpj) { Cli = {code, name, cnpj}; }
};
