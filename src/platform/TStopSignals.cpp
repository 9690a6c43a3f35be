#include "platform/TStopSignals.h"

#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {
volatile std::sig_atomic_t g_received = 0;
int g_pipe[2] = {-1, -1};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

// Only async-signal-safe work here: record the signal and wake the event loop.
void onSignal(int signalNumber) {
    g_received = signalNumber;
    if (g_pipe[1] >= 0) {
        const char byte = static_cast<char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    }
}

void install(int signalNumber, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, previous);
}
}  // namespace

TStopSignals::TStopSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) == 0) {
        ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignal(); });
    }
    install(SIGINT, &g_previousInt);
    install(SIGTERM, &g_previousTerm);
}

TStopSignals::~TStopSignals() {
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    delete m_notifier;
    for (int& end : g_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

int TStopSignals::Received() {
    return g_received;
}

QString TStopSignals::Name(int signalNumber) {
    return signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
}

void TStopSignals::Clear() {
    g_received = 0;
}

void TStopSignals::readSignal() {
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) == 1) {
        emit Stopping(static_cast<unsigned char>(byte));
    }
}
