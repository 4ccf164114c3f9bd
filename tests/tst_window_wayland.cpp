// The real dashboard on a Wayland desktop, as Raspberry Pi OS's labwc and
// wayfire show it: the desktop entry's command, left to choose its platform
// in a Wayland session, under a wlroots compositor (sway, headless) without
// Xwayland. What a person sees, from the compositor's screenshots.

#include "support/run_tool.h"
#include "support/window_picture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <optional>

namespace {
// The compositor's view of the window titled MainWindow, if it has one.
std::optional<QJsonObject> findWindow(const QJsonObject &node)
{
    if (node.value("name").toString() == "MainWindow")
        return node;
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(children).toArray())
            if (const auto window = findWindow(child.toObject()))
                return window;
    return std::nullopt;
}

std::optional<QJsonObject> compositorWindow()
{
    const auto tree = runTool("swaymsg", {"--raw", "-t", "get_tree"});
    return tree ? findWindow(QJsonDocument::fromJson(tree->toUtf8()).object()) : std::nullopt;
}
} // namespace

class TestWindowWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void mapsFramelessAt1280x400AsANativeClient();
    void showsColouredMovingGauges();
    void sigtermEndsTheProgramWithZero();

private:
    windowPicture::Picture screen() const;

    const windowPicture::FormLayout layout_ = windowPicture::formLayout();
    QProcess dashboard_;
    QJsonObject window_;
};

void TestWindowWayland::initTestCase()
{
    // As a Wayland session starts it: Qt picks its platform from the session.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("XDG_SESSION_TYPE", "wayland");
    dashboard_.setProcessEnvironment(environment);
    dashboard_.start(DASHBOARD_EXECUTABLE, QStringList());
    QVERIFY2(dashboard_.waitForStarted(), qPrintable(dashboard_.errorString()));
    std::optional<QJsonObject> window;
    QTRY_VERIFY_WITH_TIMEOUT(dashboard_.state() == QProcess::NotRunning ||
                                 (window = compositorWindow()).has_value(),
                             15'000);
    QVERIFY2(window, qPrintable(dashboard_.readAllStandardError()));
    window_ = *window;
}

void TestWindowWayland::cleanupTestCase()
{
    if (dashboard_.state() != QProcess::NotRunning) {
        dashboard_.kill();
        dashboard_.waitForFinished();
    }
}

windowPicture::Picture TestWindowWayland::screen() const
{
    const QImage shot = windowPicture::waylandScreenshot();
    const QJsonObject rect = window_.value("rect").toObject();
    return {shot.isNull() ? QImage(1280, 400, QImage::Format_RGB32) : shot,
            QPoint(rect.value("x").toInt(), rect.value("y").toInt()), layout_};
}

void TestWindowWayland::mapsFramelessAt1280x400AsANativeClient()
{
    // A Wayland client of its own (xdg-shell), not an X11 one through Xwayland.
    QCOMPARE(window_.value("shell").toString(), QString("xdg_shell"));
    QFile maps(QString("/proc/%1/maps").arg(dashboard_.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt5WaylandClient"));
    QVERIFY(!mapped.contains("libqxcb"));

    // Frameless: the surface is the form's 1280 x 400 and nothing more, no
    // decorations drawn by Qt around it.
    const QJsonObject rect = window_.value("rect").toObject();
    QCOMPARE(rect.value("width").toInt(), 1280);
    QCOMPARE(rect.value("height").toInt(), 400);
    const QJsonObject geometry = window_.value("geometry").toObject();
    QCOMPARE(geometry.value("width").toInt(), 1280);
    QCOMPARE(geometry.value("height").toInt(), 400);
}

void TestWindowWayland::showsColouredMovingGauges()
{
    // The first frames may still be on their way to the compositor.
    windowPicture::verifyColouredMovingGauges([this] { return screen(); }, 10'000);
}

void TestWindowWayland::sigtermEndsTheProgramWithZero()
{
    // The headless compositor has no pointer to click Close with; SIGTERM
    // ends the program as Close does.
    dashboard_.terminate();
    QVERIFY2(dashboard_.waitForFinished(5'000), "still running 5 s after SIGTERM");
    QCOMPARE(dashboard_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dashboard_.exitCode(), 0);
    windowPicture::verifyNothingButThePinLine(dashboard_.readAllStandardError());
}

QTEST_MAIN(TestWindowWayland)
#include "tst_window_wayland.moc"
