// The real dashboard on Raspberry Pi OS's desktop, labwc (headless), started
// by the session from the package's desktop entry, with the repository's
// window rule (tests/with-labwc.sh sets that up). labwc has no query for a
// window's place, so what a person sees is read from its screenshots: the
// window in the top left corner, covering the 1280 x 400 output and the
// panel, with no title bar.

#include "support/window_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {
// The running program (not a zombie) whose executable is DASHBOARD_EXECUTABLE,
// or 0 when there is none.
pid_t runningDashboard()
{
    const QString executable = QFileInfo(DASHBOARD_EXECUTABLE).canonicalFilePath();
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != executable)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        // The state follows the parenthesised command name.
        if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
            return pid;
    }
    return 0;
}
} // namespace

class TestWindowLabwc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void isANativeWaylandClient();
    void coversTheOutputFromItsTopLeftCorner();
    void showsColouredMovingGauges();
    void sigtermEndsItAndUncoversThePanel();

private:
    windowPicture::Picture screen() const;

    const windowPicture::FormLayout layout_ = windowPicture::formLayout();
    pid_t dashboard_ = 0;
};

void TestWindowLabwc::initTestCase()
{
    // The session starts it; seconds on a busy machine, 20 s only catches
    // an entry that never starts.
    QVERIFY(windowPicture::holdsWithin([this] { return (dashboard_ = runningDashboard()) != 0; },
                                       20'000));
    // Up once it shows its faces; before that it may not have chosen its
    // platform yet.
    QVERIFY(windowPicture::holdsWithin([this] { return screen().showsTheThreeFaces(); }, 15'000));
}

void TestWindowLabwc::cleanupTestCase()
{
    if (dashboard_ != 0 && runningDashboard() == dashboard_)
        kill(dashboard_, SIGKILL);
}

windowPicture::Picture TestWindowLabwc::screen() const
{
    const QImage shot = windowPicture::waylandScreenshot();
    return {shot.isNull() ? QImage(1280, 400, QImage::Format_RGB32) : shot, QPoint(0, 0), layout_};
}

void TestWindowLabwc::isANativeWaylandClient()
{
    // Qt's Wayland platform, not xcb through Xwayland, which labwc also
    // offers and which would look the same in a screenshot.
    QFile maps(QString("/proc/%1/maps").arg(dashboard_));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libqwayland"));
    QVERIFY(!mapped.contains("libqxcb"));
}

void TestWindowLabwc::coversTheOutputFromItsTopLeftCorner()
{
    // The form's faces at their places from the output's corner, and along
    // every edge the window's background: no title bar, no panel, no part
    // of the desktop beside it.
    QCOMPARE(windowPicture::waylandScreenshot().size(), QSize(1280, 400));
    QVERIFY(screen().showsTheThreeFaces());
    // The window rule parks the pointer in the bottom right corner, where
    // labwc draws a few pixels of it.
    QVERIFY(screen().edgesShowTheBackground(QRect(1280 - 4, 400 - 4, 4, 4)));
}

void TestWindowLabwc::showsColouredMovingGauges()
{
    windowPicture::verifyColouredMovingGauges([this] { return screen(); }, 10'000);
}

void TestWindowLabwc::sigtermEndsItAndUncoversThePanel()
{
    QVERIFY(kill(dashboard_, SIGTERM) == 0);
    QVERIFY2(windowPicture::holdsWithin([] { return runningDashboard() == 0; }, 5'000),
             "still running 5 s after SIGTERM");
    // The panel was there all along, under the window.
    const QRgb panel = 0xff000000 | qgetenv("PANEL_COLOUR").toUInt(nullptr, 16);
    const int panelHeight = qEnvironmentVariableIntValue("PANEL_HEIGHT");
    QVERIFY(panelHeight > 0);
    QVERIFY(windowPicture::holdsWithin(
        [&] {
            return windowPicture::waylandScreenshot()
                       .convertToFormat(QImage::Format_RGB32)
                       .pixel(640, panelHeight / 2) == panel;
        },
        5'000));
}

QTEST_MAIN(TestWindowLabwc)
#include "tst_window_labwc.moc"
