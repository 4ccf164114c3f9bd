#include "app/console_display.h"

#include "process/error_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace {
// Whether a connector of this type (its name as sysfs spells it, "HDMI-A" of
// card1-HDMI-A-1) can put a picture on a screen. The types are those the
// kernel names (drm_connector_enum_list in drivers/gpu/drm/drm_connector.c).
bool showsAPicture(const QString &type)
{
    // Of the types the kernel names, every one but Writeback drives a screen:
    // - Unknown: a panel whose driver names no type (simpledrm on a firmware
    //   framebuffer, some small I2C and SPI panels);
    // - VGA, DVI-I, DVI-D, DVI-A, Composite, SVIDEO, Component, DIN, TV, DP,
    //   HDMI-A, HDMI-B: monitors and TVs, digital and analogue (a Pi's HDMI
    //   ports, its composite out on the 3.5 mm jack, adapters to the rest);
    // - LVDS, eDP, DSI, DPI: built-in panels (a Pi's DSI touch display, its
    //   parallel RGB panels on the GPIO header);
    // - SPI, USB: small panels on a card of their own (tinydrm,
    //   panel-mipi-dbi) and USB display adapters (gud);
    // - Virtual: a virtual machine's screen (virtio-gpu), which its window
    //   shows.
    // Writeback writes the composed frame back to memory for capture (vc4's
    // TXP on a Pi): no screen, yet vc4 answers "connected" for it once any
    // program has probed the card with writeback connectors enabled. A type
    // newer than these counts: every one the kernel added since drives a panel.
    return type != QLatin1String("Writeback");
}

struct Card
{
    QString name;       // card1
    QString devicePath; // the sysfs path its class link resolves to; udev's order
    // Those that can show a picture, as "HDMI-A-1 connected".
    QStringList connectors;
    bool connected = false;
    QSize mode; // the first connected one's preferred mode
};

