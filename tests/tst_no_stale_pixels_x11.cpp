// What the X server shows of the gauges after any sequence of values must be
// what a full repaint of the last values shows: nothing of an old knob or
// digit may stay behind where the repaint was limited to what moved, and
// what the gauges put back from pixels kept from earlier paints must be what
// the style would draw now. A full repaint is drawn afresh by the style. Run
// once with the dashboard's own style and once per other style named on the
// command line (-style windows), as a user would choose it, and once at a
// device pixel ratio of 2 (QT_SCALE_FACTOR=2), where nothing is kept and
// every repaint is drawn whole.

#include "app/dashboard.h"
#include "support/test_dashboard.h"

#include <QDial>
#include <QImage>
#include <QLCDNumber>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QtTest>

Q_DECLARE_METATYPE(QVector<int>)

namespace {
// How long a repaint may take to land: some frames of a loaded machine. The
// checks wait for the paint events they expect, not for a time; this only
// bounds a wait for one that never comes.
constexpr int kPaintTimeoutMs = 5000;

// How many paint events each widget it watches has had.
class PaintCount : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !grabbing)
            ++count[watched];
        return false;
    }
    QHash<QObject *, int> count;
    // A grab paints the widgets into an image of its own, not the screen.
    bool grabbing = false;
};

// The size of the area each paint of a widget covered, and all it covered.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion &region = static_cast<QPaintEvent *>(event)->region();
            int area = 0;
            for (const QRect &r : region)
                area += r.width() * r.height();
            largest = qMax(largest, area);
            all += region;
        }
        return false;
    }
    int largest = 0;
    QRegion all;
};
} // namespace

class TestNoStalePixels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void screenMatchesFullRepaint_data();
    void screenMatchesFullRepaint();
    void keptPixelsFollowTheLook_data();
    void keptPixelsFollowTheLook();
    void otherSlotsAreFollowed_data();
    void otherSlotsAreFollowed();
    void keptPixelsAreTheScreens();
    void repaintsOnlyWhatMoved();
    void keptRepaintsPaintNothingBeneath();

private:
    // The window's pixels as the X server holds them.
    QImage onScreen() const
    {
        return d_.window.screen()
            ->grabWindow(d_.window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // What each gauge shows.
    QVector<int> shown() const
    {
        const Ui_MainWindow &f = d_.form;
        return {f.dial->value(), f.dial_2->value(), f.dial_3->value(), readoutShows_};
    }
    QVector<QWidget *> gauges() const
    {
        const Ui_MainWindow &f = d_.form;
        return {f.dial, f.dial_2, f.dial_3, f.lcdNumber};
    }
    // Applies a sensor's value; each gauge it changes must paint again.
    void apply(int sensor, int value)
    {
        const QVector<int> before = shown();
        const QHash<QObject *, int> counted = paints_.count;
        const QString text = QString::number(value);
        if (sensor == 1) {
            d_.form.SpeedSensor1(text);
        } else {
            d_.form.speedsensor2(text);
            // A value that overflows the digits leaves them as they were.
            if (text.size() <= d_.form.lcdNumber->digitCount())
                readoutShows_ = value;
        }
        const QVector<int> after = shown();
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                awaited_[gauges()[i]] = counted.value(gauges()[i]);
    }
    // `widget` must paint again after what is done next.
    void expectPaint(QWidget *widget) { awaited_[widget] = paints_.count.value(widget); }
    // True once every paint expected has come.
    bool awaitPaints();
    // Pixels that differ between the screen, once the paints expected have
    // come, and a full repaint; -1 if a paint never came.
    int staleAfterFrame();

    TestDashboard d_;
    PaintCount paints_;
    QHash<QWidget *, int> awaited_;
    int readoutShows_ = 0;
    bool fusion_ = false;
    // Whether the gauges keep pixels: only at a device pixel ratio of 1.
    bool keeps_ = false;
};

void TestNoStalePixels::initTestCase()
{
    QVERIFY(d_.quietSensors());
    readoutShows_ = d_.form.lcdNumber->intValue();
    paints_.watch(&d_.window);
    for (QWidget *gauge : gauges())
        paints_.watch(gauge);
    expectPaint(&d_.window);
    d_.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_.window));
    QVERIFY(awaitPaints());
    fusion_ = qstrcmp(d_.form.dial->style()->metaObject()->className(), "QFusionStyle") == 0;
    keeps_ = d_.window.devicePixelRatioF() == 1;
    qInfo("style: %s", QApplication::style()->metaObject()->className());
}

