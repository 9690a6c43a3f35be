#pragma once

#include "platform/AppError.h"

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Thrown by a long operation at a point where it may stop, after a stop signal arrived.
class StopRequestedError : public AppError {
public:
    using AppError::AppError;
};

// Turns SIGINT and SIGTERM into an orderly stop. Long operations ask Received() between their
// steps; the event loop hears Stopping().
//
// The local database client installs handlers of its own for both signals and swallows them.
// So the signals are not handled at all: they are blocked and read from a signal descriptor,
// whatever handler is installed. Threads take the blocked set of the thread that starts them:
// a program that must stop on the signals calls BlockInThisProcess() before any thread starts
// (before the database client and the application object), then makes an object of this class.
// Destroying it puts the previous signal mask back.
class StopSignals : public QObject {
    Q_OBJECT

public:
    static void BlockInThisProcess();
    // Gives the stop signals their default handling again (a signal already pending then ends
    // the process): for a program that turned out not to read them.
    static void UnblockInThisProcess();
    // The command leitor-ensaios starts the program with SIGHUP held as well (see
    // src/launcher/launcher.c): the program gives it back its default handling, so a hang-up,
    // also one that came while the program loaded, ends it as before.
    static void ReleaseHangUp();

    // While it lives, programs started from this thread (the desktop's spreadsheet program)
    // take the default handling of the stop signals instead of inheriting them blocked.
    class ChildProcessScope {
    public:
        ChildProcessScope();
        ~ChildProcessScope();
        ChildProcessScope(const ChildProcessScope&) = delete;
        ChildProcessScope& operator=(const ChildProcessScope&) = delete;

    private:
        sigset_t m_previousMask{};
    };

    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The signal received (SIGINT or SIGTERM), 0 when none.
    static int Received();
    // The exit code of a program stopped by the signal: 128 + its number (130, 143).
    static int ExitCode(int signalNumber) { return 128 + signalNumber; }
    // "SIGINT" or "SIGTERM".
    static QString Name(int signalNumber);
    // Forgets a received signal (a new run in the same process).
    static void Clear();
    // Throws StopRequestedError ("<what> interrompida (SIGTERM) <where>") when a signal arrived.
    static void ThrowIfReceived(const QString& what, const QString& where);
    // The descriptor that becomes readable when a stop signal is pending (-1 when no object of
    // this class lives): a thread that waits elsewhere may poll it, without reading it.
    static int Descriptor();

signals:
    void Stopping(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    sigset_t m_previousMask{};
};
