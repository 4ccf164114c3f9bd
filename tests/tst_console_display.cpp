// The screen the dashboard picks on a console when asked for eglfs, over
// sysfs trees laid out as the Raspberry Pis lay them out, and how it hands
// that choice to Qt.

#include "app/console_display.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One DRM device as its driver registers it: where it sits under
// /sys/devices, its card, and what else it has, e.g.
//   "platform/axi/axi:gpu card1 HDMI-A-1=connected Writeback-1=unknown"
//   "platform/axi/1002000000.v3d card0 renderD128"
// /sys/class/drm links to the card, its connectors and its render node. A
// connector's modes follow an "@", preferred first: "Virtual-1=connected@
// 400x1280,1280x400" ("@" alone: an empty modes file; none: no such file).
void addDevice(const QDir &sys, const QString &description)
{
    // The first two words, the device path and the card's name, must be there; everything after
    // them is optional, so a display card with no connectors can be described too.
    const QStringList words = description.split(' ');
    // Both the card and a render node sit in this one directory, e.g.
    // "devices/platform/axi/axi:gpu/drm/".
    const QString drm = "devices/" + words[0] + "/drm/";
    const QString card = words[1];
    // Makes the real directory under devices/ and then its entry in class/drm, named by the last
    // part of the path: "card1/card1-HDMI-A-1" becomes class/drm/card1-HDMI-A-1.
    const auto link = [&](const QString &entry) {
        QVERIFY(sys.mkpath(drm + entry));
        // The target is relative to class/drm, where "../../" climbs back to sys, so the links
        // hold wherever the temporary root lies. class/drm must exist by now; Board makes it
        // before it adds a device.
        QVERIFY(QFile::link("../../" + drm + entry,
                            sys.filePath("class/drm/" + entry.section('/', -1))));
    };
    link(card);
    // Leads from the card back to its device directory. Seen from .../axi:gpu/drm/card1,
    // "../../../" is the parent of axi:gpu, so the last part of the path is added again. It comes
    // after link(card), which makes the directory this link is put in.
    QVERIFY(
        QFile::link("../../../" + words[0].section('/', -1), sys.filePath(drm + card + "/device")));
    for (const QString &word : words.mid(2)) {
        // A render node lies beside the card rather than below it and gets no status file, so it
        // must be told apart before the word is read as a connector.
        if (word.startsWith("renderD")) {
            link(word);
            continue;
        }
        // Connector names hold dashes themselves, so the name ends at the "=":
        // "HDMI-A-1=connected" on card1 becomes "card1/card1-HDMI-A-1".
        const QString connector = card + '/' + card + '-' + word.section('=', 0, 0);
        link(connector);
        // The status is what stands between "=" and "@": "connected" in
        // "Virtual-1=connected@400x1280,1280x400". It ends with a newline, so a reader has to trim
        // it before comparing.
        QFile status(sys.filePath(drm + connector + "/status"));
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.write(word.section('=', 1).section('@', 0, 0).toLatin1() + '\n');
        if (!word.contains('@'))
            continue;
        // The file is created before the modes are split, so "@" with nothing after it leaves an
        // empty file: SkipEmptyParts drops the single empty entry that split would otherwise
        // return.
        QFile modes(sys.filePath(drm + connector + "/modes"));
        QVERIFY(modes.open(QIODevice::WriteOnly));
        for (const QString &mode : word.section('@', 1).split(',', Qt::SkipEmptyParts))
            modes.write(mode.toLatin1() + '\n');
    }
}

// A root with sys/ and dev/ as a board has them.
struct Board
{
    // The directories come first, since addDevice puts its links into class/drm. Each Board is a
    // tree of its own, so rows cannot see one another's devices.
    explicit Board(const QStringList &devices, bool fb0 = false)
    {
        QDir root(dir.path());
        root.mkpath("sys/class/drm");
        // Stays empty even when the board has cards. The expected paths such as dri/card1
        // therefore have to come from what sysfs says, not from nodes found here.
        root.mkpath("dev/dri");
        // A plain file among the links of class/drm, there even on a board with no devices. A
        // search has to pass over entries that are no card.
        QFile version(root.filePath("sys/class/drm/version"));
        version.open(QIODevice::WriteOnly);
        version.write("drm 1.1.0 20060810\n");
        for (const QString &device : devices)
            addDevice(QDir(root.filePath("sys")), device);
        // An empty regular file stands in for the device node: it can be found by its path, but
        // nothing can be drawn on it.
        if (fb0) {
            QFile node(root.filePath("dev/fb0"));
            node.open(QIODevice::WriteOnly);
        }
    }
    QString sys() const { return dir.filePath("sys"); }
    QString dev() const { return dir.filePath("dev"); }

    // Deletes the whole tree when the Board goes, so a Board has to outlive every call that is
    // given its sys() or dev().
    QTemporaryDir dir;
};

// The Pi 3 has one card for both jobs, so its number is fixed; the other descriptions take the
// card's name as %1, so that a row can number the cards either way round.
const QString pi3 = "platform/soc/soc:gpu card0 renderD128 HDMI-A-1=connected";
const QString pi4Vc4 = "platform/gpu %1 HDMI-A-1=connected HDMI-A-2=disconnected "
                       "Writeback-1=unknown";
// A render node and no connectors: a card that can draw but has no screen to show on.
const QString pi4V3d = "platform/v3dbus/fec00000.v3d %1 renderD128";
const QString pi5V3d = "platform/axi/1002000000.v3d %1 renderD128";
// %2 is the status of HDMI-A-1 alone, e.g. pi5Vc4.arg("card1", "disconnected") for a board with
// both ports empty.
const QString pi5Vc4 = "platform/axi/axi:gpu %1 HDMI-A-1=%2 HDMI-A-2=disconnected "
                       "Writeback-1=unknown";
