/*
 * Talks to QEMU over a local socket, one request at a time and blocking until it is answered.
 * connect() has to succeed first, since it reads the greeting and sends the command that opens the
 * session to others. Requests go through command(), which writes a line and takes lines from
 * next() until one settles it; click() is three such requests in a row.
 */
#include "pi/qmp.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cstdio>

bool Qmp::connect(const QString &path)
{
    // A name that is no absolute path would be looked for in /tmp.
    const QString socketPath = QFileInfo(path).absoluteFilePath();
    QElapsedTimer waited;
    waited.start();
    while (true) {
        socket_.connectToServer(socketPath);
        if (socket_.waitForConnected(1000))
            break;
        if (waited.elapsed() > 60'000)
            return false;
        QThread::msleep(200);
    }
    return next().contains("QMP") && command("qmp_capabilities").has_value();
}

std::optional<QJsonObject> Qmp::command(const QString &name, const QJsonObject &arguments)
{
    QJsonObject c{{"execute", name}};
    if (!arguments.isEmpty())
        c["arguments"] = arguments;
    socket_.write(QJsonDocument(c).toJson(QJsonDocument::Compact) + "\n");
    socket_.flush();
    // Lines with neither "return" nor "error", such as QEMU's asynchronous events, are read and
    // dropped here. With one request outstanding at a time, the first "return" is taken as its
    // answer without an id.
    while (true) {
        const QJsonObject answer = next();
        if (answer.isEmpty() || answer.contains("error")) {
            std::fprintf(stderr, "pi_screen: %s: %s\n", qPrintable(name),
                         answer.isEmpty()
                             ? "QEMU has gone"
                             : QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
            return std::nullopt;
        }
        if (answer.contains("return"))
            return answer;
    }
}

bool Qmp::connected()
{
    // A wait of 0 ms only polls, so the caller's loop is not held up.
    if (socket_.bytesAvailable() == 0)
        socket_.waitForReadyRead(0);
    return socket_.state() == QLocalSocket::ConnectedState;
}

QJsonObject Qmp::next()
{
    // The 30 s limit applies to each wait for data. A lost connection, a timeout and a line that
    // is no JSON object all give an empty object, which command() takes as failure.
    while (!socket_.canReadLine()) {
        if (socket_.state() != QLocalSocket::ConnectedState || !socket_.waitForReadyRead(30'000))
            return {};
    }
    return QJsonDocument::fromJson(socket_.readLine()).object();
}

namespace {
QJsonObject event(const QString &type, const QJsonObject &data)
{
    return QJsonObject{{"type", type}, {"data", data}};
}
} // namespace

// The tablet's axes run 0 .. 0x7fff over the screen's width and height.
bool Qmp::click(QPoint at, QSize screen)
{
    // Aims at the pixel's middle: on a width of 800, pixel 0 gives 20 and pixel 799 gives 32747,
    // within the axis's range.
    const auto axis = [](int pixel, int pixels) { return (2 * pixel + 1) * 0x8000 / (2 * pixels); };
    const QJsonArray move{event("abs", {{"axis", "x"}, {"value", axis(at.x(), screen.width())}}),
                          event("abs", {{"axis", "y"}, {"value", axis(at.y(), screen.height())}})};
    const auto button = [](bool down) {
        return QJsonArray{event("btn", {{"down", down}, {"button", "left"}})};
    };
    if (!command("input-send-event", {{"events", move}}))
        return false;
    QThread::msleep(100);
    if (!command("input-send-event", {{"events", button(true)}}))
        return false;
    QThread::msleep(100);
    return command("input-send-event", {{"events", button(false)}}).has_value();
}
