/*
 * Checks the lookup from physical header pins to SoC GPIO numbers and line names in two ways. A
 * table compares both functions with exact values for chosen pins, including numbers off the
 * header. A sweep over pins 1 to 40 then finds gaps and duplicates, though not two swapped pins,
 * which only the table can show.
 */
#include "gpio/header_pins.h"

#include <QtTest>

#include <set>

class TestHeaderPins : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with mapsPhysicalPins() by the _data suffix, so rename both together.
    void mapsPhysicalPins_data()
    {
        QTest::addColumn<int>("pin");
        QTest::addColumn<int>("gpio"); // -1: none
        QTest::addColumn<QString>("lineName");

        QTest::newRow("40, the toggled pin") << 40 << 21 << "GPIO21";
        QTest::newRow("39 ground beside it") << 39 << -1 << "";
        QTest::newRow("38") << 38 << 20 << "GPIO20";
        QTest::newRow("1 3V3") << 1 << -1 << "";
        QTest::newRow("2 5V") << 2 << -1 << "";
        QTest::newRow("3 first GPIO") << 3 << 2 << "GPIO2";
        QTest::newRow("6 ground") << 6 << -1 << "";
        QTest::newRow("7") << 7 << 4 << "GPIO4";
        QTest::newRow("11") << 11 << 17 << "GPIO17";
        QTest::newRow("12") << 12 << 18 << "GPIO18";
        QTest::newRow("17 3V3") << 17 << -1 << "";
        QTest::newRow("27 ID EEPROM data") << 27 << 0 << "GPIO0";
        QTest::newRow("28 ID EEPROM clock") << 28 << 1 << "GPIO1";
        QTest::newRow("37") << 37 << 26 << "GPIO26";
        QTest::newRow("0 below the header") << 0 << -1 << "";
        QTest::newRow("41 past the header") << 41 << -1 << "";
        // The toggled pin negated: a lookup that dropped the sign would give 21.
        QTest::newRow("negative") << -40 << -1 << "";
    }

    void mapsPhysicalPins()
    {
        QFETCH(int, pin);
        QFETCH(int, gpio);
        QFETCH(QString, lineName);

        // No GPIO becomes -1 rather than 0, since pin 27 really maps to GPIO 0.
        QCOMPARE(socGpioOfHeaderPin(pin).value_or(-1), gpio);
        QCOMPARE(QString::fromStdString(lineNameOfHeaderPin(pin)), lineName);
    }

    // The header brings out GPIO 0 to 27, each on exactly one pin, and has
    // 12 power and ground pins.
    void coversEachSocGpioOnce()
    {
        // A multiset keeps duplicates, which a set would hide.
        std::multiset<int> gpios;
        int supplyPins = 0;
        for (int pin = 1; pin <= 40; ++pin) {
            // Tests whether a value is present, so GPIO 0 is not counted as a supply pin.
            if (const auto gpio = socGpioOfHeaderPin(pin))
                gpios.insert(*gpio);
            else
                ++supplyPins;
        }
        QCOMPARE(supplyPins, 12);
        QCOMPARE(gpios.size(), std::size_t(28));
        for (int gpio = 0; gpio <= 27; ++gpio)
            QVERIFY2(gpios.count(gpio) == 1, qPrintable(QString::number(gpio)));
    }
};

QTEST_GUILESS_MAIN(TestHeaderPins)
#include "tst_header_pins.moc"
