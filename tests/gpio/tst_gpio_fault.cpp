/*
 * Checks the sentence that describeGpioFault() builds from a fault, one table row per case. A row
 * holds the fields of a GpioFault and the whole expected line; the test function rebuilds the
 * fault and compares the text exactly, advice included. The faults are made from plain values, so
 * none has to occur.
 */
#include "gpio/gpio_fault.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

// Lets the enum travel through QTest::addColumn() and QFETCH, which look its type up in Qt's
// meta-type system.
Q_DECLARE_METATYPE(GpioFault::Kind)

class TestGpioFault : public QObject
{
    Q_OBJECT

private slots:
    void describesOneLine_data()
    {
        // Each row must stream its values in the order and with the types of these columns; Qt
        // Test checks the types only at run time.
        QTest::addColumn<GpioFault::Kind>("kind");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("consumer");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("expected"); // %1: the system's text for `error`

        using K = GpioFault::Kind;
        // Error 0 brings no system text, so this line has no %1, unlike the next row, where that
        // of EACCES follows a colon.
        QTest::newRow("no chip") << K::NoChip << "" << 0 << "" << false
                                 << "pin 40 (GPIO21): no GPIO chip (/dev/gpiochip*); "
                                    "not a Raspberry Pi?";
        QTest::newRow("no chip, unreadable /dev")
            << K::NoChip << "" << EACCES << "" << false
            << "pin 40 (GPIO21): no GPIO chip (/dev/gpiochip*): %1; not a Raspberry Pi?";
        // The chip field holds two names joined by a comma here; ENOENT is passed, but its text is
        // not expected in the line.
        QTest::newRow("no line") << K::NoLine << "gpiochip0, gpiochip1" << ENOENT << "" << false
                                 << "pin 40 (GPIO21): no line named GPIO21 on gpiochip0, "
                                    "gpiochip1; not a Raspberry Pi?";
        QTest::newRow("chip permission denied")
            << K::OpenChip << "gpiochip0" << EACCES << "" << false
            << "pin 40 (GPIO21): cannot open /dev/gpiochip0: %1; add the user to the gpio group";
        QTest::newRow("chip not a GPIO chip")
            << K::OpenChip << "gpiochip1" << ENOTTY << "" << false
            << "pin 40 (GPIO21): cannot open /dev/gpiochip1: %1; is the kernel's GPIO driver "
               "working?";
        QTest::newRow("lookup failed on an opened chip")
            << K::Lookup << "gpiochip0" << EIO << "" << false
            << "pin 40 (GPIO21): cannot look up GPIO21 on gpiochip0: %1; is the kernel's GPIO "
               "driver working?";
        QTest::newRow("busy, holder known")
            << K::Busy << "gpiochip0" << EBUSY << "gpioset" << false
            << "pin 40 (GPIO21): cannot request gpiochip0 line 21: %1, held by \"gpioset\"; "
               "stop \"gpioset\", then press Start";
        // An empty consumer must read as "another program" in both places where the row above has
        // the holder's name.
        QTest::newRow("busy, holder unnamed")
            << K::Busy << "gpiochip0" << EBUSY << "" << false
            << "pin 40 (GPIO21): cannot request gpiochip0 line 21: %1, held by another "
               "program; stop another program, then press Start";
        // EPERM calls for the same advice as EACCES on opening a chip, while EINVAL, below, only
        // suggests another try.
        QTest::newRow("request not permitted")
            << K::Request << "gpiochip0" << EPERM << "" << false
            << "pin 40 (GPIO21): cannot request gpiochip0 line 21 as output: %1; add the user "
               "to the gpio group";
        QTest::newRow("request failed otherwise")
            << K::Request << "gpiochip0" << EINVAL << "" << false
            << "pin 40 (GPIO21): cannot request gpiochip0 line 21 as output: %1; press Start "
               "to try again";
        QTest::newRow("chip gone while driving low")
            << K::Set << "gpiochip0" << ENODEV << "" << false
            << "pin 40 (GPIO21): cannot drive gpiochip0 line 21 low: %1; the GPIO chip has "
               "gone; press Start once it is back";
        // The one row with high set, so it alone covers that word in the line.
        QTest::newRow("I/O error while driving high")
            << K::Set << "gpiochip0" << EIO << "" << true
            << "pin 40 (GPIO21): cannot drive gpiochip0 line 21 high: %1; check the wiring of "
               "pin 40, then press Start";
    }

    void describesOneLine()
    {
        QFETCH(GpioFault::Kind, kind);
        QFETCH(QString, chip);
        QFETCH(int, error);
        QFETCH(QString, consumer);
        QFETCH(bool, high);
        QFETCH(QString, expected);

        const GpioFault fault{kind, chip.toStdString(), 21, error, consumer.toStdString(), high};
        const QString line = QString::fromStdString(describeGpioFault(40, "GPIO21", fault));

        // The system's text is looked up at run time, so the rows do not depend on the C library's
        // wording. Rows without %1 bypass arg(), which would warn of a missing place marker.
        QCOMPARE(line, expected.contains("%1") ? expected.arg(std::strerror(error)) : expected);
    }
};

QTEST_GUILESS_MAIN(TestGpioFault)
#include "tst_gpio_fault.moc"
