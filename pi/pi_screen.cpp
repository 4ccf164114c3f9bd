// The host's side of the dashboard runs on the emulated Raspberry Pi.
//
//   pi_screen drive QMP_SOCKET CONSOLE_LOG DIR
//     follows the board's console and answers its markers through QEMU's
//     monitor (QMP): "PI-SHOT NAME" takes three screenshots in a row,
//     DIR/NAME-1.png .. NAME-3.png; "PI-CLICK WIDGET" clicks the middle of
//     that widget of the form with the emulated USB tablet, where the last
//     screenshot shows it (turned, on a portrait screen). Ends at PI-END or
//     when QEMU goes.
//   pi_screen check DIR FIRST SECOND
//     checks the screenshots FIRST-n.png and SECOND-n.png against the
//     dashboard's own form, drawn here off-screen with the same widgets,
//     palettes and style, and that both sensors moved between them; prints
//     one PASS or FAIL line per claim.
//   pi_screen frame DIR NAME...
//     checks that each NAME-n.png shows a whole frame of the dashboard.
//   pi_screen gone DIR NAME
//     checks that NAME-1.png shows no dashboard: no button drawn as on the
//     form, no coloured dial's face.
//
// The console's report lines are declared in pi/check.py; the screenshots
// are read by pi/screen_matcher.*, QEMU is spoken to by pi/qmp.*.

#include "pi/qmp.h"
#include "pi/screen_matcher.h"

#include <QFile>
#include <QImageReader>
#include <QThread>

#include <cstdio>

namespace {
int drive(const QString &socketPath, const QString &logPath, const QString &dir)
{
    Qmp qmp;
    if (!qmp.connect(socketPath)) {
        std::fprintf(stderr, "pi_screen: cannot reach QEMU's monitor at %s\n",
                     qPrintable(socketPath));
        return 1;
    }
    Reference ref;
    QSize shown = kScreen;
    QFile log(logPath);
    QByteArray pending;
    while (qmp.connected()) {
        if (!log.isOpen() && !log.open(QIODevice::ReadOnly)) {
            QThread::msleep(100);
            continue;
        }
        pending += log.readAll();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            if (words.size() >= 2 && words[0] == "PI-SHOT") {
                for (int i = 1; i <= 3; ++i) {
                    const QString file = QString("%1/%2-%3.png").arg(dir, words[1]).arg(i);
                    QFile::remove(file);
                    if (qmp.command("screendump", {{"filename", file}, {"format", "png"}})) {
                        std::printf("screenshot %s\n", qPrintable(file));
                        shown = QImageReader(file).size();
                    }
                }
            } else if (words.size() >= 2 && words[0] == "PI-CLICK") {
                auto *widget = ref.window.findChild<QWidget *>(words[1]);
                if (!widget) {
                    std::fprintf(stderr, "pi_screen: the form has no widget %s\n",
                                 qPrintable(words[1]));
                    return 1;
                }
                // Where the user sees it: on the screen as the last
                // screenshot showed it.
                const QPoint at = onScreen(ref.area(widget).center(), shown);
                if (qmp.click(at, shown))
                    std::printf("clicked %s at %d,%d\n", qPrintable(words[1]), at.x(), at.y());
            } else if (words.value(0) == "PI-END") {
                return 0;
            }
            std::fflush(stdout);
        }
        QThread::msleep(50);
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    // The reference is drawn off-screen, whatever display the host has.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The dashboard's own style, as its entry point chooses it.
    DashboardApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 5 && args[1] == "drive")
        return drive(args[2], args[3], args[4]);
    if (args.size() == 5 && args[1] == "check")
        return checkShots(args[2], args[3], args[4]);
    if (args.size() >= 4 && args[1] == "frame")
        return checkFrames(args[2], args.mid(3));
    if (args.size() == 4 && args[1] == "gone")
        return checkGone(args[2], args[3]);
    std::fprintf(stderr,
                 "usage: pi_screen drive QMP_SOCKET CONSOLE_LOG DIR | check DIR FIRST SECOND"
                 " | frame DIR NAME... | gone DIR NAME\n");
    return 2;
}