// The first mode a sysfs modes file lists: a DRM connector's preferred one
// ("400x1280"), or a framebuffer's own ("U:400x1280p-0"). None for an empty
// or unreadable file, or a first line that names no size.
QSize firstMode(const QString &modesPath)
{
    static const QRegularExpression size("([0-9]+)x([0-9]+)");
    QFile file(modesPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch match = size.match(QString::fromLatin1(file.readLine()));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

std::vector<Card> cardsIn(const QDir &drm)
{
    static const QRegularExpression cardName("^card[0-9]+$");
    const QStringList entries =
        drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    std::vector<Card> cards;
    for (const QString &entry : entries) {
        if (!cardName.match(entry).hasMatch())
            continue;
        Card card{entry, QFileInfo(drm.filePath(entry)).canonicalFilePath(), {}, false, {}};
        for (const QString &connector : entries) {
            if (!connector.startsWith(entry + '-'))
                continue;
            const QString name = connector.mid(entry.size() + 1); // HDMI-A-1
            if (!showsAPicture(name.section('-', 0, -2)))
                continue;
            QFile statusFile(drm.filePath(connector + "/status"));
            const QString status = statusFile.open(QIODevice::ReadOnly)
                                       ? QString::fromLatin1(statusFile.readAll().trimmed())
                                       : QStringLiteral("unreadable");
            // eglfs shows on the connected connectors, the window on the first.
            if (!card.connected && status == "connected")
                card.mode = firstMode(drm.filePath(connector + "/modes"));
            card.connected = card.connected || status == "connected";
            card.connectors << name + ' ' + status;
        }
        cards.push_back(card);
    }
    return cards;
}

// The first by device path among the cards that pass.
template <typename Test>
std::optional<Card> firstWhere(const std::vector<Card> &cards, Test passes)
{
    std::optional<Card> chosen;
    for (const Card &card : cards)
        if (passes(card) && (!chosen || card.devicePath < chosen->devicePath))
            chosen = card;
    return chosen;
}

// A platform, a KMS config or an eglfs backend the user named wins.
bool choiceIsOurs(const QStringList &arguments)
{
    // Qt takes -platform (or --platform) from the command line over the
    // environment.
    for (int i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            return false;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_EGLFS_KMS_CONFIG") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_KMS_CONFIG"))
        return false;
    const QString backend = qEnvironmentVariable("QT_QPA_EGLFS_INTEGRATION");
    if (!backend.isEmpty() && backend != "eglfs_kms")
        return false;
    return qEnvironmentVariable("QT_QPA_PLATFORM").section(':', 0, 0) == "eglfs";
}
// The screen's size that eglfs is given (the console unit gives it the
// panel's), for linuxfb as ":mmsize=WxH": without it linuxfb takes the size
// the framebuffer reports, or none and 100 dpi, and the labels come out at
// another pixel size than under eglfs. Empty unless both are sizes.
QByteArray linuxfbPhysicalSize()
{
    bool wide = false;
    bool high = false;
    const int width = qEnvironmentVariableIntValue("QT_QPA_EGLFS_PHYSICAL_WIDTH", &wide);
    const int height = qEnvironmentVariableIntValue("QT_QPA_EGLFS_PHYSICAL_HEIGHT", &high);
    if (!wide || !high || width <= 0 || height <= 0)
        return {};
    return ":mmsize=" + QByteArray::number(width) + 'x' + QByteArray::number(height);
}

bool isPortrait(QSize mode)
{
    return mode.height() > mode.width();
}

QString sizeText(QSize size)
{
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

// The panel's size in mm (QT_QPA_EGLFS_PHYSICAL_WIDTH/HEIGHT, as the console
// unit gives it for a 1280 x 400 panel) is read by Qt against the screen as
// the window is laid out on it: the mode, transposed where the picture is
// turned a quarter turn. So it is given that layout's orientation, and the
// labels keep their resolution whichever way the panel is cut and turned. A
// size already of that orientation is left as it is.
void givePhysicalSizeTheOrientationOf(QSize layout)
{
    bool wide = false;
    bool high = false;
    const int width = qEnvironmentVariableIntValue("QT_QPA_EGLFS_PHYSICAL_WIDTH", &wide);
    const int height = qEnvironmentVariableIntValue("QT_QPA_EGLFS_PHYSICAL_HEIGHT", &high);
    if (!wide || !high || layout.isEmpty() || layout.width() == layout.height() ||
        isPortrait(layout) == (height > width) || width == height)
        return;
    qputenv("QT_QPA_EGLFS_PHYSICAL_WIDTH", QByteArray::number(height));
    qputenv("QT_QPA_EGLFS_PHYSICAL_HEIGHT", QByteArray::number(width));
}

// The window's layout on a screen of `mode` under eglfs's turn: transposed
// for a quarter turn it takes; any other value it lays out untransposed.
QSize layoutUnderTheTurn(QSize mode)
{
    const int degrees = eglfsRotation().value_or(0);
    return degrees == 90 || degrees == -90 ? mode.transposed() : mode;
}

// On a screen whose mode is taller than wide (a bar panel cut from a
// portrait one), the picture is turned a quarter turn clockwise, unless
// QT_QPA_EGLFS_ROTATION is set: then whatever it says, 0 included, is the
// user's and stands. Returns what the "showing on" line says of it, empty
// for a picture as it comes on a landscape or unknown mode.
QString turnPictureForTheMode(QSize mode)
{
    const QString size = mode.isEmpty() ? QString() : sizeText(mode) + ": ";
    if (qEnvironmentVariableIsSet("QT_QPA_EGLFS_ROTATION")) {
        const std::optional<int> degrees = eglfsRotation();
        if (!degrees)
            return QString("%1QT_QPA_EGLFS_ROTATION=%2 is no turn Qt takes (0, 90, -90, 180)")
                .arg(size, qEnvironmentVariable("QT_QPA_EGLFS_ROTATION"));
        return *degrees == 0 ? size + "not turned (QT_QPA_EGLFS_ROTATION=0)"
                             : QString("%1turned %2 degrees by QT_QPA_EGLFS_ROTATION")
                                   .arg(size)
                                   .arg(*degrees);
    }
    if (!isPortrait(mode))
        return {};
    qputenv("QT_QPA_EGLFS_ROTATION", "90");
    return size + "turned 90 degrees";
}

// The turn, and the panel's size in mm given the orientation of the layout
// it makes.
QString turnForTheMode(QSize mode)
{
    const QString said = turnPictureForTheMode(mode);
    givePhysicalSizeTheOrientationOf(layoutUnderTheTurn(mode));
    return said;
}
} // namespace

std::optional<int> eglfsRotation()
{
    bool number = false;
    const int degrees = qEnvironmentVariableIntValue("QT_QPA_EGLFS_ROTATION", &number);
    if (number &&
        (degrees == 0 || degrees == 90 || degrees == -90 || degrees == 180 || degrees == -180))
        return degrees;
    return {};
}

ConsoleDisplay ConsoleDisplay::find(const QString &sysfs, const QString &dev)
{
    const std::vector<Card> cards = cardsIn(QDir(sysfs + "/class/drm"));
    std::optional<Card> card = firstWhere(cards, [](const Card &c) { return c.connected; });
    if (!card)
        card = firstWhere(cards, [](const Card &c) { return !c.connectors.isEmpty(); });
    if (card)
        return {Kind::KmsCard, dev + "/dri/" + card->name, card->connectors, card->mode};
    if (QFileInfo::exists(dev + "/fb0"))
        return {
            Kind::Framebuffer, dev + "/fb0", {}, firstMode(sysfs + "/class/graphics/fb0/modes")};
    return {};
}

WaitedDisplay waitForKmsCard(const std::function<ConsoleDisplay()> &look, const DisplayWait &wait,
                             const std::function<void(const ConsoleDisplay &)> &waiting)
{
    const DisplayWait::Clock::time_point start = wait.now();
    WaitedDisplay last{look(), {}};
    if (last.display.kind != ConsoleDisplay::Kind::KmsCard && wait.limit.count() > 0)
        waiting(last.display);
    while (last.display.kind != ConsoleDisplay::Kind::KmsCard && last.waited < wait.limit) {
        wait.sleep(std::min(
            wait.poll, std::chrono::ceil<std::chrono::milliseconds>(wait.limit - last.waited)));
        last = {look(), wait.now() - start};
    }
    return last;
}

ConsoleDisplaySetup setUpConsoleDisplay(const QStringList &arguments, const DisplayWait &wait,
                                        const QString &sysfs, const QString &dev)
{
    if (!choiceIsOurs(arguments))
        return {};
    const QString cards = sysfs + "/class/drm";
    const WaitedDisplay waited = waitForKmsCard(
        [&] { return ConsoleDisplay::find(sysfs, dev); }, wait,
        [&](const ConsoleDisplay &found) {
            wait.waiting(
                QString("no DRM card with a connector in %1 yet (%2 %3/fb0): waiting up to "
                        "%4 s for one")
                    .arg(cards,
                         found.kind == ConsoleDisplay::Kind::Framebuffer ? QStringLiteral("only")
                                                                         : QStringLiteral("and no"),
                         dev)
                    .arg(std::chrono::ceil<std::chrono::seconds>(wait.limit).count()));
        });
    const QString after =
        waited.waited.count() > 0
            ? QString(" after waiting %1 s")
                  .arg(std::chrono::duration<double>(waited.waited).count(), 0, 'f', 1)
            : QString();
    const ConsoleDisplay &display = waited.display;
    switch (display.kind) {
    case ConsoleDisplay::Kind::KmsCard: {
        // Qt's own runtime directory: XDG_RUNTIME_DIR when it is set.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString config = runtime + "/eglfs-kms.json";
        const QByteArray json =
            QJsonDocument(QJsonObject{{"device", display.device}}).toJson(QJsonDocument::Compact);
        QSaveFile file(config);
        if (runtime.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(json) != json.size() || !file.commit())
            return {false,
                    QString("cannot tell eglfs to use %1: %2; set XDG_RUNTIME_DIR to a "
                            "directory of this user's, or name the card in "
                            "QT_QPA_EGLFS_KMS_CONFIG")
                        .arg(display.device,
                             runtime.isEmpty()
                                 ? QStringLiteral("no runtime directory")
                                 : QString("writing %1: %2").arg(config, file.errorString())),
                    {}};
        qputenv("QT_QPA_EGLFS_KMS_CONFIG", QFile::encodeName(config));
        const QString turn = turnForTheMode(display.mode);
        return {true,
                QString("showing on %1 through eglfs (%2%3)%4")
                    .arg(display.device, display.connectors.join(", "),
                         turn.isEmpty() ? QString() : ", " + turn, after),
                display.device};
    }
    case ConsoleDisplay::Kind::Framebuffer:
        givePhysicalSizeTheOrientationOf(display.mode);
        qputenv("QT_QPA_PLATFORM",
                "linuxfb:fb=" + QFile::encodeName(display.device) + linuxfbPhysicalSize());
        return {true,
                QString("no DRM card with a connector in %1%2: showing on %3 through linuxfb%4")
                    .arg(cards, after, display.device,
                         isPortrait(display.mode)
                             ? QString(", whose %1 picture is portrait and cannot be turned "
                                       "there: enable the screen's KMS driver to have it "
                                       "turned (on a Pi, dtoverlay=vc4-kms-v3d in config.txt)")
                                   .arg(sizeText(display.mode))
                             : QString()),
                display.device};
    case ConsoleDisplay::Kind::None:
        break;
    }
    return {false,
            QString("no screen to show on: no DRM card with a connector in %1%2 and no %3/fb0; "
                    "connect a screen and enable its KMS driver (on a Pi, dtoverlay=vc4-kms-v3d "
                    "in config.txt)")
                .arg(cards, after, dev),
            {}};
}

ConsoleDisplaySetup useConsoleDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    DisplayWait wait;
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("DASHBOARD_DISPLAY_WAIT_S", &given);
    if (given && seconds >= 0)
        wait.limit = std::chrono::seconds(seconds);
    wait.waiting = [](const QString &line) { printStatusLine(line.toLocal8Bit().toStdString()); };
    const ConsoleDisplaySetup setup = setUpConsoleDisplay(arguments, wait);
    if (!setup.message.isEmpty())
        (setup.canShow ? printStatusLine
                       : printErrorLine)(setup.message.toLocal8Bit().toStdString());
    return setup;
}