bool TestNoStalePixels::awaitPaints()
{
    const bool came = QTest::qWaitFor(
        [this] {
            for (auto w = awaited_.cbegin(); w != awaited_.cend(); ++w)
                if (paints_.count.value(w.key()) <= w.value())
                    return false;
            return true;
        },
        kPaintTimeoutMs);
    awaited_.clear();
    return came;
}

int TestNoStalePixels::staleAfterFrame()
{
    if (!awaitPaints())
        return -1;
    const QImage shown = onScreen();
    // The whole window, every gauge in it drawn afresh by the style.
    expectPaint(&d_.window);
    for (QWidget *gauge : gauges())
        expectPaint(gauge);
    d_.window.update();
    if (!awaitPaints())
        return -1;
    const QImage fresh = onScreen();
    if (shown.size() != fresh.size())
        return -1;
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            stale += a[x] != b[x];
    }
    return stale;
}

void TestNoStalePixels::screenMatchesFullRepaint_data()
{
    QTest::addColumn<int>("sensor");
    QTest::addColumn<QVector<int>>("values");
    // Each value gets its frame, or all the values land within one frame.
    QTest::addColumn<bool>("burst");

    // dial: 0..99, about 4 px of knob travel a step, a knob about 26 px wide.
    QTest::newRow("dial small steps") << 1 << QVector<int>{0, 1, 2, 3, 4, 5} << false;
    QTest::newRow("dial across the knob") << 1 << QVector<int>{0, 8, 16, 30, 45, 60} << false;
    QTest::newRow("dial wraps its path") << 1 << QVector<int>{96, 97, 98, 99, 0, 1, 2} << false;
    QTest::newRow("dial 0 to max to 0") << 1 << QVector<int>{0, 99, 0, 50, 0} << false;
    QTest::newRow("dial clamp edge") << 1 << QVector<int>{98, 99, 100, 99, 100, 98} << false;
    QTest::newRow("dial burst") << 1 << QVector<int>{10, 11, 12, 13, 40, 41, 42} << true;
    // dial_2 (0..999) and, ten times that, dial_3 (0..5000) and the readout.
    QTest::newRow("sensor 2 small steps") << 2 << QVector<int>{1, 2, 3, 4, 5, 6} << false;
    QTest::newRow("sensor 2 across the knobs")
        << 2 << QVector<int>{0, 30, 60, 100, 150, 250} << false;
    QTest::newRow("sensor 2 wraps dial_2's path")
        << 2 << QVector<int>{995, 997, 998, 999, 0, 2} << false;
    QTest::newRow("sensor 2 0 to max to 0") << 2 << QVector<int>{0, 1000, 0, 500, 0} << false;
    QTest::newRow("sensor 2 clamp edges")
        << 2 << QVector<int>{498, 499, 500, 501, 499, 998, 999, 1000, 999, 1000, 998} << false;
    QTest::newRow("readout one digit to five and back")
        << 2 << QVector<int>{7, 12345, 7, 99999, 8, 10, 9, 1000, 1} << false;
    QTest::newRow("readout overflows its digits")
        << 2 << QVector<int>{5, 123456, 6, 100000, 99999, 4} << false;
    QTest::newRow("sensor 2 burst") << 2 << QVector<int>{100, 101, 102, 103, 104, 140} << true;
    QTest::newRow("sensor 2 burst wraps")
        << 2 << QVector<int>{996, 997, 998, 999, 1000, 0, 1, 2} << true;
}

void TestNoStalePixels::screenMatchesFullRepaint()
{
    QFETCH(int, sensor);
    QFETCH(QVector<int>, values);
    QFETCH(bool, burst);

    // Start each sequence from a clean screen. The second time through,
    // every position and digit has been painted before: they come back from
    // kept pixels.
    QCOMPARE(staleAfterFrame(), 0);
    for (const int pass : {1, 2}) {
        for (const int value : values) {
            apply(sensor, value);
            if (burst)
                continue;
            const int stale = staleAfterFrame();
            QVERIFY2(
                stale == 0,
                qPrintable(
                    QString("%1 pixels stale after %2, pass %3").arg(stale).arg(value).arg(pass)));
        }
        QCOMPARE(staleAfterFrame(), 0);
    }
}

