// What the dashboard tells a service manager through NOTIFY_SOCKET, against a
// fake notification socket: READY=1 with its status line once the window is
// on the screen and not before; WATCHDOG=1 while the GUI thread turns its
// event loop and none while that thread is blocked, though the workers run
// on; nothing without NOTIFY_SOCKET; one line on stderr at most for a socket
// that cannot be written.

#include "app/service_status.h"
#include "support/fake_notify_socket.h"
#include "support/test_dashboard.h"

#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {
// A watchdog period of 200 ms: a ping every 100 ms.
constexpr char WatchdogUsec[] = "200000";
const QByteArray Ready = "READY=1\nSTATUS=showing on the test's screen";

// The environment a systemd unit gives its process, for the test's lifetime.
struct ServiceEnvironment
{
    ServiceEnvironment(const QByteArray &socket, const QByteArray &watchdogUsec)
    {
        if (socket.isNull())
            qunsetenv("NOTIFY_SOCKET");
        else
            qputenv("NOTIFY_SOCKET", socket);
        qputenv("WATCHDOG_USEC", watchdogUsec);
        qputenv("WATCHDOG_PID", QByteArray::number(qint64(::getpid())));
    }
    ~ServiceEnvironment()
    {
        qunsetenv("NOTIFY_SOCKET");
        qunsetenv("WATCHDOG_USEC");
        qunsetenv("WATCHDOG_PID");
    }
};

// What the process writes on stderr while it lives.
class CapturedStderr
{
public:
    CapturedStderr() : saved_(::dup(STDERR_FILENO))
    {
        file_.open();
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    // Its lines but the one about pin 40, which a machine without the Pi's
    // GPIO chip has the pin toggler write.
    QStringList lines()
    {
        restore();
        file_.seek(0);
        QStringList lines = QString::fromLocal8Bit(file_.readAll()).split('\n', Qt::SkipEmptyParts);
        lines.erase(std::remove_if(
                        lines.begin(), lines.end(),
                        [](const QString &line) { return line.contains(": pin 40 (GPIO21): "); }),
                    lines.end());
        return lines;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_;
};

// Runs the event loop for `ms`, as the program runs it: waiting for events
// when there are none (QTest::qWait only polls).
void turnLoop(int ms)
{
    QTestEventLoop loop;
    loop.enterLoopMSecs(ms);
}
} // namespace

class TestServiceStatus : public QObject
{
    Q_OBJECT

private slots:
    void readyOnScreenThenPingsWhileTheLoopTurns();
    void nothingWithoutNotifySocket();
    void badSocketCostsOneLine_data();
    void badSocketCostsOneLine();
    void pingInterval_data();
    void pingInterval();
};

void TestServiceStatus::readyOnScreenThenPingsWhileTheLoopTurns()
{
    FakeNotifySocket socket;
    QVERIFY(socket.isValid());
    const ServiceEnvironment environment(socket.path(), WatchdogUsec);
    TestDashboard dashboard;
    const ServiceStatus status(dashboard.window, "showing on the test's screen");
    // Not on the screen: nothing, however long the loop turns.
    turnLoop(300);
    QCOMPARE(socket.take(), QByteArrayList());

    // On the screen: ready first and once, then about ten pings a second.
    dashboard.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dashboard.window));
    turnLoop(600);
    const QByteArrayList turning = socket.take();
    QVERIFY2(turning.size() >= 4 && turning.first() == Ready &&
                 turning.mid(1).count("WATCHDOG=1") == turning.size() - 1,
             qPrintable(turning.join(", ")));

    // The GUI thread blocked for three periods, the sensors running on: none.
    QVERIFY(dashboard.form.r->isRunning() && dashboard.form.t->isRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    QCOMPARE(socket.take(), QByteArrayList());
    QVERIFY(dashboard.form.r->isRunning() && dashboard.form.t->isRunning());

    // And the loop turning again, pings again.
    turnLoop(300);
    QVERIFY(socket.take().count("WATCHDOG=1") >= 2);
}