// "1000120000.pcie" sorts before "1002000000.v3d", and digits sort before "axi:gpu". The panel's
// card is thus the first by path whatever its number, which decides the row where HDMI is
// connected as well.
const QString pi5Dsi = "platform/axi/1000120000.pcie/1f00118000.dsi %1 DSI-1=connected";
const QString pi5Dpi = "platform/axi/1000120000.pcie/1f00130000.dpi %1 DPI-1=connected";
// vc4 once a program has probed it with writeback connectors enabled: its
// Writeback-1 then reads connected, with no screen behind it. %2 names the
// other connectors, e.g. "HDMI-A-1=disconnected HDMI-A-2=disconnected".
const QString pi4Vc4Probed = "platform/gpu %1 %2 Writeback-1=connected";
const QString pi5Vc4Probed = "platform/axi/axi:gpu %1 %2 Writeback-1=connected";
const QString hdmiEmpty = "HDMI-A-1=disconnected HDMI-A-2=disconnected";
// Panels on cards of their own: an SPI panel (tinydrm) and a USB display
// adapter (gud) on a Pi 4; both sort after vc4's platform/gpu.
const QString pi4Spi = "platform/soc/fe204000.spi/spi_master/spi0/spi0.0 %1 SPI-1=connected";
const QString pi4Usb = "platform/scb/fd500000.pcie/pci0000:00/0000:00:00.0/0000:01:00.0/usb1/1-1/"
                       "1-1:1.0 %1 USB-1=connected";

// The numbers follow the paths here: "1002000000.v3d" sorts before "axi:gpu", so both the lowest
// number and the first path belong to the card without connectors.
const QStringList pi5 = {pi5V3d.arg("card0"), pi5Vc4.arg("card1", "connected")};

// A wait that never sleeps: its clock moves only by what it is asked to
// sleep, and by `oversleep` more each time. afterSleep(n) runs after the
// n-th sleep.
struct FakeWait
{
    // The functions hold `this`, so they read and move this object's clock; `oversleep` is copied
    // because the parameter is gone by the time they run.
    explicit FakeWait(std::chrono::milliseconds limit, std::chrono::milliseconds oversleep = {})
    {
        wait.limit = limit;
        wait.now = [this] { return now; };
        wait.sleep = [this, oversleep](std::chrono::milliseconds ms) {
            // The clock moves before afterSleep runs, so what a test changes there happens at the
            // end of the sleep and is seen by the next look.
            now += ms + oversleep;
            afterSleep(++sleeps);
        };
        wait.waiting = [this](const QString &line) { said << line; };
    }
    // A copy's functions would still point at the object it was copied from and move that one's
    // clock, so copying is ruled out.
    FakeWait(const FakeWait &) = delete;
    FakeWait &operator=(const FakeWait &) = delete;

    DisplayWait wait;
    // Starts at the clock's epoch. What the tests check is time passed since the start, so the
    // starting point does not matter.
    DisplayWait::Clock::time_point now;
    int sleeps = 0;
    // Does nothing by default, because calling an empty std::function throws. It is looked up at
    // each sleep, so a test can set it after the FakeWait is built.
    std::function<void(int)> afterSleep = [](int) {};
    // The lines the wait announced, in order; tests check both their number and their words.
    QStringList said;
};
// The limit behind the "up to 30 s" and "30.0 s" in the expected messages: change it and those
// have to change too.
const auto thirtySeconds = std::chrono::seconds(30);
} // namespace

// Lets Kind be a column of a data table and be read back with QFETCH. It has to stand outside any
// namespace and before the first use in a table.
Q_DECLARE_METATYPE(ConsoleDisplay::Kind)

class TestConsoleDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the ending then runs once for each row.
    void choosesTheCardThatDrivesAScreen_data();
    void choosesTheCardThatDrivesAScreen();

    void waitsForACard_data();
    void waitsForACard();

    // Qt Test calls this before each test and, where there is a table, before each of its rows.
    void init();
    void handsTheChoiceToQt_data();
    void handsTheChoiceToQt();
    void turnsAPortraitPanel_data();
    void turnsAPortraitPanel();
    void saysLinuxfbCannotTurnAPortraitFramebuffer_data();
    void saysLinuxfbCannotTurnAPortraitFramebuffer();
    void saysWhenTheConfigCannotBeWritten();
    void showsOnACardThatComesLate();
};

