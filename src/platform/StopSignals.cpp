#include "platform/StopSignals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QString>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <csignal>

namespace {
int g_received = 0;
int g_signalFd = -1;
QPointer<StopSignals> g_instance;

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// A signal waiting on the descriptor, 0 when none; never blocks.
int takePending() {
    signalfd_siginfo info{};
    if (g_signalFd >= 0 && ::read(g_signalFd, &info, sizeof info) == sizeof info) {
        return static_cast<int>(info.ssi_signo);
    }
    return 0;
}
}  // namespace

void StopSignals::BlockInThisProcess() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopSignals::UnblockInThisProcess() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StopSignals::ReleaseHangUp() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopSignals::ChildProcessScope::ChildProcessScope() {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, &m_previousMask);
}

StopSignals::ChildProcessScope::~ChildProcessScope() {
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_previousMask);
    g_signalFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (g_signalFd >= 0) {
        m_notifier = new QSocketNotifier(g_signalFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignal(); });
    }
    g_instance = this;
}

StopSignals::~StopSignals() {
    delete m_notifier;
    if (g_signalFd >= 0) {
        ::close(g_signalFd);
        g_signalFd = -1;
    }
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

int StopSignals::Received() {
    if (g_received == 0) {
        const int signalNumber = takePending();
        if (signalNumber != 0) {
            g_received = signalNumber;
            // The event loop hears it too, once the long operation that asked gives way.
            if (g_instance) {
                QMetaObject::invokeMethod(
                    g_instance, [signalNumber] { emit g_instance->Stopping(signalNumber); },
                    Qt::QueuedConnection);
            }
        }
    }
    return g_received;
}

QString StopSignals::Name(int signalNumber) {
    return signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
}

void StopSignals::Clear() {
    g_received = 0;
}

void StopSignals::ThrowIfReceived(const QString& what, const QString& where) {
    const int signalNumber = Received();
    if (signalNumber != 0) {
        throw StopRequestedError(
            QStringLiteral("%1 interrompida (%2) %3").arg(what, Name(signalNumber), where));
    }
}

int StopSignals::Descriptor() {
    return g_signalFd;
}

void StopSignals::readSignal() {
    const int signalNumber = takePending();
    if (signalNumber != 0) {
        g_received = signalNumber;
        emit Stopping(signalNumber);
    }
}
