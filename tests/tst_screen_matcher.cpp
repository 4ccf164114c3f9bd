// pi_screen reads the emulated board's screenshots against the host's own
// drawing of the form, within kChannelSlack levels a channel: wide enough for
// the two Qt builds' rounding, narrow enough that the faintest stale
// drawing, made here on purpose, is caught.

#include "pi/screen_matcher.h"

#include <QDial>
#include <QLCDNumber>
#include <QPushButton>
#include <QPainter>
#include <QtTest>

namespace {
// The whole of `image`, as a screenshot of its own area.
int off(const QImage &image, const QImage &reference)
{
    return offPixels(image, image.rect(), reference);
}

// Every channel of every pixel moved by `levels`, towards the middle: what
// rounding apart at most looks like.
QImage roundedApart(QImage image, int levels)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto shade = [levels](int c) { return c < 128 ? c + levels : c - levels; };
            line[x] = qRgb(shade(qRed(line[x])), shade(qGreen(line[x])), shade(qBlue(line[x])));
        }
    }
    return image;
}
} // namespace

class TestScreenMatcher : public QObject
{
    Q_OBJECT

private slots:
    void roundingApartMatches()
    {
        for (QWidget *gauge : {static_cast<QWidget *>(ref_.form.dial_3),
                               static_cast<QWidget *>(ref_.form.lcdNumber)}) {
            const QImage drawn = ref_.draw(gauge);
            QCOMPARE(off(drawn, drawn), 0);
            QCOMPARE(off(roundedApart(drawn, kChannelSlack), drawn), 0);
            QVERIFY(off(roundedApart(drawn, kChannelSlack + 1), drawn) > 0);
        }
    }

    // A knob's shadow, black at alpha 25, left on a dial's face where the
    // knob was a frame before.
    void staleKnobShadowIsCaught_data()
    {
        QTest::addColumn<QString>("dialName");
        QTest::newRow("dial") << "dial";
        QTest::newRow("dial_2") << "dial_2";
        QTest::newRow("dial_3") << "dial_3";
    }

    void staleKnobShadowIsCaught()
    {
        QFETCH(QString, dialName);
        auto *dial = ref_.window.findChild<QDial *>(dialName);
        QVERIFY(dial);
        dial->setValue(dial->minimum());
        const QImage drawn = ref_.draw(dial);
        // Half way out on the far side of the face from the knob.
        const qreal r = qMin(dial->width(), dial->height()) / 2.0;
        const QPointF centre(dial->width() / 2.0, dial->height() / 2.0 - r / 2);
        QImage stale = drawn;
        QPainter painter(&stale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 25));
        painter.drawEllipse(centre, r / 7, r / 7);
        painter.end();
        QVERIFY2(off(stale, drawn) > 0, "a stale shadow passes for the drawing");
    }

    // The rim of a segment the readout showed a frame before: only the
    // outermost pixels of what the old digit drew and the new one does not.
    void staleSegmentEdgeIsCaught()
    {
        QLCDNumber *readout = ref_.form.lcdNumber;
        readout->display(468);
        const QImage before = ref_.draw(readout);
        readout->display(464);
        const QImage drawn = ref_.draw(readout);
        const auto differs = [&](int x, int y) {
            return drawn.rect().contains(x, y) && before.pixel(x, y) != drawn.pixel(x, y);
        };
        QImage stale = drawn;
        int rim = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (differs(x, y) && (!differs(x - 1, y) || !differs(x + 1, y) ||
                                      !differs(x, y - 1) || !differs(x, y + 1))) {
                    stale.setPixel(x, y, before.pixel(x, y));
                    ++rim;
                }
            }
        }
        QVERIFY(rim > 0);
        QVERIFY2(off(stale, drawn) > 0,
                 qPrintable(QString("a stale rim of %1 pixels passes for the drawing").arg(rim)));
    }

    // A screenshot of a portrait screen is read turned upright, and a click
    // goes where that reading saw the form's point: both the same turn.
    void turnedScreenIsReadAndClickedAlike_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("landscape") << kScreen;
        QTest::newRow("portrait") << kScreen.transposed();
    }
    void turnedScreenIsReadAndClickedAlike()
    {
        QFETCH(QSize, screen);
        QImage shot(screen, QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        const QImage read = upright(shot);
        QCOMPARE(read.size(), kScreen);
        const QRect close = ref_.area(ref_.form.pushButton_2);
        for (const QPoint &p : {QPoint(0, 0), QPoint(kScreen.width() - 1, 0),
                                QPoint(0, kScreen.height() - 1), close.center()})
            QCOMPARE(read.pixel(p), shot.pixel(onScreen(p, screen)));
        // eglfs's quarter turn for QT_QPA_EGLFS_ROTATION=90: the form's top
        // left at the panel's bottom left.
        if (screen != kScreen)
            QCOMPARE(onScreen(QPoint(0, 0), screen), QPoint(0, kScreen.width() - 1));
    }

private:
    Reference ref_;
};

int main(int argc, char *argv[])
{
    // The reference is drawn in the dashboard's own style, as pi_screen draws it.
    DashboardApplication application(argc, argv);
    TestScreenMatcher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_matcher.moc"
