#include "app/console_display.h"

#include "process/error_line.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace {
struct Card
{
    QString name;       // card1
    QString devicePath; // the sysfs path its class link resolves to; udev's order
    QStringList connectors;
    bool connected = false;
};

std::vector<Card> cardsIn(const QDir &drm)
{
    static const QRegularExpression cardName("^card[0-9]+$");
    const QStringList entries =
        drm.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    std::vector<Card> cards;
    for (const QString &entry : entries) {
        if (!cardName.match(entry).hasMatch())
            continue;
        Card card{entry, QFileInfo(drm.filePath(entry)).canonicalFilePath(), {}, false};
        for (const QString &connector : entries) {
            if (!connector.startsWith(entry + '-'))
                continue;
            QFile statusFile(drm.filePath(connector + "/status"));
            const QString status = statusFile.open(QIODevice::ReadOnly)
                                       ? QString::fromLatin1(statusFile.readAll().trimmed())
                                       : QStringLiteral("unreadable");
            card.connected = card.connected || status == "connected";
            card.connectors << connector.mid(entry.size() + 1) + ' ' + status;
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
} // namespace

ConsoleDisplay ConsoleDisplay::find(const QString &sysfs, const QString &dev)
{
    const std::vector<Card> cards = cardsIn(QDir(sysfs + "/class/drm"));
    std::optional<Card> card = firstWhere(cards, [](const Card &c) { return c.connected; });
    if (!card)
        card = firstWhere(cards, [](const Card &c) { return !c.connectors.isEmpty(); });
    if (card)
        return {Kind::KmsCard, dev + "/dri/" + card->name, card->connectors};
    if (QFileInfo::exists(dev + "/fb0"))
        return {Kind::Framebuffer, dev + "/fb0", {}};
    return {};
}

ConsoleDisplaySetup setUpConsoleDisplay(const QStringList &arguments, const QString &sysfs,
                                        const QString &dev)
{
    if (!choiceIsOurs(arguments))
        return {};
    const ConsoleDisplay display = ConsoleDisplay::find(sysfs, dev);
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
                                 : QString("writing %1: %2").arg(config, file.errorString()))};
        qputenv("QT_QPA_EGLFS_KMS_CONFIG", QFile::encodeName(config));
        return {true, QString("showing on %1 through eglfs (%2)")
                          .arg(display.device, display.connectors.join(", "))};
    }
    case ConsoleDisplay::Kind::Framebuffer:
        qputenv("QT_QPA_PLATFORM", "linuxfb:fb=" + QFile::encodeName(display.device));
        return {true, QString("no DRM card with a connector in %1/class/drm: showing on %2 "
                              "through linuxfb")
                          .arg(sysfs, display.device)};
    case ConsoleDisplay::Kind::None:
        break;
    }
    return {false, QString("no screen to show on: no DRM card with a connector in %1/class/drm "
                           "and no %2/fb0; connect a screen and enable its KMS driver (on a Pi, "
                           "dtoverlay=vc4-kms-v3d in config.txt)")
                       .arg(sysfs, dev)};
}

bool useConsoleDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ConsoleDisplaySetup setup = setUpConsoleDisplay(arguments);
    if (!setup.message.isEmpty())
        printErrorLine(setup.message.toLocal8Bit().toStdString());
    return setup.canShow;
}