// Each row streams its values in the order of the columns. The boards come in pairs with the card
// numbers swapped, to show that the number of a card does not decide. Most have fb0 too, so a card
// is seen to win over it.
void TestConsoleDisplay::choosesTheCardThatDrivesAScreen_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<bool>("fb0");
    QTest::addColumn<ConsoleDisplay::Kind>("kind");
    QTest::addColumn<QString>("device"); // under dev/
    // All the connectors of the chosen card that count, with their status, joined by ", " in the
    // order find() gives them; empty where no card is chosen.
    QTest::addColumn<QString>("connectors");

    const auto card = ConsoleDisplay::Kind::KmsCard;
    QTest::newRow("Pi 3: one vc4 card, display and render")
        << QStringList{pi3} << true << card << "dri/card0"
        << "HDMI-A-1 connected";
    // Writeback-1 is missing here although pi4Vc4 has it: it is left out of the list as well as
    // out of the choice.
    const QString pi4Connectors = "HDMI-A-1 connected, HDMI-A-2 disconnected";
    QTest::newRow("Pi 4: v3d card0, vc4 card1")
        << QStringList{pi4V3d.arg("card0"), pi4Vc4.arg("card1")} << true << card << "dri/card1"
        << pi4Connectors;
    // The same two devices with the numbers swapped: the answer follows vc4 to card0.
    QTest::newRow("Pi 4: vc4 card0, v3d card1")
        << QStringList{pi4Vc4.arg("card0"), pi4V3d.arg("card1")} << true << card << "dri/card0"
        << pi4Connectors;
    // v3d's path sorts first: eglfs left alone opens it.
    QTest::newRow("Pi 5: v3d card0 first by path, vc4 card1")
        << pi5 << true << card << "dri/card1"
        << "HDMI-A-1 connected, HDMI-A-2 disconnected";
    QTest::newRow("Pi 5: vc4 card0, v3d card1")
        << QStringList{pi5Vc4.arg("card0", "connected"), pi5V3d.arg("card1")} << true << card
        << "dri/card0"
        << "HDMI-A-1 connected, HDMI-A-2 disconnected";
    // Two cards have connectors here. The one with a connected screen wins, and its own connectors
    // alone are listed.
    QTest::newRow("Pi 5: DSI panel on rp1-dsi card0, HDMI empty")
        << QStringList{pi5Dsi.arg("card0"), pi5V3d.arg("card1"),
                       pi5Vc4.arg("card2", "disconnected")}
        << true << card << "dri/card0"
        << "DSI-1 connected";
    // With the panel on the highest number the answer moves to card2, so it is neither the first
    // number nor the first card with connectors that is taken.
    QTest::newRow("Pi 5: DSI panel on rp1-dsi card2, HDMI empty")
        << QStringList{pi5V3d.arg("card0"), pi5Vc4.arg("card1", "disconnected"),
                       pi5Dsi.arg("card2")}
        << true << card << "dri/card2"
        << "DSI-1 connected";
    // Two screens: the first by path, as udev lists them.
    QTest::newRow("Pi 5: DSI panel and HDMI both connected")
        << QStringList{pi5V3d.arg("card0"), pi5Vc4.arg("card1", "connected"), pi5Dsi.arg("card2")}
        << true << card << "dri/card2"
        << "DSI-1 connected";
    // Maybe a screen comes; the render-only card never shows one.
    QTest::newRow("Pi 5: display card with nothing connected")
        << QStringList{pi5V3d.arg("card0"), pi5Vc4.arg("card1", "disconnected")} << true << card
        << "dri/card1"
        << "HDMI-A-1 disconnected, HDMI-A-2 disconnected";
    // A Writeback connector that reads connected never counts, beside any
    // kind of panel.
    QTest::newRow("Pi 4: HDMI screen, Writeback connected")
        << QStringList{pi4V3d.arg("card0"),
                       pi4Vc4Probed.arg("card1", "HDMI-A-1=connected HDMI-A-2=disconnected")}
        << true << card << "dri/card1" << pi4Connectors;
    // One card holds both the panel and the empty HDMI ports, so the disconnected ones are listed
    // beside the panel, with DSI-1 before HDMI-A-1.
    QTest::newRow("Pi 4: DSI panel on vc4, HDMI empty, Writeback connected")
        << QStringList{pi4Vc4Probed.arg("card0", "DSI-1=connected " + hdmiEmpty),
                       pi4V3d.arg("card1")}
        << true << card << "dri/card0"
        << "DSI-1 connected, HDMI-A-1 disconnected, HDMI-A-2 disconnected";
    QTest::newRow("Pi 4: DPI panel on vc4, HDMI empty, Writeback connected")
        << QStringList{pi4Vc4Probed.arg("card0", "DPI-1=connected " + hdmiEmpty),
                       pi4V3d.arg("card1")}
        << true << card << "dri/card0"
        << "DPI-1 connected, HDMI-A-1 disconnected, HDMI-A-2 disconnected";
    // vc4's platform/gpu sorts before platform/soc, so if the connected Writeback-1 counted as a
    // screen, card1 would be taken and the panel would stay dark.
    QTest::newRow("Pi 4: SPI panel card2, HDMI empty, Writeback connected")
        << QStringList{pi4V3d.arg("card0"), pi4Vc4Probed.arg("card1", hdmiEmpty),
                       pi4Spi.arg("card2")}
        << true << card << "dri/card2"
        << "SPI-1 connected";
    // As with the SPI panel, vc4 comes first by path (platform/gpu before platform/scb), and its
    // Writeback must not win over the real screen.
    QTest::newRow("Pi 4: USB display card2, HDMI empty, Writeback connected")
        << QStringList{pi4V3d.arg("card0"), pi4Vc4Probed.arg("card1", hdmiEmpty),
                       pi4Usb.arg("card2")}
        << true << card << "dri/card2"
        << "USB-1 connected";
    QTest::newRow("Pi 5: DSI panel on rp1-dsi card2, HDMI empty, Writeback connected")
        << QStringList{pi5V3d.arg("card0"), pi5Vc4Probed.arg("card1", hdmiEmpty),
                       pi5Dsi.arg("card2")}
        << true << card << "dri/card2"
        << "DSI-1 connected";
    QTest::newRow("Pi 5: DPI panel on rp1-dpi card2, HDMI empty, Writeback connected")
        << QStringList{pi5V3d.arg("card0"), pi5Vc4Probed.arg("card1", hdmiEmpty),
                       pi5Dpi.arg("card2")}
        << true << card << "dri/card2"
        << "DPI-1 connected";
    const auto fb = ConsoleDisplay::Kind::Framebuffer;
    // A card whose only connector is a Writeback has no connector that counts.
    QTest::newRow("Writeback-only card and fb0")
        << QStringList{"platform/soc/writeback card0 Writeback-1=connected"} << true << fb << "fb0"
        << "";
    // class/drm holds just its version file here, which must not pass for a card.
    QTest::newRow("fb0 only") << QStringList{} << true << fb << "fb0"
                              << "";
    // A card without connectors is no KMS card for this purpose, so fb0 is taken although a DRM
    // card exists.
    QTest::newRow("render-only card and fb0")
        << QStringList{pi5V3d.arg("card0")} << true << fb << "fb0"
        << "";
    const auto none = ConsoleDisplay::Kind::None;
    // The device is expected to be empty with Kind::None, rather than a path that does not exist.
    QTest::newRow("render-only card, no fb0")
        << QStringList{pi5V3d.arg("card0")} << false << none << ""
        << "";
    QTest::newRow("nothing at all") << QStringList{} << false << none << ""
                                    << "";
}

// Builds the row's board and looks once, without waiting and without touching the environment; the
// tests of setUpConsoleDisplay cover those.
void TestConsoleDisplay::choosesTheCardThatDrivesAScreen()
{
    QFETCH(QStringList, devices);
    QFETCH(bool, fb0);
    QFETCH(ConsoleDisplay::Kind, kind);
    QFETCH(QString, device);
    QFETCH(QString, connectors);

    const Board board(devices, fb0);
    const ConsoleDisplay display = ConsoleDisplay::find(board.sys(), board.dev());
    QCOMPARE(display.kind, kind);
    // An empty device is compared as an empty string, since putting dev/ in front would make the
    // rows without a screen expect the path of dev/ itself.
    QCOMPARE(display.device, device.isEmpty() ? QString() : board.dev() + '/' + device);
    QCOMPARE(display.connectors.join(", "), connectors);
}

