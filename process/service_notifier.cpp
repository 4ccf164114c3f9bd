/*
 * Sends state datagrams to the socket named in the environment. The constructor reads the name,
 * builds the address and opens the socket once; what goes wrong there is kept in unusable_ and
 * surfaces only when notify() is called. Setup and send failures share one outlet, complain(),
 * which speaks once per object.
 */
#include "process/service_notifier.h"

#include "process/error_line.h"

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <unistd.h>

ServiceNotifier::ServiceNotifier() : name_(qgetenv("NOTIFY_SOCKET"))
{
    if (name_.isEmpty())
        return;
    address_.sun_family = AF_UNIX;
    // An abstract name has no terminating NUL; a path has one.
    const bool abstract = name_.startsWith('@');
    // Counts the bytes that belong to the address: "/run/x" takes 7 with its NUL, "@abc" takes 4,
    // its '@' being overwritten by a NUL below.
    const std::size_t length = name_.size() + (abstract ? 0 : 1);
    if (!abstract && !name_.startsWith('/')) {
        unusable_ = "not an absolute path nor an abstract name (@NAME)";
        return;
    }
    if (length > sizeof address_.sun_path) {
        unusable_ = "longer than a socket address can be (" +
                    QByteArray::number(int(sizeof address_.sun_path) - 1) + " bytes)";
        return;
    }
    std::memcpy(address_.sun_path, name_.constData(), name_.size());
    if (abstract)
        address_.sun_path[0] = '\0';
    // An abstract name ends where this length says, so passing the whole structure's size would
    // make the trailing zeros part of the name.
    addressLength_ = socklen_t(offsetof(sockaddr_un, sun_path) + length);
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        unusable_ = std::strerror(errno);
}

ServiceNotifier::~ServiceNotifier()
{
    if (socket_ >= 0)
        ::close(socket_);
}

void ServiceNotifier::notify(const QByteArray &state)
{
    if (!enabled())
        return;
    if (!unusable_.isEmpty()) {
        complain(unusable_);
        return;
    }
    // MSG_DONTWAIT turns a full queue into a failure instead of blocking the caller.
    const ssize_t sent =
        ::sendto(socket_, state.constData(), state.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr *>(&address_), addressLength_);
    if (sent != state.size())
        complain(sent < 0 ? std::strerror(errno) : "the datagram was cut short");
}

void ServiceNotifier::complain(const QByteArray &cause)
{
    if (complained_)
        return;
    complained_ = true;
    printErrorLine("cannot notify the service manager at NOTIFY_SOCKET=" + name_.toStdString() +
                   ": " + cause.toStdString() +
                   "; systemd will not learn that the dashboard is up and alive (outside a "
                   "systemd unit, unset NOTIFY_SOCKET)");
}

// 30000000 microseconds give 15000 ms; 1500 divide down to 0 and are raised to 1, because 0 means
// no pings.
std::chrono::milliseconds watchdogPingInterval(const QByteArray &watchdogUsec,
                                               const QByteArray &watchdogPid, qint64 ownPid)
{
    // Zero, too, for anything but a whole number.
    const qulonglong usec = watchdogUsec.toULongLong();
    if (usec == 0)
        return std::chrono::milliseconds(0);
    if (!watchdogPid.isEmpty() && watchdogPid.toLongLong() != ownPid)
        return std::chrono::milliseconds(0);
    // Half the period, at least a millisecond.
    return std::chrono::milliseconds(std::max<qulonglong>(usec / 2000, 1));
}
