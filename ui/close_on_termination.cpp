#include "ui/close_on_termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The self-pipe: the handler may only write to it; the GUI thread reads it.
int pipeEnds[2] = {-1, -1};
} // namespace

CloseOnTermination::CloseOnTermination(QWidget *window) : window_(window)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without it the signals keep their old meaning; the dashboard still runs.
        std::fprintf(stderr, "%s: SIGTERM and SIGINT will not close the window: pipe: %s\n",
                     qPrintable(QCoreApplication::applicationName()), std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (::read(pipeEnds[0], drained, sizeof drained) > 0) {
        }
        window_->close();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
}

CloseOnTermination::~CloseOnTermination()
{
    if (!notifier_)
        return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void CloseOnTermination::onSignal(int)
{
    const int saved = errno;
    const char byte = 0;
    // A full pipe already holds a request to close.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
