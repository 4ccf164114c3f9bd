#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// A client of QEMU's machine protocol (QMP): one JSON object a line, over the
// monitor's Unix socket. It runs no event loop: every call waits.
class Qmp
{
public:
    // Connects, waiting up to a minute for QEMU to open the socket, and
    // leaves the protocol's capabilities negotiation.
    bool connect(const QString &path);

    // The answer to a command; nothing on an error or when QEMU has gone
    // (said on stderr).
    std::optional<QJsonObject> command(const QString &name, const QJsonObject &arguments = {});

    // Whether QEMU is still there: without an event loop the socket learns
    // that it has gone only when asked to read.
    bool connected();

    // A left click at a point of a screen of that size, on an emulated
    // tablet.
    bool click(QPoint at, QSize screen);

private:
    QJsonObject next();

    QLocalSocket socket_;
};
