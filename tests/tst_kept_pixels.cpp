// The store both gauges keep their pixels in: parts are found only under the
// look they were kept under, a look named again finds its parts, the store
// holds at most its budget in bytes, dropping the least recently used, and
// the window's activation names another look only where it changes colours;
// pixels are put back only where asked, each image at its own place.

#include "painting/kept_pixels.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

namespace {
// An image of `bytes` bytes, all of it `shade`.
QImage shades(int bytes, int shade)
{
    QImage image(bytes / 4, 1, QImage::Format_RGB32);
    image.fill(qRgb(shade, shade, shade));
    return image;
}

// All of such an image, as a part.
KeptPart part(int bytes, int shade)
{
    const QImage image = shades(bytes, shade);
    return KeptPart(image, image.rect());
}
} // namespace

class TestKeptPixels : public QObject
{
    Q_OBJECT

private slots:
    void aLookFindsOnlyWhatItKept()
    {
        KeptPixels kept;
        QVERIFY(!kept.lookKnown());
        kept.keep(1, part(400, 1));
        QVERIFY(!kept.find(1));

        QVERIFY(kept.setLook(QByteArrayLiteral("active")));
        kept.keep(1, part(400, 1));
        QVERIFY(kept.setLook(QByteArrayLiteral("inactive")));
        QVERIFY(!kept.find(1));
        kept.keep(1, part(400, 2));
        // Activated again: what the active look kept is still there.
        QVERIFY(kept.setLook(QByteArrayLiteral("active")));
        QVERIFY(!kept.setLook(QByteArrayLiteral("active")));
        QVERIFY(kept.find(1));
        QVERIFY(kept.find(1)->sameAs(shades(400, 1)));

        kept.forgetLook();
        QVERIFY(!kept.find(1));
        // Named again once forgotten: the same look, whose face a dial keeps.
        QVERIFY(!kept.setLook(QByteArrayLiteral("active")));
        QVERIFY(kept.find(1));
        kept.dropLook();
        QVERIFY(!kept.find(1));
        kept.setLook(QByteArrayLiteral("inactive"));
        QVERIFY(kept.find(1)->sameAs(shades(400, 2)));
    }

    void gaugesKeepApart()
    {
        KeptPixels a, b;
        a.setLook(QByteArrayLiteral("same"));
        b.setLook(QByteArrayLiteral("same"));
        a.keep(1, part(400, 1));
        QVERIFY(!b.find(1));
    }

    void theBudgetHoldsLeastRecentlyUsedGoFirst()
    {
        const qint64 before = KeptPixels::bytesKept();
        {
            KeptPixels kept;
            kept.setLook(QByteArrayLiteral("look"));
            const int bytes = int(part(64 * 1024, 0).bytes());
            const int fit = int(KeptPixels::kBudgetBytes / bytes);
            for (int i = 0; i < fit; ++i)
                kept.keep(i, part(64 * 1024, 0));
            QVERIFY(KeptPixels::bytesKept() <= KeptPixels::kBudgetBytes);
            // The first part used again, then one more than fits.
            QVERIFY(kept.find(0));
            kept.keep(fit, part(64 * 1024, 0));
            QVERIFY(KeptPixels::bytesKept() <= KeptPixels::kBudgetBytes);
            QVERIFY(kept.find(0));
            QVERIFY(!kept.find(1));
            QVERIFY(kept.find(fit));
        }
        // A gauge that goes takes what it kept with it.
        QCOMPARE(KeptPixels::bytesKept(), before);
    }