// A change of look (colours, what lies beneath, the drawing's settings)
// makes what was kept before it wrong: positions and digits painted before
// the change must be drawn as they look after it.
void TestNoStalePixels::keptPixelsFollowTheLook_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("dial_2's palette") << "dial_2 palette";
    QTest::newRow("dial_3's style sheet") << "dial_3 style sheet";
    QTest::newRow("the window's background") << "window background";
    QTest::newRow("dial's notches shown") << "dial notches";
    QTest::newRow("the readout's segments") << "readout segments";
}

void TestNoStalePixels::keptPixelsFollowTheLook()
{
    QFETCH(QString, change);
    Ui_MainWindow &f = d_.form;
    const QVector<int> values{3, 40, 41, 77};
    const auto run = [&] {
        for (const int value : values) {
            apply(1, value);
            apply(2, value);
            const int stale = staleAfterFrame();
            QVERIFY2(stale == 0,
                     qPrintable(QString("%1 pixels stale after %2").arg(stale).arg(value)));
        }
    };
    run();
    const QPalette dial2 = f.dial_2->palette(), window = d_.window.palette();
    const QString sheet = f.dial_3->styleSheet();
    const QHash<QString, QWidget *> repainted{{"dial_2 palette", f.dial_2},
                                              {"dial_3 style sheet", f.dial_3},
                                              {"window background", &d_.window},
                                              {"dial notches", f.dial},
                                              {"readout segments", f.lcdNumber}};
    QWidget *const changed = repainted.value(change);
    expectPaint(changed);
    if (change == "dial_2 palette") {
        QPalette p = dial2;
        p.setColor(QPalette::Button, Qt::darkGreen);
        f.dial_2->setPalette(p);
    } else if (change == "dial_3 style sheet") {
        f.dial_3->setStyleSheet("color: rgb(200, 40, 40);");
    } else if (change == "window background") {
        QPalette p = window;
        p.setColor(QPalette::Window, QColor(250, 240, 200));
        d_.window.setPalette(p);
    } else if (change == "dial notches") {
        f.dial->setNotchesVisible(true);
    } else if (change == "readout segments") {
        f.lcdNumber->setSegmentStyle(QLCDNumber::Filled);
    }
    QCOMPARE(staleAfterFrame(), 0);
    run();
    expectPaint(changed);
    f.dial_2->setPalette(dial2);
    f.dial_3->setStyleSheet(sheet);
    d_.window.setPalette(window);
    f.dial->setNotchesVisible(false);
    f.lcdNumber->setSegmentStyle(QLCDNumber::Outline);
    QCOMPARE(staleAfterFrame(), 0);
}

// What the gauges show may be set through any of their slots, not only by
// the sensors' values: the next value repaints from what the screen shows.
void TestNoStalePixels::otherSlotsAreFollowed_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("start");
    QTest::newRow("readout display(QString) 007") << "display 007" << 7;
    // QLCDNumber repaints nothing for a point alone.
    QTest::newRow("readout display(QString) 12.") << "display 12. then expose" << 5;
    QTest::newRow("readout display(double) 7.5") << "display 7.5" << 7;
    QTest::newRow("readout display(QString) before a whole repaint")
        << "display 007 then expose" << 7;
    // Starts from which the knob moved without a change left pixels stale.
    for (const int start : {53, 89})
        QTest::addRow("dial setWrapping from %d", start) << "wrapping" << start;
    for (const int start : {45, 89})
        QTest::addRow("dial setInvertedAppearance from %d", start) << "inverted" << start;
}

void TestNoStalePixels::otherSlotsAreFollowed()
{
    QFETCH(QString, slot);
    QFETCH(int, start);
    Ui_MainWindow &f = d_.form;
    QLCDNumber *readout = f.lcdNumber;
    // Every position and digit on the way painted and kept before.
    for (const int value : {start + 1, start, start + 1, start}) {
        apply(1, value);
        apply(2, value);
        QCOMPARE(staleAfterFrame(), 0);
    }
    const auto step = [&](int value) {
        apply(1, value);
        apply(2, value);
        expectPaint(readout);
        return staleAfterFrame();
    };
    if (slot.startsWith("display")) {
        expectPaint(readout);
        const QString text = slot.section(' ', 1, 1);
        if (text == "7.5")
            readout->display(7.5);
        else
            readout->display(text);
        if (slot.endsWith("expose"))
            d_.window.update();
        QCOMPARE(staleAfterFrame(), 0);
        for (const int value : {start + 1, start + 2})
            QVERIFY2(step(value) == 0, qPrintable(QString("after %1").arg(value)));
        return;
    }
    QDial *dial = f.dial;
    const bool wrapping = dial->wrapping(), inverted = dial->invertedAppearance();
    expectPaint(dial);
    if (slot == "wrapping")
        dial->setWrapping(!dial->wrapping());
    else
        dial->setInvertedAppearance(!dial->invertedAppearance());
    QCOMPARE(staleAfterFrame(), 0);
    const int first = step(start + 1), second = step(start + 2);
    expectPaint(dial);
    dial->setWrapping(wrapping);
    dial->setInvertedAppearance(inverted);
    QCOMPARE(staleAfterFrame(), 0);
    QVERIFY2(first == 0 && second == 0,
             qPrintable(QString("%1 and %2 pixels stale").arg(first).arg(second)));
}

