/*
 * Turns a POSIX signal into a Qt signal in two halves: the handler writes one byte to a pipe, and
 * the notifier empties the pipe and emits received(). The pipe is static because a handler gets no
 * object pointer.
 */
#include "process/signal_notifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The self-pipe: the handler may only write to it; the notifier's thread reads it.
int pipeEnds[2] = {-1, -1};
} // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = errno;
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        // Reads until the non-blocking pipe is empty, so signals that pile up give one received().
        while (::read(pipeEnds[0], drained, sizeof drained) > 0) {
        }
        emit received();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : signalNumbers) {
        previous_.push_back({signal, {}});
        sigaction(signal, &action, &previous_.back().second);
    }
}

SignalNotifier::~SignalNotifier()
{
    if (!notifier_)
        return;
    // The old handlers go back before the pipe closes; a handler still installed would write to a
    // closed descriptor.
    for (const auto &[signal, previous] : previous_)
        sigaction(signal, &previous, nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalNotifier::onSignal(int)
{
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a signal to deliver.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
