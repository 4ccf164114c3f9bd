/*
 * Carries signals from an asynchronous handler to a Qt signal through a process-wide pipe. The
 * constructor creates the pipe, installs the handler, then watches the read end; if it cannot take
 * the signals over, errorString_ says why and notifier_ stays null. Destruction undoes these steps
 * in reverse.
 */
#include "process/signal_notifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The self-pipe: the handler may only write to it; the notifier's thread reads it.
int pipeEnds[2] = {-1, -1};

std::string failed(const std::string &call, int error)
{
    return call + ": " + std::strerror(error);
}

std::string signalName(int signal)
{
    const char *abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : std::to_string(signal);
}
} // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    // A second pipe would take the first notifier's signals from it unseen.
    if (pipeEnds[0] >= 0) {
        errorString_ = "another signal notifier holds the signals";
        return;
    }
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        errorString_ = failed("pipe2", errno);
        return;
    }

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : signalNumbers) {
        struct sigaction previous = {};
        if (sigaction(signal, &action, &previous) != 0) {
            errorString_ = failed("sigaction(" + signalName(signal) + ")", errno);
            // Undoes only what previous_ recorded: if the second of two signals fails, the first
            // gets its old handler back.
            giveSignalsBack();
            return;
        }
        previous_.emplace_back(signal, previous);
    }

    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        // Empties the pipe; the loop ends only because the read end is non-blocking. Signals that
        // piled up yield a single received().
        while (::read(pipeEnds[0], drained, sizeof drained) > 0) {
        }
        emit received();
    });
}

SignalNotifier::~SignalNotifier()
{
    // Without a notifier the pipe is either closed already or another object's, so it must be left
    // alone.
    if (!notifier_)
        return;
    delete notifier_;
    giveSignalsBack();
}

void SignalNotifier::giveSignalsBack()
{
    for (const auto &[signal, previous] : previous_)
        sigaction(signal, &previous, nullptr);
    previous_.clear();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalNotifier::onSignal(int)
{
    // The handler may interrupt code that has yet to read errno, which write() can change.
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a signal to deliver.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
