#include "gpio/libgpiod_facility.h"

#include <QTemporaryDir>
#include <QtTest>

#include <gpiod.h>

#include <cerrno>
#include <dlfcn.h>
#include <map>

namespace {
// A chip of the test's own: how looking for the line there turns out.
struct FakeChip
{
    int error = 0; // errno of a failed lookup, or 0
    unsigned int offset = 0;
};
// By file name; any other chip is libgpiod's.
std::map<std::string, FakeChip> fakeChips;

FakeChip *fakeOf(const void *handle)
{
    for (auto &chip : fakeChips)
        if (&chip.second == handle)
            return &chip.second;
    return nullptr;
}

template <typename Function>
Function *libgpiods(const char *name)
{
    return reinterpret_cast<Function *>(dlsym(RTLD_NEXT, name));
}
} // namespace

// libgpiod's calls, standing in for it on the test's chips.
extern "C" {
gpiod_chip *gpiod_chip_open(const char *path)
{
    const auto fake = fakeChips.find(QFileInfo(path).fileName().toStdString());
    if (fake != fakeChips.end())
        return reinterpret_cast<gpiod_chip *>(&fake->second);
    return libgpiods<gpiod_chip *(const char *)>("gpiod_chip_open")(path);
}

void gpiod_chip_close(gpiod_chip *chip)
{
    if (!fakeOf(chip))
        libgpiods<void(gpiod_chip *)>("gpiod_chip_close")(chip);
}

#if LIBGPIOD_API == 1
gpiod_line *gpiod_chip_find_line(gpiod_chip *chip, const char *)
{
    const FakeChip *fake = fakeOf(chip);
    errno = fake->error;
    return fake->error ? nullptr : reinterpret_cast<gpiod_line *>(chip);
}

unsigned int gpiod_line_offset(gpiod_line *line)
{
    return fakeOf(line)->offset;
}
#else
int gpiod_chip_get_line_offset_from_name(gpiod_chip *chip, const char *)
{
    const FakeChip *fake = fakeOf(chip);
    errno = fake->error;
    return fake->error ? -1 : static_cast<int>(fake->offset);
}
#endif
}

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
    void cleanup() { fakeChips.clear(); }

    // Only ENOENT means the chip has no such line; another failure is said
    // as it is, unless the line turns up on another chip.
    void lookupFailureIsToldFromAbsence_data()
    {
        QTest::addColumn<int>("chip0"); // errno of the lookup there, or 0: the line is there
        QTest::addColumn<int>("chip1");
        QTest::addColumn<QString>("expected"); // the user's line, or where the line is

        QTest::newRow("absent from both") << ENOENT << ENOENT
                                          << "pin 40 (GPIO21): no line named GPIO21 on gpiochip0, "
                                             "gpiochip1; not a Raspberry Pi?";
        QTest::newRow("I/O error, then absent")
            << EIO << ENOENT
            << "pin 40 (GPIO21): cannot look up GPIO21 on gpiochip0: Input/output error; is the "
               "kernel's GPIO driver working?";
        QTest::newRow("absent, then out of memory")
            << ENOENT << ENOMEM
            << "pin 40 (GPIO21): cannot look up GPIO21 on gpiochip1: Cannot allocate memory; is "
               "the kernel's GPIO driver working?";
        QTest::newRow("I/O error, then found") << EIO << 0 << "gpiochip1 line 21";
    }

    void lookupFailureIsToldFromAbsence()
    {
        QFETCH(int, chip0);
        QFETCH(int, chip1);
        QFETCH(QString, expected);

        QTemporaryDir dev;
        touch(dev.filePath("gpiochip0"));
        touch(dev.filePath("gpiochip1"));
        fakeChips["gpiochip0"] = {chip0, 5};
        fakeChips["gpiochip1"] = {chip1, 21};
        LibgpiodFacility gpio(dev.path().toStdString());
        GpioFault fault;
        const std::optional<GpioLineLocation> line = gpio.find("GPIO21", fault);
        QCOMPARE(line ? QString("%1 line %2").arg(line->chip.c_str()).arg(line->offset)
                      : QString::fromStdString(describeGpioFault(40, "GPIO21", fault)),
                 expected);
    }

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