void TestConsoleDisplay::waitsForACard_data()
{
    // What each look finds, one letter a look (k: a KMS card, f: fb0 only,
    // n: nothing); the last stands for every look after it.
    QTest::addColumn<QString>("looks");
    // Looks come 250 ms apart, so a limit of 1000 ms gives four sleeps and, with the first look,
    // five looks.
    QTest::addColumn<int>("limitMs");
    // With 250 ms on top, each 250 ms sleep moves the clock by 500 ms, so a limit of 1000 ms is
    // used up after the looks at 0, 500 and 1000 ms.
    QTest::addColumn<int>("oversleepMs"); // each sleep is this much longer than asked
    QTest::addColumn<ConsoleDisplay::Kind>("kind");
    QTest::addColumn<int>("looked");
    QTest::addColumn<int>("waitedMs");
    QTest::addColumn<bool>("told"); // that it waits

    const auto card = ConsoleDisplay::Kind::KmsCard;
    const auto fb = ConsoleDisplay::Kind::Framebuffer;
    const auto none = ConsoleDisplay::Kind::None;
    // The first look comes before any sleep, so a card that is already there costs no time and
    // prints no notice.
    QTest::newRow("a card at once: no wait") << "k" << 30000 << 0 << card << 1 << 0 << false;
    // Looks at 0, 250, 500 and 750 ms: finding fb0 does not end the wait, because a card may still
    // follow.
    QTest::newRow("fb0, then the card three polls later")
        << "fffk" << 30000 << 0 << card << 4 << 750 << true;
    // fb0 turning up at the third look neither ends the wait nor brings a second notice.
    QTest::newRow("nothing, then fb0, then the card")
        << "nnfk" << 30000 << 0 << card << 4 << 750 << true;
    // The last look falls on the limit itself, at 1000 ms, and what it finds is the result.
    QTest::newRow("fb0 throughout: fb0 at the limit")
        << "f" << 1000 << 0 << fb << 5 << 1000 << true;
    QTest::newRow("nothing throughout: nothing at the limit")
        << "n" << 1000 << 0 << none << 5 << 1000 << true;
    // After the look at 1000 ms just 100 ms are left, so the last sleep is 100 ms instead of 250
    // and the sixth look is at 1100 ms.
    QTest::newRow("the last poll is cut to end at the limit")
        << "f" << 1100 << 0 << fb << 6 << 1100 << true;
    // By the clock, not by the number of polls.
    QTest::newRow("sleeps that overrun end it in fewer looks")
        << "f" << 1000 << 250 << fb << 3 << 1000 << true;
    // A limit of zero still looks once and takes what is there, without a sleep or a notice.
    QTest::newRow("no wait asked for") << "f" << 0 << 0 << fb << 1 << 0 << false;
}

// Tests waitForKmsCard alone: the looks come from the row's letters and the time from FakeWait, so
// neither sysfs nor the real clock plays a part.
void TestConsoleDisplay::waitsForACard()
{
    QFETCH(QString, looks);
    QFETCH(int, limitMs);
    QFETCH(int, oversleepMs);
    QFETCH(ConsoleDisplay::Kind, kind);
    QFETCH(int, looked);
    QFETCH(int, waitedMs);
    QFETCH(bool, told);

    FakeWait fake{std::chrono::milliseconds(limitMs), std::chrono::milliseconds(oversleepMs)};
    const auto kindOf = [](QChar found) {
        return found == 'k'   ? ConsoleDisplay::Kind::KmsCard
               : found == 'f' ? ConsoleDisplay::Kind::Framebuffer
                              : ConsoleDisplay::Kind::None;
    };
    int looksTaken = 0;
    const auto look = [&] {
        ConsoleDisplay display;
        // The index stops at the last letter while the count goes on: "f" is read at index 0 five
        // times and looksTaken ends at 5. The string must have at least one letter, or the index
        // would be -1.
        display.kind = kindOf(looks[std::min(looksTaken++, int(looks.size()) - 1)]);
        return display;
    };
    // Collects each call of the callback, so a repeated notice shows up as a second entry.
    QVector<ConsoleDisplay::Kind> toldOf;
    const WaitedDisplay waited =
        waitForKmsCard(look, fake.wait, [&](const ConsoleDisplay &d) { toldOf << d.kind; });
    QCOMPARE(waited.display.kind, kind);
    QCOMPARE(looksTaken, looked);
    QCOMPARE(std::chrono::duration_cast<std::chrono::milliseconds>(waited.waited).count(),
             qint64(waitedMs));
    // Told once, before the first sleep, of what the first look found.
    QCOMPARE(toldOf.size(), told ? 1 : 0);
    // first() needs an entry, hence the check. For "nnfk" it is None, although fb0 has appeared by
    // the end of the wait.
    if (told)
        QCOMPARE(toldOf.first(), kindOf(looks[0]));
}

// The environment belongs to the whole process and setUpConsoleDisplay writes to it, so what one
// row leaves behind would be taken for the user's choice in the next: a left-over
// QT_QPA_EGLFS_ROTATION=90 would be reported as the user's turn. A variable that a new test sets
// or the code newly reads belongs in this list.
void TestConsoleDisplay::init()
{
    for (const char *name :
         {"QT_QPA_PLATFORM", "QT_QPA_EGLFS_KMS_CONFIG", "QT_QPA_KMS_CONFIG",
          "QT_QPA_EGLFS_INTEGRATION", "XDG_RUNTIME_DIR", "QT_QPA_EGLFS_PHYSICAL_WIDTH",
          "QT_QPA_EGLFS_PHYSICAL_HEIGHT", "QT_QPA_EGLFS_ROTATION"})
        qunsetenv(name);
}

