// The readout repaints a changed digit's own area only and puts back what
// lies between digits from pixels kept once: both hold only if each digit
// QLCDNumber draws stays within its own tile, whatever it shows, and its
// decimal point within the space after it (the readout finds a point set
// through display(QString) there).

#include "painting/digit_readout.h"

#include <QLCDNumber>
#include <QtTest>

// Draws one character at a time into an otherwise blank QLCDNumber and compares each grab, pixel
// by pixel, with a grab of the empty readout. A pixel that changed outside the rectangles
// tileArea() gives for that place fails the row. The data function supplies size, digit count,
// point mode and segment style.
class TestReadoutDigits : public QObject
{
    Q_OBJECT

private slots:
    void digitsDrawOnlyInTheirOwnTiles_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("digitCount");
        QTest::addColumn<bool>("smallPoint");
        QTest::addColumn<QLCDNumber::SegmentStyle>("segmentStyle");
        QTest::newRow("the dashboard's") << QSize(251, 101) << 5 << true << QLCDNumber::Outline;
        QTest::newRow("filled") << QSize(251, 101) << 5 << true << QLCDNumber::Filled;
        QTest::newRow("flat") << QSize(251, 101) << 5 << true << QLCDNumber::Flat;
        QTest::newRow("point a digit wide") << QSize(251, 101) << 5 << false << QLCDNumber::Outline;
        QTest::newRow("as high as it is wide")
            << QSize(120, 120) << 3 << true << QLCDNumber::Outline;
        QTest::newRow("small, no space between")
            << QSize(60, 20) << 5 << false << QLCDNumber::Outline;
    }

    void digitsDrawOnlyInTheirOwnTiles()
    {
        QFETCH(QSize, size);
        QFETCH(int, digitCount);
        QFETCH(bool, smallPoint);
        QFETCH(QLCDNumber::SegmentStyle, segmentStyle);
        QLCDNumber readout(digitCount);
        readout.resize(size);
        readout.setSmallDecimalPoint(smallPoint);
        readout.setSegmentStyle(segmentStyle);
        readout.setFrameShape(QFrame::NoFrame);
        // A new QLCDNumber shows 0, so without this the baseline would hold a digit in the last
        // place.
        readout.display(QString(digitCount, ' '));
        const QImage blank = readout.grab().toImage();

        for (int digit = 0; digit < digitCount; ++digit) {
            // Even indices are digit tiles and odd ones the space after them: with five digits,
            // digit 4 has tiles 8 and 9.
            const QRect own = tileArea(&readout, 2 * digit);
            const QRect after = tileArea(&readout, 2 * digit + 1);
            // A std::string, because looping over the bare literal would also try its terminating
            // NUL.
            for (const char shown : std::string("0123456789-")) {
                for (const bool point : {false, true}) {
                    // Without the small point, a point takes a digit place of its own, so the text
                    // would need one place too many.
                    if (point && !smallPoint)
                        continue;
                    QString text(digitCount, ' ');
                    text[digit] = QLatin1Char(shown);
                    // With five digits, a 7 at digit 1 gives " 7.   ": six characters, still five
                    // places.
                    if (point)
                        text.insert(digit + 1, QLatin1Char('.'));
                    readout.display(text);
                    const QImage drawn = readout.grab().toImage();
                    // The space after the digit is excused only while a point is shown; a bare
                    // digit that reaches into it counts as outside.
                    int outside = 0;
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            outside += !own.contains(x, y) && !(point && after.contains(x, y)) &&
                                       drawn.pixel(x, y) != blank.pixel(x, y);
                    QVERIFY2(outside == 0, qPrintable(QStringLiteral("'%1' at digit %2: %3 pixels "
                                                                     "drawn outside its tiles")
                                                          .arg(text)
                                                          .arg(digit)
                                                          .arg(outside)));
                }
            }
        }
    }
};

// Widgets need a QApplication, which the guiless main would not create.
QTEST_MAIN(TestReadoutDigits)
#include "tst_readout_digits.moc"
