// SIGTERM, how a service manager stops the dashboard, and SIGINT end it as
// the Close button does: window closed, event loop returning 0, workers
// joined, exit status 0.

#include "support/test_dashboard.h"
#include "ui/close_on_termination.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t standInRan = 0;
void standIn(int)
{
    standInRan = 1;
}

// Whether the process has a handler of its own for the signal (SigCgt).
bool catches(qint64 pid, int signal)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1));
    return false;
}

void addSignalRows()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}
} // namespace

class TestCloseOnTermination : public QObject
{
    Q_OBJECT

private slots:
    void takesTheSignalOverAndClosesTheWindow_data() { addSignalRows(); }
    void takesTheSignalOverAndClosesTheWindow();
    void programEndsWithZero_data() { addSignalRows(); }
    void programEndsWithZero();
};

void TestCloseOnTermination::takesTheSignalOverAndClosesTheWindow()
{
    QFETCH(int, signal);
    // Stands for the handler that linuxfb and eglfs install while the
    // QApplication is constructed, which would end the process with status 1.
    struct sigaction console = {};
    console.sa_handler = standIn;
    sigemptyset(&console.sa_mask);
    struct sigaction original = {};
    QCOMPARE(sigaction(signal, &console, &original), 0);
    standInRan = 0;
    {
        TestDashboard dashboard;
        const CloseOnTermination termination(&dashboard.window);
        dashboard.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dashboard.window));

        // Sent to the process, so any of its threads may take it.
        QTimer::singleShot(100, [signal] { ::kill(::getpid(), signal); });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        giveUp.start(10'000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!dashboard.window.isVisible());
        QVERIFY(!standInRan);
    }
    struct sigaction after = {};
    sigaction(signal, &original, &after);
    QVERIFY2(after.sa_handler == standIn, "the previous handler was not given back");
}

void TestCloseOnTermination::programEndsWithZero()
{
    QFETCH(int, signal);
    QProcess dashboard;
    dashboard.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dashboard.start(DASHBOARD_EXECUTABLE, QStringList());
    QVERIFY2(dashboard.waitForStarted(), qPrintable(dashboard.errorString()));

    // kill() with 0 or -1 would signal far more than the dashboard.
    const qint64 pid = dashboard.processId();
    QVERIFY2(pid > 0, "no process id for the dashboard");
    // From then on the signal closes the window, however early it comes.
    QTRY_VERIFY_WITH_TIMEOUT(catches(pid, signal), 15'000);
    ::kill(pid_t(pid), signal);
    // Closing and joining takes milliseconds; the bound is for a loaded machine.
    QVERIFY(dashboard.waitForFinished(10'000));
    QCOMPARE(dashboard.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dashboard.exitCode(), 0);
}

QTEST_MAIN(TestCloseOnTermination)
#include "tst_close_on_termination.moc"