// The rows fall into two groups: eglfs asked for and nothing else chosen, where a screen is looked
// for, and a choice of the user's, which is left as it is and draws no message.
void TestConsoleDisplay::handsTheChoiceToQt_data()
{
    // Set before the call: "NAME=value" each.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<bool>("fb0");
    // False only in the row where a screen was looked for and none was found; when the user has
    // chosen, it is true without a look at the board.
    QTest::addColumn<bool>("canShow");
    // After the call; <dev> stands for the board's dev/.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("kmsDevice"); // "device" of the config eglfs reads; empty: none
    QTest::addColumn<QString>("message");   // a regular expression; empty: none

    // The first argument is the program's own name, as in argv.
    const QStringList program = {"gui_1280_400_random_dial"};
    const QStringList eglfs = {"QT_QPA_PLATFORM=eglfs"};
    // Both the platform and the config matter here: eglfs stays, and the card is named to it
    // through the file the test reads back.
    QTest::newRow("eglfs: the display card in a config of the runtime directory")
        << eglfs << program << pi5 << true << true << "eglfs"
        << "<dev>/dri/card1"
        << "^showing on <dev>/dri/card1 through eglfs \\(HDMI-A-1 connected, .*\\)$";
    // Nothing comes during the whole wait, so the platform itself is rewritten, with fb0's path in
    // it, and no KMS config is made.
    QTest::newRow("eglfs, no KMS card: linuxfb on fb0")
        << eglfs << program << QStringList{} << true << true << "linuxfb:fb=<dev>/fb0"
        << ""
        << "^no DRM card with a connector in .*/sys/class/drm after waiting 30\\.0 s: showing on "
           "<dev>/fb0 through linuxfb$";
    // The panel's size the unit gives eglfs goes to linuxfb too, so that the
    // labels come out at the same size.
    const QStringList eglfsSized =
        eglfs + QStringList{"QT_QPA_EGLFS_PHYSICAL_WIDTH=339", "QT_QPA_EGLFS_PHYSICAL_HEIGHT=106"};
    // linuxfb takes the size in its platform string, as mmsize=<width>x<height>.
    QTest::newRow("eglfs at a panel's size, no KMS card: linuxfb at that size")
        << eglfsSized << program << QStringList{} << true << true
        << "linuxfb:fb=<dev>/fb0:mmsize=339x106"
        << ""
        << "^no DRM card with a connector in .*: showing on <dev>/fb0 through linuxfb$";
    // One side is no size: both are needed, or mmsize is left out altogether.
    QTest::newRow("eglfs with only a width: linuxfb at the size it finds")
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_PHYSICAL_WIDTH=339"} << program
        << QStringList{} << true << true << "linuxfb:fb=<dev>/fb0"
        << ""
        << "^no DRM card .* through linuxfb$";
    // A side that is no number spoils the pair, and the valid height is not used by itself.
    QTest::newRow("eglfs with a size that is none: linuxfb at the size it finds")
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_PHYSICAL_WIDTH=wide",
                       "QT_QPA_EGLFS_PHYSICAL_HEIGHT=106"}
        << program << QStringList{} << true << true << "linuxfb:fb=<dev>/fb0"
        << ""
        << "^no DRM card .* through linuxfb$";
    // The platform asked for is not eglfs, so neither the size nor the board's own fb0 is put into
    // it.
    QTest::newRow("the user's linuxfb at a panel's size stands")
        << QStringList{"QT_QPA_PLATFORM=linuxfb:fb=/dev/fb1", "QT_QPA_EGLFS_PHYSICAL_WIDTH=339",
                       "QT_QPA_EGLFS_PHYSICAL_HEIGHT=106"}
        << program << QStringList{} << true << true << "linuxfb:fb=/dev/fb1"
        << ""
        << "";
    // The platform stays eglfs, since there is nothing to replace it with; canShow tells the
    // caller.
    QTest::newRow("eglfs, nothing to show on")
        << eglfs << program << QStringList{} << false << false << "eglfs"
        << ""
        << "^no screen to show on: no DRM card with a connector in .*/sys/class/drm after "
           "waiting 30\\.0 s and no <dev>/fb0; connect a screen .*$";
    // What the user chose stands, even with nothing to show on.
    QTest::newRow("no platform set: the desktop's")
        << QStringList{} << program << QStringList{} << false << true << ""
        << ""
        << "";
    // The board has a card with a screen connected, and still nothing is changed.
    QTest::newRow("xcb") << QStringList{"QT_QPA_PLATFORM=xcb"} << program << pi5 << true << true
                         << "xcb"
                         << ""
                         << "";
    // There is neither a card nor fb0 here, yet canShow is true and nothing is said: with a config
    // of the user's the search is not made at all.
    QTest::newRow("eglfs with the user's KMS config")
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_KMS_CONFIG=/etc/kms.json"} << program
        << QStringList{} << false << true << "eglfs"
        << ""
        << "";
    // The other variable that names a config counts just the same, and QT_QPA_EGLFS_KMS_CONFIG
    // must stay unset beside it.
    QTest::newRow("eglfs with the user's QT_QPA_KMS_CONFIG")
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_KMS_CONFIG=/etc/kms.json"} << program
        << QStringList{} << false << true << "eglfs"
        << ""
        << "";
    QTest::newRow("eglfs with another eglfs backend")
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_INTEGRATION=eglfs_x11"} << program
        << QStringList{} << false << true << "eglfs"
        << ""
        << "";
    // Qt lets the command line win over the environment, so eglfs in QT_QPA_PLATFORM is not what
    // will run, and the variable is left as it was.
    QTest::newRow("eglfs, -platform xcb on the command line")
        << eglfs << (program + QStringList{"-platform", "xcb"}) << QStringList{} << false << true
        << "eglfs"
        << ""
        << "";
    // Even eglfs, when named on the command line, is the user's own choice: no search, no wait and
    // no config. The spelling with two dashes counts too.
    QTest::newRow("xcb, --platform eglfs on the command line")
        << QStringList{"QT_QPA_PLATFORM=xcb"} << (program + QStringList{"--platform", "eglfs"})
        << QStringList{} << false << true << "xcb"
        << ""
        << "";
}

