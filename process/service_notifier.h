#pragma once

#include <QByteArray>

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>

// The service manager's notification protocol, as systemd documents it for
// sd_notify(3): one datagram of "NAME=value" lines to the AF_UNIX socket
// that NOTIFY_SOCKET names (a path, or an abstract name after '@'). Spoken
// without libsystemd: the protocol is a few lines, and the library would be
// one more dependency of every package and cross sysroot for them.
class ServiceNotifier
{
public:
    // The socket the environment's NOTIFY_SOCKET names; none when it is unset
    // or empty (not started by a service manager), and then nothing is sent.
    ServiceNotifier();
    ~ServiceNotifier();

    ServiceNotifier(const ServiceNotifier &) = delete;
    ServiceNotifier &operator=(const ServiceNotifier &) = delete;

    bool enabled() const { return !name_.isEmpty(); }

    // Sends `state` in one datagram, without waiting: a service manager too
    // busy to take it would not act on it either. The first failure costs one
    // line on stderr; what fails after it is dropped without a word.
    void notify(const QByteArray &state);

private:
    void complain(const QByteArray &cause);

    QByteArray name_;
    sockaddr_un address_{};
    socklen_t addressLength_ = 0;
    int socket_ = -1;
    // Why no datagram can be sent, found before the first one.
    QByteArray unusable_;
    bool complained_ = false;
};

// How often to send WATCHDOG=1 for the watchdog that WATCHDOG_USEC (its
// period in microseconds) and WATCHDOG_PID (the process it watches) describe:
// half the period, as sd_watchdog_enabled(3) advises; zero, for no pings,
// when the period is unset, zero or not a number, or when it watches another
// process than `ownPid`.
std::chrono::milliseconds watchdogPingInterval(const QByteArray &watchdogUsec,
                                               const QByteArray &watchdogPid, qint64 ownPid);
