#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A service manager's notification socket, as systemd makes it (AF_UNIX,
// datagrams), at a path in a directory of its own, for NOTIFY_SOCKET.
// `type` SOCK_STREAM makes a socket of the wrong kind there.
class FakeNotifySocket
{
public:
    explicit FakeNotifySocket(int type = SOCK_DGRAM)
        : path_(dir_.filePath("notify").toLocal8Bit()),
          fd_(::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.constData(), sizeof address.sun_path - 1);
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (bound_ && type == SOCK_STREAM)
            bound_ = ::listen(fd_, 1) == 0;
    }
    ~FakeNotifySocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FakeNotifySocket(const FakeNotifySocket &) = delete;
    FakeNotifySocket &operator=(const FakeNotifySocket &) = delete;

    bool isValid() const { return bound_; }
    const QByteArray &path() const { return path_; }

    // The datagrams that came since the last call, oldest first; never waits.
    QByteArrayList take()
    {
        QByteArrayList received;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) >= 0)
            received << QByteArray(buffer, int(n));
        return received;
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
    int fd_;
    bool bound_ = false;
};