// Sets the row's environment, calls setUpConsoleDisplay, and checks what Qt would then find: the
// platform, the config file and the line for the user.
void TestConsoleDisplay::handsTheChoiceToQt()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, devices);
    QFETCH(bool, fb0);
    QFETCH(bool, canShow);
    QFETCH(QString, platform);
    QFETCH(QString, kmsDevice);
    QFETCH(QString, message);

    const Board board(devices, fb0);
    QTemporaryDir runtime;
    // A fresh directory for each row, so that a config found in it later can only come from this
    // call.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Splits at the first "=" alone, because values may hold one too:
    // "QT_QPA_PLATFORM=linuxfb:fb=/dev/fb1" sets the value "linuxfb:fb=/dev/fb1".
    for (const QString &variable : environment)
        qputenv(variable.section('=', 0, 0).toLatin1(), variable.section('=', 1).toUtf8());
    // Read before the call, which may set it, to be compared afterwards in the rows where it has
    // to stay.
    const QString config = qEnvironmentVariable("QT_QPA_EGLFS_KMS_CONFIG");

    const FakeWait fake{thirtySeconds};
    const ConsoleDisplaySetup setup =
        setUpConsoleDisplay(arguments, fake.wait, board.sys(), board.dev());
    // Takes the text by value because replace() changes it in place. The board's path is new in
    // each run, so the table cannot hold it.
    const auto withDev = [&](QString text) { return text.replace("<dev>", board.dev()); };
    // Where it found no card, it said that it waits, and for what.
    if (setup.message.contains(" after waiting "))
        QVERIFY2(fake.said.size() == 1 &&
                     QRegularExpression(
                         withDev("^no DRM card with a connector in .*/sys/class/drm yet \\(%1 "
                                 "<dev>/fb0\\): waiting up to 30 s for one$")
                             .arg(fb0 ? "only" : "and no"))
                         .match(fake.said.first())
                         .hasMatch(),
                 qPrintable(fake.said.join('\n')));
    else
        QCOMPARE(fake.said, QStringList());
    QCOMPARE(setup.canShow, canShow);
    // An unset variable reads as an empty string here, which is what the row without a platform
    // expects.
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), withDev(platform));
    // An empty pattern would match any message, so silence has to be compared as such.
    if (message.isEmpty())
        QCOMPARE(setup.message, QString());
    else
        QVERIFY2(QRegularExpression(withDev(message)).match(setup.message).hasMatch(),
                 qPrintable(setup.message));
    if (kmsDevice.isEmpty()) {
        // A config the user named is left as it was; none is made up.
        QCOMPARE(qEnvironmentVariable("QT_QPA_EGLFS_KMS_CONFIG"), config);
        // Nothing may be left in the runtime directory either, not even a file that no variable
        // points to.
        QVERIFY(QDir(runtime.path()).isEmpty());
        return;
    }
    // As Qt's eglfs_kms reads it: a JSON object whose "device" names the card.
    const QString path = qEnvironmentVariable("QT_QPA_EGLFS_KMS_CONFIG");
    QCOMPARE(QFileInfo(path).absolutePath(), runtime.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    QVERIFY(json.isObject());
    QCOMPARE(json.object().value("device").toString(), withDev(kmsDevice));
}

