// A dial's step repaints only where it drew its knob and where the knob
// goes, and puts the face and the knob's kept pixels back there: that holds
// only if what the style draws differently from one position to the next
// lies within that repaint. Checked against Qt's own drawing of every step
// of each of the form's dials under Fusion, whose knob the dial works out
// after Fusion's private code, which a Qt update could move. Under other
// styles, and at other ratios, every step repaints the whole dial
// (tst_no_stale_pixels_x11 runs them).

#include "painting/frame_limiter.h"
#include "support/test_dashboard.h"

#include <QDial>
#include <QPaintEvent>
#include <QtTest>

#include <utility>

namespace {
// Qt's own drawing of `dial` at `position`, by a QDial of its kind. (A
// render() of the dial itself would have its next repaint cover it whole.)
QImage drawn(const QDial *dial, QDial &twin, int position)
{
    twin.resize(dial->size());
    twin.setRange(dial->minimum(), dial->maximum());
    twin.setWrapping(dial->wrapping());
    twin.setInvertedAppearance(dial->invertedAppearance());
    twin.setNotchesVisible(dial->notchesVisible());
    twin.setNotchTarget(dial->notchTarget());
    twin.setPalette(dial->palette());
    twin.setValue(position);
    QImage image(dial->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    twin.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels that differ between `a` and `b` outside `within`.
int differingOutside(const QImage &a, const QImage &b, const QRegion &within)
{
    int outside = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            outside += p[x] != q[x] && !within.contains(QPoint(x, y));
    }
    return outside;
}

// What the dial's paints on screen covered since the last take().
class Repainted : public QObject
{
public:
    explicit Repainted(QWidget *dial) { dial->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region_ += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion take() { return std::exchange(region_, QRegion()); }

private:
    QRegion region_;
};
} // namespace

class TestDialKnobArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(d_.quietSensors());
        // Each step painted at once, not with the next frame.
        delete d_.window.findChild<FrameLimiter *>();
        d_.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d_.window));
        qInfo("Qt %s", qVersion());
    }

    void stepRepaintsAllThatChanges_data()
    {
        QTest::addColumn<QString>("dialName");
        for (const char *dial : {"dial", "dial_2", "dial_3"})
            QTest::newRow(dial) << dial;
    }

    void stepRepaintsAllThatChanges()
    {
        QFETCH(QString, dialName);
        auto *dial = d_.window.findChild<QDial *>(dialName);
        QVERIFY(dial);
        const int value = dial->value();
        Repainted repainted(dial);
        const auto step = [&](int position) {
            dial->setValue(position);
            QCoreApplication::sendPostedEvents();
            return repainted.take();
        };
        // The new look drawn whole once.
        step(dial->minimum());
        step(dial->minimum() + 1);
        QDial twin;
        QImage before = drawn(dial, twin, dial->minimum() + 1);
        int partial = 0, steps = 0;
        QString fault;
        for (int position = dial->minimum() + 2; position <= dial->maximum() && fault.isEmpty();
             ++position, ++steps) {
            const QRegion region = step(position);
            const QImage after = drawn(dial, twin, position);
            partial += region.boundingRect() != dial->rect();
            if (const int outside = differingOutside(before, after, region))
                fault = QStringLiteral("the step to %1 changed %2 pixels outside its repaint")
                            .arg(position)
                            .arg(outside);
            before = after;
        }
        dial->setValue(value);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Else the dial repaints whole, and nothing above was put to the test.
        QCOMPARE(partial, steps);
    }

private:
    TestDashboard d_;
};

QTEST_MAIN(TestDialKnobArea)
#include "tst_dial_knob_area.moc"
