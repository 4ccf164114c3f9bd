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
// A part of `bytes` bytes, all of it `shade`.
QImage part(int bytes, int shade)
{
    QImage image(bytes / 4, 1, QImage::Format_RGB32);
    image.fill(qRgb(shade, shade, shade));
    return image;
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
        QCOMPARE(kept.find(1)->pixel(0, 0), qRgb(1, 1, 1));

        kept.forgetLook();
        QVERIFY(!kept.find(1));
        // Named again once forgotten: the same look, whose face a dial keeps.
        QVERIFY(!kept.setLook(QByteArrayLiteral("active")));
        QVERIFY(kept.find(1));
        kept.dropLook();
        QVERIFY(!kept.find(1));
        kept.setLook(QByteArrayLiteral("inactive"));
        QCOMPARE(kept.find(1)->pixel(0, 0), qRgb(2, 2, 2));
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
            const int bytes = 64 * 1024;
            const int fit = int(KeptPixels::kBudgetBytes / bytes);
            for (int i = 0; i < fit; ++i)
                kept.keep(i, part(bytes, 0));
            QVERIFY(KeptPixels::bytesKept() <= KeptPixels::kBudgetBytes);
            // The first part used again, then one more than fits.
            QVERIFY(kept.find(0));
            kept.keep(fit, part(bytes, 0));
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
