// A dial's move repaints the rectangle around its knob where it was and
// where it is, and puts back the face and the knob's kept pixels there
// (KnobDial::knobRect()): both hold only if, at every position, the style
// draws nothing of the knob outside knobRect(). Checked against Qt's own
// drawing of every position of each of the form's dials, under each style
// the dashboard may run with and at ratios 1 and 2: the knob's place is
// worked out after Fusion's private code, which a Qt update could move.
// Under a style whose knob it does not know (Windows) the dial repaints
// whole, and that is what is checked there.

#include "painting/knob_dial.h"
#include "support/test_dashboard.h"

#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
QRect scaled(const QRect &r, int ratio)
{
    return QRect(r.topLeft() * ratio, r.size() * ratio);
}

QImage drawn(QDial *dial, int position, int ratio)
{
    dial->setValue(position);
    QImage image(dial->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    dial->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels of `image` outside `own` that differ from `face`, line by line.
int drawnOutside(const QImage &image, const QImage &face, const QRect &own)
{
    const auto differing = [&](int y, int from, int to) {
        const auto *a = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(face.constScanLine(y));
        if (from >= to || std::equal(a + from, a + to, b + from))
            return 0;
        int n = 0;
        for (int x = from; x < to; ++x)
            n += a[x] != b[x];
        return n;
    };
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (y < own.top() || y > own.bottom())
            outside += differing(y, 0, image.width());
        else
            outside += differing(y, 0, own.left()) + differing(y, own.right() + 1, image.width());
    }
    return outside;
}
} // namespace

class TestDialKnobArea : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(d_.quietSensors());
        qInfo("Qt %s", qVersion());
    }

    void knobDrawsOnlyWithinItsRect_data()
    {
        QTest::addColumn<QString>("dialName");
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<int>("ratio");
        for (const char *dial : {"dial", "dial_2", "dial_3"})
            for (const char *style : {"fusion", "windows"})
                for (const int ratio : {1, 2})
                    QTest::addRow("%s %s x%d", dial, style, ratio) << dial << style << ratio;
    }

    void knobDrawsOnlyWithinItsRect()
    {
        QFETCH(QString, dialName);
        QFETCH(QString, styleName);
        QFETCH(int, ratio);
        auto *dial = d_.window.findChild<KnobDial *>(dialName);
        QVERIFY(dial);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        QVERIFY(style);
        dial->setStyle(style.get());
        const int value = dial->value();
        // A style whose knob the dial does not know has it repaint whole:
        // there is nothing outside to check.
        if (dial->knobRect(dial->minimum()) == dial->rect()) {
            for (int position = dial->minimum(); position <= dial->maximum(); ++position)
                QCOMPARE(dial->movedArea(position, dial->minimum()), dial->rect());
            dial->setStyle(nullptr);
            return;
        }

        // The face: a drawing of the dial at its minimum, and where its knob
        // is there, the drawing of a position whose knob lies elsewhere.
        const int first = dial->minimum(), opposite = (dial->minimum() + dial->maximum()) / 2;
        const QRect firstKnob = dial->knobRect(first);
        QImage face = drawn(dial, first, ratio);
        QVERIFY(!firstKnob.intersects(dial->knobRect(opposite)));
        const QImage there = drawn(dial, opposite, ratio);
        const QRect r = scaled(firstKnob, ratio);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(there.constScanLine(y)) + r.left(),
                        r.width(), reinterpret_cast<QRgb *>(face.scanLine(y)) + r.left());
        for (int position = dial->minimum(); position <= dial->maximum(); ++position) {
            const int outside = drawnOutside(drawn(dial, position, ratio), face,
                                             scaled(dial->knobRect(position), ratio));
            if (outside != 0) {
                dial->setStyle(nullptr);
                dial->setValue(value);
                QFAIL(qPrintable(QStringLiteral("at %1 the style drew %2 pixels outside the "
                                                "knob's rectangle")
                                     .arg(position)
                                     .arg(outside)));
            }
        }
        dial->setStyle(nullptr);
        dial->setValue(value);
    }

private:
    TestDashboard d_;
};

QTEST_MAIN(TestDialKnobArea)
#include "tst_dial_knob_area.moc"