// Each row gives a connector's modes and what the user has set, and expects the turn, the physical
// size and the words in brackets. A portrait screen is turned by 90 degrees unless
// QT_QPA_EGLFS_ROTATION is set.
void TestConsoleDisplay::turnsAPortraitPanel_data()
{
    // One card0 with its connectors (addDevice's words after the card).
    QTest::addColumn<QString>("connectors");
    // Set before the call, besides QT_QPA_PLATFORM=eglfs: "NAME=value" each.
    QTest::addColumn<QStringList>("environment");
    // After the call: QT_QPA_EGLFS_ROTATION ("-": unset), the size in mm
    // eglfs is given ("WxH"; "-": none), the line's words in brackets.
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QString>("physical");
    QTest::addColumn<QString>("said");

    // The console unit's size of a 1280 x 400 panel.
    const QStringList unit = {"QT_QPA_EGLFS_PHYSICAL_WIDTH=339",
                              "QT_QPA_EGLFS_PHYSICAL_HEIGHT=106"};
    // The first mode decides: 400 wide and 1280 high is portrait. The landscape string holds the
    // same two modes the other way round, so looking for any portrait mode would turn both.
    const QString portrait = "Virtual-1=connected@400x1280,1280x400";
    const QString landscape = "Virtual-1=connected@1280x400,400x1280";
    // The window is laid out 1280 x 400 after the turn, so 339 x 106 already fits it and stays.
    QTest::newRow("portrait panel: turned, its size as the window is laid out")
        << portrait << unit << "90"
        << "339x106"
        << "Virtual-1 connected, 400x1280: turned 90 degrees";
    QTest::newRow("landscape panel: as it comes") << landscape << unit << "-"
                                                  << "339x106"
                                                  << "Virtual-1 connected";
    // Without a size from the user the turn is still made, but no size is made up.
    QTest::newRow("480 x 1920 DSI panel, no size given")
        << "DSI-1=connected@480x1920" << QStringList{} << "90"
        << "-"
        << "DSI-1 connected, 480x1920: turned 90 degrees";
    // The empty port appears among the connectors but has no say in the turn; the mode comes after
    // the whole list.
    QTest::newRow("320 x 1480 HDMI panel beside an empty port")
        << "HDMI-A-1=connected@320x1480,1480x320 HDMI-A-2=disconnected" << unit << "90"
        << "339x106"
        << "HDMI-A-1 connected, HDMI-A-2 disconnected, 320x1480: turned 90 degrees";
    // Portrait means higher than wide, so equal sides are not turned.
    QTest::newRow("square 720 x 720 panel: as it comes") << "DSI-1=connected@720x720" << unit << "-"
                                                         << "339x106"
                                                         << "DSI-1 connected";
    // eglfs shows on connected connectors only.
    QTest::newRow("portrait mode on a disconnected connector only")
        << "HDMI-A-1=disconnected@400x1280 HDMI-A-2=connected@1280x400" << unit << "-"
        << "339x106"
        << "HDMI-A-1 disconnected, HDMI-A-2 connected";
    // The second screen is landscape and is not asked; its mode is not named either.
    QTest::newRow("the first of two connected connectors counts")
        << "HDMI-A-1=connected@400x1280 HDMI-A-2=connected@1280x400" << unit << "90"
        << "339x106"
        << "HDMI-A-1 connected, HDMI-A-2 connected, 400x1280: turned 90 degrees";
    // The user's turn, any value, stands; the size follows the layout it
    // makes: untransposed for a value eglfs does not take.
    QTest::newRow("portrait, the user's 0")
        << portrait << unit + QStringList{"QT_QPA_EGLFS_ROTATION=0"} << "0"
        << "106x339"
        << "Virtual-1 connected, 400x1280: not turned (QT_QPA_EGLFS_ROTATION=0)";
    // A quarter turn either way swaps the sides, so the layout is landscape and the size stays 339
    // x 106.
    QTest::newRow("portrait, the user's -90")
        << portrait << unit + QStringList{"QT_QPA_EGLFS_ROTATION=-90"} << "-90"
        << "339x106"
        << "Virtual-1 connected, 400x1280: turned -90 degrees by QT_QPA_EGLFS_ROTATION";
    // The size was given as the panel stands, 98 x 312, and is swapped to 312 x 98, because the
    // turned layout is wider than high.
    QTest::newRow("portrait, the user's 90 and size")
        << portrait
        << QStringList{"QT_QPA_EGLFS_ROTATION=90", "QT_QPA_EGLFS_PHYSICAL_WIDTH=98",
                       "QT_QPA_EGLFS_PHYSICAL_HEIGHT=312"}
        << "90"
        << "312x98"
        << "Virtual-1 connected, 400x1280: turned 90 degrees by QT_QPA_EGLFS_ROTATION";
    // A half turn keeps the layout landscape. The mode is named here although nothing is turned
    // automatically, because the user has set a turn.
    QTest::newRow("landscape, the user's 180")
        << landscape << unit + QStringList{"QT_QPA_EGLFS_ROTATION=180"} << "180"
        << "339x106"
        << "Virtual-1 connected, 1280x400: turned 180 degrees by QT_QPA_EGLFS_ROTATION";
    // Values eglfs does not take are the user's too, and named.
    const QString notTaken = " is no turn Qt takes (0, 90, -90, 180)";
    // 270 is not treated as -90: the picture stays 400 x 1280, so the size becomes 106 x 339, and
    // the variable keeps its value.
    QTest::newRow("portrait, the user's 270")
        << portrait << unit + QStringList{"QT_QPA_EGLFS_ROTATION=270"} << "270"
        << "106x339"
        << "Virtual-1 connected, 400x1280: QT_QPA_EGLFS_ROTATION=270" + notTaken;
    QTest::newRow("landscape, the user's 45")
        << landscape << unit + QStringList{"QT_QPA_EGLFS_ROTATION=45"} << "45"
        << "339x106"
        << "Virtual-1 connected, 1280x400: QT_QPA_EGLFS_ROTATION=45" + notTaken;
    QTest::newRow("portrait, the user's text")
        << portrait << unit + QStringList{"QT_QPA_EGLFS_ROTATION=left"} << "left"
        << "106x339"
        << "Virtual-1 connected, 400x1280: QT_QPA_EGLFS_ROTATION=left" + notTaken;
    // Set but empty still counts as set: no 90 is put in, and the expected rotation is "" rather
    // than "-".
    QTest::newRow("portrait, the user's empty value")
        << portrait << unit + QStringList{"QT_QPA_EGLFS_ROTATION="} << ""
        << "106x339"
        << "Virtual-1 connected, 400x1280: QT_QPA_EGLFS_ROTATION=" + notTaken;
    // No mode known: landscape, silently.
    QTest::newRow("empty modes file") << "Virtual-1=connected@" << unit << "-"
                                      << "339x106"
                                      << "Virtual-1 connected";
    // A missing file is treated just like an empty one.
    QTest::newRow("no modes file") << "Virtual-1=connected" << unit << "-"
                                   << "339x106"
                                   << "Virtual-1 connected";
    // The first line is no size and the search stops there; the portrait mode in the second line
    // is not used.
    QTest::newRow("a modes line that is no size")
        << "Virtual-1=connected@preferred,400x1280" << unit << "-"
        << "339x106"
        << "Virtual-1 connected";
    // There is no mode to name, so the line goes on with a comma instead of "<size>:", and the
    // given size stands, since the layout is unknown.
    QTest::newRow("unknown mode, the user's 90")
        << "Virtual-1=connected@" << unit + QStringList{"QT_QPA_EGLFS_ROTATION=90"} << "90"
        << "339x106"
        << "Virtual-1 connected, turned 90 degrees by QT_QPA_EGLFS_ROTATION";
}

// The card is there at the first look, so no wait and no "after waiting" belongs in the message,
// which is compared word for word.
void TestConsoleDisplay::turnsAPortraitPanel()
{
    QFETCH(QString, connectors);
    QFETCH(QStringList, environment);
    QFETCH(QString, rotation);
    QFETCH(QString, physical);
    QFETCH(QString, said);

    const Board board({"platform/a000000.virtio_mmio/virtio0 card0 " + connectors});
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "eglfs");
    for (const QString &variable : environment)
        qputenv(variable.section('=', 0, 0).toLatin1(), variable.section('=', 1).toUtf8());

    const FakeWait fake{thirtySeconds};
    const ConsoleDisplaySetup setup =
        setUpConsoleDisplay({"dashboard"}, fake.wait, board.sys(), board.dev());
    QVERIFY(setup.canShow);
    QCOMPARE(setup.message,
             "showing on " + board.dev() + "/dri/card0 through eglfs (" + said + ")");
    // Tells an unset variable, "-", from one that is set but empty; the row with the user's empty
    // value depends on it.
    const auto value = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString("-");
    };
    QCOMPARE(value("QT_QPA_EGLFS_ROTATION"), rotation);
    const QString width = value("QT_QPA_EGLFS_PHYSICAL_WIDTH");
    const QString height = value("QT_QPA_EGLFS_PHYSICAL_HEIGHT");
    // "-" needs both sides unset. With one side alone the result would be something like "339x-",
    // which matches no row.
    QCOMPARE(width == "-" && height == "-" ? QString("-") : width + 'x' + height, physical);
}