    // A window's pixels (`to`, of the widget's area from (-2, -3)) get a
    // kept part's (`from`, of its area from (1, 1)) where asked and where
    // the part has them, in two rectangles, one reaching past the part.
    void pixelsGoBackOnlyWhereAsked()
    {
        QImage to(10, 10, QImage::Format_RGB32);
        to.fill(Qt::black);
        const QPoint toAt(-2, -3);
        QImage from(6, 6, QImage::Format_RGB32);
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x)
                from.setPixel(x, y, qRgb(x, y, 200));
        const QPoint fromAt(1, 1);
        const QRegion where = QRegion(1, 1, 2, 2) + QRegion(4, 5, 5, 1);
        copyPixels(to, toAt, from, fromAt, where);
        for (int y = 0; y < to.height(); ++y) {
            for (int x = 0; x < to.width(); ++x) {
                const QPoint p = QPoint(x, y) + toAt;
                const bool copied = where.contains(p) && QRect(fromAt, from.size()).contains(p);
                const QRgb expected = copied ? from.pixel(p - fromAt) : qRgb(0, 0, 0);
                QVERIFY2(to.pixel(x, y) == expected,
                         qPrintable(QString("at %1, %2").arg(p.x()).arg(p.y())));
            }
        }
        // Nothing goes over between two pixel formats.
        QImage other(10, 10, QImage::Format_RGB16);
        other.fill(Qt::black);
        const QImage before = other;
        copyPixels(other, toAt, from, fromAt, where);
        QCOMPARE(other, before);
    }

    // A part kept against what lies beneath it (a dial's face) keeps, row by
    // row, only the run from the first pixel that differs to the last, and
    // the pixels beneath wherever they are unknown; put back over what lies
    // beneath, it is the pixels painted.
    void aPartKeepsOnlyWhatDiffersFromBeneath()
    {
        QImage beneath(8, 6, QImage::Format_RGB32);
        for (int y = 0; y < beneath.height(); ++y)
            for (int x = 0; x < beneath.width(); ++x)
                beneath.setPixel(x, y, qRgb(10 * x, 10 * y, 0));
        const QRect area(2, 1, 5, 4);
        QImage painted = beneath.copy(area);
        painted.setPixel(1, 0, qRgb(255, 0, 0)); // row 1: one pixel
        painted.setPixel(0, 2, qRgb(0, 255, 0)); // row 3: its ends
        painted.setPixel(4, 2, qRgb(0, 255, 0));
        // Row 2 differs nowhere; row 4 is unknown beneath at one pixel.
        const KeptPart kept(painted, area, beneath, QRegion(5, 4, 1, 1));
        const int pixel = 4;
        QCOMPARE(kept.bytes(), (1 + 0 + 5 + 1) * pixel + 4 * 4);
        QVERIFY(kept.sameAs(painted));

        QImage window = beneath.copy();
        kept.putBack(window, QPoint(), QRegion(area));
        QCOMPARE(window.copy(area), painted);
        // Only where asked: row 3's right end, not its left.
        window = beneath.copy();
        kept.putBack(window, QPoint(), QRegion(4, 3, 3, 1));
        QCOMPARE(window.pixel(6, 3), qRgb(0, 255, 0));
        QCOMPARE(window.pixel(2, 3), beneath.pixel(2, 3));

        // Only the runs are compared: beneath them lies the face, which the
        // dial compares on its own.
        QImage other = painted;
        other.setPixel(0, 1, qRgb(1, 2, 3));
        QVERIFY(kept.sameAs(other));
        other.setPixel(2, 2, qRgb(1, 2, 3));
        QVERIFY(!kept.sameAs(other));
    }

    // QWidget repaints on activation only where the palette's active and
    // inactive colours differ; the look follows the same rule, so that an
    // Alt-Tab away and back keeps what the gauges kept.
    void activationIsAChangeOfLookOnlyWhereTheColoursAre_data()
    {
        QTest::addColumn<bool>("inactiveColoursDiffer");
        QTest::newRow("the same colours inactive") << false;
        QTest::newRow("other colours inactive") << true;
    }

    void activationIsAChangeOfLookOnlyWhereTheColoursAre()
    {
        QFETCH(bool, inactiveColoursDiffer);
        QWidget window;
        QWidget gauge(&window);
        QPalette palette;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
        }
        if (inactiveColoursDiffer)
            palette.setColor(QPalette::Inactive, QPalette::Button, Qt::darkGreen);
        gauge.setPalette(palette);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(gauge.isActiveWindow());
        const QByteArray active = lookName(&gauge, 0, {});
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!gauge.isActiveWindow());
        QCOMPARE(lookName(&gauge, 0, {}) != active, inactiveColoursDiffer);
    }
};

QTEST_MAIN(TestKeptPixels)
#include "tst_kept_pixels.moc"