void TestServiceStatus::nothingWithoutNotifySocket()
{
    FakeNotifySocket socket;
    QVERIFY(socket.isValid());
    // A watchdog period, but no socket named: no datagram, no line.
    const ServiceEnvironment environment(QByteArray(), WatchdogUsec);
    CapturedStderr captured;
    {
        TestDashboard dashboard;
        const ServiceStatus status(dashboard.window, "showing on the test's screen");
        dashboard.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dashboard.window));
        turnLoop(300);
    }
    QCOMPARE(socket.take(), QByteArrayList());
    QCOMPARE(captured.lines(), QStringList());
}

void TestServiceStatus::badSocketCostsOneLine_data()
{
    QTest::addColumn<QByteArray>("name"); // NOTIFY_SOCKET; empty: the stream socket's path
    QTest::addColumn<QString>("cause");
    QTest::newRow("gone") << QByteArray("/nonexistent/notify") << "No such file or directory";
    QTest::newRow("a stream socket") << QByteArray() << "Protocol wrong type for socket";
    QTest::newRow("a path too long")
        << "/" + QByteArray(120, 'n') << "longer than a socket address can be (107 bytes)";
    QTest::newRow("a relative path")
        << QByteArray("run/notify") << "not an absolute path nor an abstract name (@NAME)";
}

void TestServiceStatus::badSocketCostsOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, cause);
    FakeNotifySocket stream(SOCK_STREAM);
    QVERIFY(stream.isValid());
    if (name.isEmpty())
        name = stream.path();
    const ServiceEnvironment environment(name, WatchdogUsec);
    CapturedStderr captured;
    std::optional<TestDashboard> dashboard(std::in_place);
    {
        const ServiceStatus status(dashboard->window, "showing on the test's screen");
        dashboard->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dashboard->window));
        // Ready and a few pings, each failing.
        turnLoop(300);
        QVERIFY(dashboard->window.isVisible());
    }
    dashboard.reset();
    const QStringList lines = captured.lines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), QString(QCoreApplication::applicationName() +
                                    ": cannot notify the service manager at NOTIFY_SOCKET=" +
                                    QString::fromLocal8Bit(name) + ": " + cause +
                                    "; systemd will not learn that the dashboard is up and "
                                    "alive (outside a systemd unit, unset NOTIFY_SOCKET)"));
}

void TestServiceStatus::pingInterval_data()
{
    QTest::addColumn<QByteArray>("usec");
    QTest::addColumn<QByteArray>("pid");
    QTest::addColumn<int>("ms");
    QTest::newRow("10 s, this process") << QByteArray("10000000") << QByteArray("42") << 5000;
    QTest::newRow("no WATCHDOG_PID") << QByteArray("10000000") << QByteArray() << 5000;
    QTest::newRow("another process's") << QByteArray("10000000") << QByteArray("43") << 0;
    QTest::newRow("unset") << QByteArray() << QByteArray("42") << 0;
    QTest::newRow("zero") << QByteArray("0") << QByteArray("42") << 0;
    QTest::newRow("garbage") << QByteArray("ten") << QByteArray("42") << 0;
    QTest::newRow("a number and garbage") << QByteArray("10s") << QByteArray("42") << 0;
    QTest::newRow("negative") << QByteArray("-10000000") << QByteArray("42") << 0;
    QTest::newRow("a microsecond") << QByteArray("1") << QByteArray("42") << 1;
}

void TestServiceStatus::pingInterval()
{
    QFETCH(QByteArray, usec);
    QFETCH(QByteArray, pid);
    QFETCH(int, ms);
    QCOMPARE(watchdogPingInterval(usec, pid, 42).count(), ms);
}

QTEST_MAIN(TestServiceStatus)
#include "tst_service_status.moc"
