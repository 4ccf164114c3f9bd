// The store both gauges keep their pixels in: parts are found only under the
// look they were kept under, a look named again finds its parts, and the
// store holds at most its budget in bytes, dropping the least recently used.

#include "painting/kept_pixels.h"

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
        kept.setLook(QByteArrayLiteral("active"));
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
};

QTEST_MAIN(TestKeptPixels)
#include "tst_kept_pixels.moc"
