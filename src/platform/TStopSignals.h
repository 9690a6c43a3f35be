#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into an orderly stop. The handler only records the signal; long
// operations ask Received() between their steps, and the event loop hears Stopping().
//
// The local database client installs handlers of its own for both signals and swallows them,
// so an object of this class is made after the client library is loaded and connected. While
// it lives its handlers are in force; destroying it puts the previous ones back.
class TStopSignals : public QObject {
    Q_OBJECT

public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

    // The signal received (SIGINT or SIGTERM), 0 when none.
    static int Received();
    // The exit code of a program stopped by the signal: 128 + its number (130, 143).
    static int ExitCode(int signalNumber) { return 128 + signalNumber; }
    // "SIGINT" or "SIGTERM".
    static QString Name(int signalNumber);
    // Forgets a received signal (a new run in the same process).
    static void Clear();

signals:
    void Stopping(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
