/*
 * Arms a timerfd with an absolute deadline in fireAt(); when the descriptor turns readable, the
 * event loop calls expired() through the notifier, which emits due(). If the constructor got no
 * descriptor, there is no notifier and fireAt() returns false.
 */
#include "timing/nanosecond_timer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

// steady_clock is CLOCK_MONOTONIC on Linux, so its time points are the
// timerfd's absolute times.
static_assert(NanosecondTimer::Clock::is_steady);

NanosecondTimer::NanosecondTimer(QObject *parent) : QObject(parent)
{
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &NanosecondTimer::expired);
}

NanosecondTimer::~NanosecondTimer()
{
    // Must go before the close: as a child it would otherwise outlive the descriptor it watches,
    // since QObject deletes children after this body.
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

bool NanosecondTimer::fireAt(Clock::time_point deadline)
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec spec{};
    // An all-zero it_value would disarm the timer instead.
    spec.it_value.tv_sec = ns / 1'000'000'000;
    // A deadline at the clock's epoch becomes 0 s and 1 ns, long past, so it fires at once.
    spec.it_value.tv_nsec = ns % 1'000'000'000 + (ns <= 0 ? 1 : 0);
    armed_ = timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr) == 0;
    return armed_;
}

void NanosecondTimer::expired()
{
    std::uint64_t expirations = 0;
    // The read also clears the readiness, which would otherwise activate the notifier again and
    // again. If the deadline was moved meanwhile, the non-blocking read fails and the timer stays
    // armed.
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // Cleared before the signal, so that a directly connected slot can call fireAt() for the next
    // deadline and isArmed() stays true.
    armed_ = false;
    emit due();
}
