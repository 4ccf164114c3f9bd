#include "gpio/libgpiod_facility.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// The chip search over a device folder of the test's own; the real chips are
// exercised on the emulated Pi.
class TestLibgpiodFacility : public QObject
{
    Q_OBJECT

private:
    static void touch(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void noDeviceFolder()
    {
        LibgpiodFacility gpio("/nonexistent-device-folder");
        GpioFault fault;
        QVERIFY(!gpio.find("GPIO21", fault));
        QCOMPARE(fault.kind, GpioFault::Kind::NoChip);
        QCOMPARE(fault.error, ENOENT);
    }

    void noChipAmongOtherDevices()
    {
        QTemporaryDir dev;
        touch(dev.filePath("gpiomem"));
        touch(dev.filePath("gpiochip"));
        touch(dev.filePath("gpiochipX"));
        LibgpiodFacility gpio(dev.path().toStdString());
        GpioFault fault;
        QVERIFY(!gpio.find("GPIO21", fault));
        QCOMPARE(fault.kind, GpioFault::Kind::NoChip);
        QCOMPARE(fault.error, 0);
    }

    // Nodes that are not GPIO chips cannot be opened: each is tried, in
    // numeric order, and the first refusal is the one reported.
    void unopenableChipsAreTriedInOrder()
    {
        QTemporaryDir dev;
        touch(dev.filePath("gpiochip10"));
        touch(dev.filePath("gpiochip2"));
        LibgpiodFacility gpio(dev.path().toStdString());
        GpioFault fault;
        QVERIFY(!gpio.find("GPIO21", fault));
        QCOMPARE(fault.kind, GpioFault::Kind::OpenChip);
        QCOMPARE(fault.chip, std::string("gpiochip2"));
        QVERIFY(fault.error != 0);
    }

    void requestOnUnopenableChip()
    {
        QTemporaryDir dev;
        LibgpiodFacility gpio(dev.path().toStdString());
        GpioFault fault;
        QVERIFY(!gpio.requestOutput({"gpiochip0", 21}, "test", true, fault));
        QCOMPARE(fault.kind, GpioFault::Kind::OpenChip);
        QCOMPARE(fault.chip, std::string("gpiochip0"));
        QCOMPARE(fault.error, ENOENT);
    }
};

QTEST_GUILESS_MAIN(TestLibgpiodFacility)
#include "tst_libgpiod_facility.moc"