// A grab draws the gauges into an image of its own, here at values the
// screen has not shown yet: none of that may be taken for the screen's.
void TestNoStalePixels::keptPixelsAreTheScreens()
{
    for (const int value : {11, 12, 13, 11, 12, 13}) {
        apply(1, value);
        apply(2, value);
        paints_.grabbing = true;
        d_.window.grab();
        paints_.grabbing = false;
        const int stale = staleAfterFrame();
        QVERIFY2(stale == 0, qPrintable(QString("%1 pixels stale after %2").arg(stale).arg(value)));
    }
}

// The point of it all: with Fusion a small step repaints the knobs and the
// one digit that moved, not the gauges' rectangles. Other styles repaint
// each whole dial, and at a ratio other than 1 every gauge is repainted
// whole.
void TestNoStalePixels::repaintsOnlyWhatMoved()
{
    apply(2, 300);
    QVERIFY(awaitPaints());
    PaintedArea dial2(d_.form.dial_2), dial3(d_.form.dial_3), readout(d_.form.lcdNumber);
    apply(2, 301);
    QVERIFY(awaitPaints());

    // What shows of the widget: the status bar covers the foot of dial_3.
    const auto whole = [](const QWidget *w) {
        const QRect shown = w->visibleRegion().boundingRect();
        return shown.width() * shown.height();
    };
    QVERIFY(dial2.largest > 0 && dial3.largest > 0 && readout.largest > 0);
    if (!fusion_ || !keeps_) {
        QCOMPARE(dial2.largest, whole(d_.form.dial_2));
        QCOMPARE(dial3.largest, whole(d_.form.dial_3));
    } else {
        QVERIFY2(dial2.largest < whole(d_.form.dial_2) / 8,
                 qPrintable(QString::number(dial2.largest)));
        QVERIFY2(dial3.largest < whole(d_.form.dial_3) / 8,
                 qPrintable(QString::number(dial3.largest)));
    }
    // 300 -> 301 changes the last of the five digits only.
    if (keeps_)
        QVERIFY2(readout.largest < whole(d_.form.lcdNumber) / 4,
                 qPrintable(QString::number(readout.largest)));
    else
        QCOMPARE(readout.largest, whole(d_.form.lcdNumber));
}

// A repaint put back from kept pixels covers every pixel of its area, so the
// window paints nothing beneath it: with Fusion nothing at all for a step of
// sensor 2, with another style nothing beneath the readout (the dials are
// repainted whole, over the window's background).
void TestNoStalePixels::keptRepaintsPaintNothingBeneath()
{
    if (!keeps_)
        QSKIP("nothing is kept at a device pixel ratio other than 1");
    // Both positions and all their digits painted once, and so kept.
    for (const int value : {400, 401, 400}) {
        apply(2, value);
        QVERIFY(awaitPaints());
    }
    PaintedArea window(&d_.window), readout(d_.form.lcdNumber);
    apply(2, 401);
    QVERIFY(awaitPaints());

    QVERIFY(readout.largest > 0);
    const QRect readoutInWindow = d_.form.lcdNumber->geometry().translated(
        d_.form.lcdNumber->parentWidget()->mapTo(&d_.window, QPoint()));
    QVERIFY(!window.all.intersects(readoutInWindow));
    if (fusion_)
        QVERIFY2(window.all.isEmpty(), qPrintable(QString::number(window.largest)));
}

int main(int argc, char *argv[])
{
    DashboardApplication application(argc, argv);
    TestNoStalePixels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_no_stale_pixels_x11.moc"
