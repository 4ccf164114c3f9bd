// The real dashboard in a real X server: what a person sees and clicks.

#include "support/run_tool.h"
#include "support/window_picture.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

class TestWindowX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void mapsFramelessAt1280x400();
    void loadsNoOpenGl();
    void showsColouredMovingGauges();
    void closeButtonEndsTheProgramWithZero();

private:
    windowPicture::Picture screen() const;

    const windowPicture::FormLayout layout_ = windowPicture::formLayout();
    QProcess dashboard_;
    QString window_;
    QPoint origin_; // of the central widget, on screen
};

void TestWindowX11::initTestCase()
{
    // Options the program does not know go to Qt untouched and are ignored.
    dashboard_.start(DASHBOARD_EXECUTABLE, {"--no-such-option", "surplus"});
    QVERIFY2(dashboard_.waitForStarted(), qPrintable(dashboard_.errorString()));
    window_ = runTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^MainWindow$"})
                  .value_or(QString());
    QVERIFY2(!window_.isEmpty(), "no visible window named MainWindow");
    QVERIFY(!window_.contains('\n'));
}

void TestWindowX11::cleanupTestCase()
{
    if (dashboard_.state() != QProcess::NotRunning) {
        dashboard_.kill();
        dashboard_.waitForFinished();
    }
}

windowPicture::Picture TestWindowX11::screen() const
{
    return {QGuiApplication::primaryScreen()->grabWindow(0).toImage(), origin_, layout_};
}

void TestWindowX11::mapsFramelessAt1280x400()
{
    const QString geometry =
        runTool("xdotool", {"getwindowgeometry", "--shell", window_}).value_or(QString());
    const auto field = [&](const char *name) {
        const auto m = QRegularExpression(QString("^%1=(\\d+)$").arg(name),
                                          QRegularExpression::MultilineOption)
                           .match(geometry);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    QCOMPARE(field("WIDTH"), 1280);
    QCOMPARE(field("HEIGHT"), 400);
    // An empty menu bar takes no room, so the central widget starts at the
    // window's top left corner.
    origin_ = QPoint(field("X"), field("Y"));

    // Qt asks the window manager for no decorations at all: the Motif hints
    // carry the decorations flag (bit 1) with a decorations value of 0.
    const QString hints = runTool("xprop", {"-id", window_, "_MOTIF_WM_HINTS"}).value_or(QString());
    const auto m = QRegularExpression("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)").match(hints);
    QVERIFY2(m.hasMatch(), qPrintable(hints));
    QVERIFY(m.captured(1).toUInt(nullptr, 16) & 0x2);
    QCOMPARE(m.captured(3).toUInt(nullptr, 16), 0u);
}

void TestWindowX11::loadsNoOpenGl()
{
    QFile maps(QString("/proc/%1/maps").arg(dashboard_.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt5Widgets"));
    // Qt links the small OpenGL dispatch libraries; the driver behind them
    // (Mesa, its DRI module and LLVM) must stay unloaded.
    for (const char *library : {"libGLX_mesa", "_dri.so", "libLLVM"})
        QVERIFY2(!mapped.contains(library), library);
}

void TestWindowX11::showsColouredMovingGauges()
{
    // A screenshot can fall between the X server's copies of one frame's
    // parts, so it is taken again until all three faces are in it.
    windowPicture::verifyColouredMovingGauges([this] { return screen(); }, 5'000);
}

void TestWindowX11::closeButtonEndsTheProgramWithZero()
{
    const QPoint close = origin_ + layout_.close.center();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runTool("xdotool", {"mousemove", "--sync", QString::number(close.x()),
                                QString::number(close.y()), "click", "1"}));
    QVERIFY2(dashboard_.waitForFinished(1'000), "still running a second after Close");
    QCOMPARE(dashboard_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dashboard_.exitCode(), 0);
    windowPicture::verifyNothingButThePinLine(dashboard_.readAllStandardError());
    qInfo("Close clicked to process exit: %lld ms", clock.elapsed());
}

QTEST_MAIN(TestWindowX11)
#include "tst_window_x11.moc"