// linuxfb in Qt 5 cannot turn the picture: a portrait framebuffer is named,
// with the remedy, and shown as it comes.
void TestConsoleDisplay::saysLinuxfbCannotTurnAPortraitFramebuffer_data()
{
    QTest::addColumn<QString>("modes"); // fb0's sysfs modes file
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("says");

    // The rows add their own ending: with "$" straight after it, any remedy in the line makes the
    // match fail.
    const QString before = "^no DRM card with a connector in .*/sys/class/drm after waiting "
                           "30\\.0 s: showing on <dev>/fb0 through linuxfb";
    // The size is read from within "U:400x1280p-0". The picture stays portrait, so 339 x 106 is
    // swapped to mmsize=106x339.
    QTest::newRow("portrait") << "U:400x1280p-0\n"
                              << "linuxfb:fb=<dev>/fb0:mmsize=106x339"
                              << before +
                                     ", whose 400x1280 picture is portrait and cannot be turned "
                                     "there: enable the screen's KMS driver .*vc4-kms-v3d.*$";
    QTest::newRow("landscape") << "U:1280x400p-0\n"
                               << "linuxfb:fb=<dev>/fb0:mmsize=339x106" << before + "$";
    // With no mode to go by, the framebuffer is taken as landscape: the size stays as given and no
    // remedy is named.
    QTest::newRow("empty modes") << ""
                                 << "linuxfb:fb=<dev>/fb0:mmsize=339x106" << before + "$";
}

void TestConsoleDisplay::saysLinuxfbCannotTurnAPortraitFramebuffer()
{
    QFETCH(QString, modes);
    QFETCH(QString, platform);
    QFETCH(QString, says);

    const Board board({}, true);
    QDir sys(board.sys());
    // Board makes no class/graphics, so the other tests run with no modes file for fb0 at all.
    QVERIFY(sys.mkpath("class/graphics/fb0"));
    QFile file(sys.filePath("class/graphics/fb0/modes"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(modes.toLatin1());
    // The file object lives until the end of the test, so without this the text could still be in
    // its buffer when setUpConsoleDisplay reads the file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "eglfs");
    qputenv("QT_QPA_EGLFS_PHYSICAL_WIDTH", "339");
    qputenv("QT_QPA_EGLFS_PHYSICAL_HEIGHT", "106");

    const FakeWait fake{thirtySeconds};
    const ConsoleDisplaySetup setup =
        setUpConsoleDisplay({"dashboard"}, fake.wait, board.sys(), board.dev());
    const auto withDev = [&](QString text) { return text.replace("<dev>", board.dev()); };
    QVERIFY(setup.canShow);
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), withDev(platform));
    QVERIFY2(QRegularExpression(withDev(says)).match(setup.message).hasMatch(),
             qPrintable(setup.message));
}

// The card is found, but eglfs cannot be told which one it is, so the setup ends with canShow
// false instead of leaving the choice to eglfs.
void TestConsoleDisplay::saysWhenTheConfigCannotBeWritten()
{
    const Board board(pi5);
    QTemporaryDir runtime;
    // Not even root writes a file where a directory stands.
    QVERIFY(QDir(runtime.path()).mkdir("eglfs-kms.json"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "eglfs");

    const FakeWait fake{thirtySeconds};
    const ConsoleDisplaySetup setup =
        setUpConsoleDisplay({"dashboard"}, fake.wait, board.sys(), board.dev());
    QVERIFY(!setup.canShow);
    // The system's own reason follows the last colon and is not compared; the test checks the
    // fixed words before it and the advice at the end.
    QVERIFY2(setup.message.startsWith("cannot tell eglfs to use " + board.dev() +
                                      "/dri/card1: "
                                      "writing " +
                                      runtime.path() + "/eglfs-kms.json: "),
             qPrintable(setup.message));
    QVERIFY(setup.message.endsWith("or name the card in QT_QPA_EGLFS_KMS_CONFIG"));
    // The variable must not name a config that was never written.
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QPA_EGLFS_KMS_CONFIG"));
}

// A display driver that binds during the wait: the card it brings is taken,
// and the line says how long it took.
void TestConsoleDisplay::showsOnACardThatComesLate()
{
    // Starts with fb0 and no card, so there is something to fall back on and the wait has to go on
    // regardless.
    Board board({}, true);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "eglfs");
    FakeWait fake{thirtySeconds};
    fake.afterSleep = [&](int sleeps) {
        // Eight sleeps of 250 ms make the 2.0 s in the message. The card is added once, on that
        // one sleep, because its links could not be made a second time.
        if (sleeps == 8)
            addDevice(QDir(board.sys()), pi3);
    };

    const ConsoleDisplaySetup setup =
        setUpConsoleDisplay({"dashboard"}, fake.wait, board.sys(), board.dev());
    QVERIFY(setup.canShow);
    // One notice for the whole wait, given while fb0 was all there was.
    QCOMPARE(fake.said.size(), 1);
    QVERIFY2(fake.said.first().endsWith("/sys/class/drm yet (only " + board.dev() +
                                        "/fb0): waiting up to 30 s for one"),
             qPrintable(fake.said.first()));
    QCOMPARE(setup.message,
             "showing on " + board.dev() +
                 "/dri/card0 through eglfs (HDMI-A-1 connected) after waiting 2.0 s");
    QCOMPARE(setup.device, board.dev() + "/dri/card0");
    // The late card wins over fb0, so the platform must not have been switched to linuxfb during
    // the wait.
    QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QString("eglfs"));
}

// Runs on a QCoreApplication, which loads no platform plugin, so the tests can set QT_QPA_PLATFORM
// to anything and need no screen.
QTEST_GUILESS_MAIN(TestConsoleDisplay)
#include "tst_console_display.moc"
