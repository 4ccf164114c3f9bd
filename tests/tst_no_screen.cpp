// The real program where Qt's platform finds no screen: one line saying why
// and what to do, and status 1; never an abort, never running on unseen, and
// never ready for the service manager that started it.

#include "support/fake_notify_socket.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Starts the built program once for each row, with the row's platform and wait in its environment,
// and judges it from outside by its exit status and what it wrote to standard error.
class TestNoScreen : public QObject
{
    Q_OBJECT

private slots:
    void endsWithOneLineAndStatusOne_data();
    void endsWithOneLineAndStatusOne();
};

void TestNoScreen::endsWithOneLineAndStatusOne_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("waitS"); // DASHBOARD_DISPLAY_WAIT_S
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("linuxfb without its framebuffer")
        << "linuxfb:fb=/dev/fb-none"
        << "0"
        << QStringList{"no screen to show the window on: Qt's linuxfb platform found none; "
                       "connect a screen, or name another platform in QT_QPA_PLATFORM"};
    // Ends the last line of both eglfs rows; the linuxfb row has advice of its own.
    const QString advice = "; connect a screen and enable its KMS driver (on a Pi, "
                           "dtoverlay=vc4-kms-v3d in config.txt)";
    QTest::newRow("eglfs without a DRM card or a framebuffer, no wait")
        << "eglfs"
        << "0"
        << QStringList{"no screen to show on: no DRM card with a connector in /sys/class/drm "
                       "and no /dev/fb0" +
                       advice};
    // It says that it waits, and what it found in the end.
    QTest::newRow("eglfs without a DRM card or a framebuffer, a wait of 1 s")
        << "eglfs"
        << "1"
        << QStringList{"no DRM card with a connector in /sys/class/drm yet (and no /dev/fb0): "
                       "waiting up to 1 s for one",
                       "no screen to show on: no DRM card with a connector in /sys/class/drm "
                       "after waiting 1.0 s and no /dev/fb0" +
                           advice};
}

void TestNoScreen::endsWithOneLineAndStatusOne()
{
    QFETCH(QString, platform);
    QFETCH(QString, waitS);
    QFETCH(QStringList, lines);
    if (platform == "eglfs" &&
        (QFileInfo::exists("/dev/fb0") ||
         !QDir("/sys/class/drm").entryList({"card*"}, QDir::Dirs | QDir::System).isEmpty()))
        QSKIP("this machine has a screen for eglfs or linuxfb");

    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("DASHBOARD_DISPLAY_WAIT_S", waitS);
    FakeNotifySocket serviceManager;
    QVERIFY(serviceManager.isValid());
    environment.insert("NOTIFY_SOCKET", serviceManager.path());
    environment.insert("WATCHDOG_USEC", "200000");
    QProcess dashboard;
    dashboard.setProcessEnvironment(environment);
    dashboard.start(DASHBOARD_EXECUTABLE, QStringList());
    QVERIFY2(dashboard.waitForFinished(30'000), "still running without a screen");
    const QString errors = QString::fromLocal8Bit(dashboard.readAllStandardError());
    QVERIFY2(dashboard.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QCOMPARE(dashboard.exitCode(), 1);

    // Qt's own warnings come first; the dashboard's one line ends it, and
    // nothing of the dashboard ran: no pin, no window.
    const QStringList ours = errors.split('\n', Qt::SkipEmptyParts)
                                 .filter(QRegularExpression("^gui_1280_400_random_dial: "));
    QStringList expected;
    for (const QString &line : lines)
        expected << "gui_1280_400_random_dial: " + line;
    QCOMPARE(ours, expected);
    QVERIFY2(errors.endsWith(ours.last() + '\n'), qPrintable(errors));
    QCOMPARE(serviceManager.take(), QByteArrayList());
}

QTEST_GUILESS_MAIN(TestNoScreen)
#include "tst_no_screen.moc"
