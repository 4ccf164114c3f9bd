// Touch screens and absolute pointers on a turned picture: where a point of
// the panel lands, and a click fed through a device's events landing on the
// button the user sees there.

#include "app/turned_input.h"

#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <linux/input.h>
#include <unistd.h>

class TestTurnedInput : public QObject
{
    Q_OBJECT

private slots:
    void turnsAsThePicture_data();
    void turnsAsThePicture();
    void clicksWhatTheUserSees_data();
    void clicksWhatTheUserSees();
};

void TestTurnedInput::turnsAsThePicture_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QPointF>("fraction"); // along the panel's axes, as it is cut
    QTest::addColumn<QPointF>("at");       // on the 1280 x 400 screen the window sees

    // libinput's "90 degree clockwise" calibration matrix, 0 -1 1 1 0 0, as
    // Qt's evdev touch handler's rotate=90: the panel's top left is the
    // picture's top right.
    QTest::newRow("90: top left") << 90 << QPointF(0, 0) << QPointF(1280, 0);
    QTest::newRow("90: top right") << 90 << QPointF(1, 0) << QPointF(1280, 400);
    QTest::newRow("90: bottom left") << 90 << QPointF(0, 1) << QPointF(0, 0);
    QTest::newRow("90: middle") << 90 << QPointF(0.5, 0.5) << QPointF(640, 200);
    QTest::newRow("90: off the middle") << 90 << QPointF(0.25, 0.75) << QPointF(320, 100);
    QTest::newRow("-90: top left") << -90 << QPointF(0, 0) << QPointF(0, 400);
    QTest::newRow("-90: off the middle") << -90 << QPointF(0.25, 0.75) << QPointF(960, 300);
    QTest::newRow("180: top left") << 180 << QPointF(0, 0) << QPointF(1280, 400);
    QTest::newRow("180: off the middle") << 180 << QPointF(0.25, 0.75) << QPointF(960, 100);
    QTest::newRow("0: as it comes") << 0 << QPointF(0.25, 0.75) << QPointF(320, 300);
}

void TestTurnedInput::turnsAsThePicture()
{
    QFETCH(int, degrees);
    QFETCH(QPointF, fraction);
    QFETCH(QPointF, at);
    const QPointF landed = turnedPoint(fraction, degrees, QSize(1280, 400));
    QVERIFY2(qAbs(landed.x() - at.x()) < 1e-6 && qAbs(landed.y() - at.y()) < 1e-6,
             qPrintable(QString("%1,%2").arg(landed.x()).arg(landed.y())));
}

void TestTurnedInput::clicksWhatTheUserSees_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("button"); // the device's: BTN_LEFT (a tablet) or BTN_TOUCH
    QTest::newRow("tablet, 90") << 90 << int(BTN_LEFT);
    QTest::newRow("touch screen, 90") << 90 << int(BTN_TOUCH);
    QTest::newRow("tablet, -90") << -90 << int(BTN_LEFT);
    QTest::newRow("touch screen, 180") << 180 << int(BTN_TOUCH);
}

// A window filling the screen with two buttons: one where the user sees the
// point, one where the point would land unturned.
void TestTurnedInput::clicksWhatTheUserSees()
{
    QFETCH(int, degrees);
    QFETCH(int, button);

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(QRect(QPoint(0, 0), screen));
    const QPointF fraction(0.2, 0.7);
    const QPointF seen = turnedPoint(fraction, degrees, screen);
    const QPointF unturned(fraction.x() * screen.width(), fraction.y() * screen.height());
    QPushButton seenButton("seen", &window);
    QPushButton unturnedButton("unturned", &window);
    for (auto [b, at] : {std::pair{&seenButton, seen}, std::pair{&unturnedButton, unturned}})
        b->setGeometry(QRect(0, 0, 40, 40).translated(at.toPoint() - QPoint(20, 20)));
    QVERIFY(!seenButton.geometry().intersects(unturnedButton.geometry()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy seenClicks(&seenButton, &QPushButton::clicked);
    QSignalSpy unturnedClicks(&unturnedButton, &QPushButton::clicked);

    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    // The range of QEMU's virtio tablet.
    TurnedAbsoluteInput input(pipeFds[0], QRect(QPoint(0, 0), QPoint(32767, 32767)), degrees);
    const auto report = [&](std::initializer_list<std::array<int, 3>> events) {
        for (const auto &[type, code, value] : events) {
            input_event e{};
            e.type = type;
            e.code = code;
            e.value = value;
            QCOMPARE(::write(pipeFds[1], &e, sizeof e), ssize_t(sizeof e));
        }
    };
    const int x = qRound(fraction.x() * 32767), y = qRound(fraction.y() * 32767);
    report({{EV_ABS, ABS_X, x}, {EV_ABS, ABS_Y, y}, {EV_SYN, SYN_REPORT, 0}});
    report({{EV_KEY, button, 1}, {EV_SYN, SYN_REPORT, 0}});
    report({{EV_KEY, button, 0}, {EV_SYN, SYN_REPORT, 0}});
    QTRY_COMPARE(seenClicks.count(), 1);
    QCOMPARE(unturnedClicks.count(), 0);
    ::close(pipeFds[1]);
}

QTEST_MAIN(TestTurnedInput)
#include "tst_turned_input.moc"
