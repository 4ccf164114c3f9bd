// The real program started with hostile command lines, in a real X server.
// The program has no options of its own and hands its arguments to Qt: with
// any of them it either shows its window and keeps running, or Qt turns the
// command line down and the run ends with Qt's own message.

#include "support/run_tool.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {
enum class Outcome { Runs, QtRejects };

// Arguments reach the program byte for byte, invalid UTF-8 included: bash
// turns the octal escapes back into bytes before it becomes the program.
QStringList rawCommandLine(const QList<QByteArray> &arguments)
{
    QStringList line{
        "-c",
        R"sh(args=(); for a; do printf -v a '%b' "$a"; args+=("$a"); done; exec "${args[@]}")sh",
        "bash", DASHBOARD_EXECUTABLE};
    for (const QByteArray &argument : arguments) {
        QString escaped;
        for (const char c : argument) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && byte != '\\')
                escaped += QChar(byte);
            else
                escaped += QStringLiteral("\\0%1").arg(byte, 3, 8, QChar('0'));
        }
        line << escaped;
    }
    return line;
}

// Bytes for an argument: anything but NUL, which argv cannot hold.
QByteArray randomBytes(QRandomGenerator &random, int length)
{
    QByteArray bytes;
    while (bytes.size() < length)
        bytes += char(random.bounded(1, 256));
    return bytes;
}

// The pin toggler's one line where there is no pin, or any line it may give.
const QRegularExpression kToggler("^gui_1280_400_random_dial: pin 40 \\(GPIO21\\): ");
} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestBadArguments : public QObject
{
    Q_OBJECT

private slots:
    void endsOnlyWithQtsOwnMessage_data();
    void endsOnlyWithQtsOwnMessage();
};

void TestBadArguments::endsOnlyWithQtsOwnMessage_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<Outcome>("outcome");
    // What Qt says on stderr about the command line; empty for nothing.
    QTest::addColumn<QString>("message");

    const auto runs = Outcome::Runs;
    const auto rejects = Outcome::QtRejects;
    // qFatal's text runs to the end of stderr.
    const QString noPlugin = "qt\\.qpa\\.plugin: Could not find the Qt platform plugin [\\s\\S]*"
                             "This application failed to start because no Qt platform plugin "
                             "could be initialized[\\s\\S]*";
    QTest::newRow("-platform nosuch")
        << QList<QByteArray>{"-platform", "nosuch"} << rejects << noPlugin;
    QTest::newRow("-platform empty") << QList<QByteArray>{"-platform", ""} << rejects << noPlugin;
    QTest::newRow("-display unreachable")
        << QList<QByteArray>{"-display", ":65000"} << rejects
        << "qt\\.qpa\\.xcb: could not connect to display :65000[\\s\\S]*"
           "This application failed to start because no Qt platform plugin "
           "could be initialized[\\s\\S]*";
    QTest::newRow("-platform without value") << QList<QByteArray>{"-platform"} << runs << "";
    QTest::newRow("-style nosuch") << QList<QByteArray>{"-style", "nosuch"} << runs
                                   << "QApplication: invalid style override 'nosuch' passed, "
                                      "ignoring it.\n\tAvailable styles: .*";
    QTest::newRow("-style non-UTF-8")
        << QList<QByteArray>{"-style", "\xff\xfe\x80"} << runs
        << "QApplication: invalid style override .* passed, ignoring it.\n\tAvailable styles: .*";
    QTest::newRow("-style without value") << QList<QByteArray>{"-style"} << runs << "";
    QTest::newRow("-stylesheet /nonexistent")
        << QList<QByteArray>{"-stylesheet", "/nonexistent"} << runs
        << "QCss::Parser - Failed to load file  \"/nonexistent\"";
    QTest::newRow("-plugin nosuch")
        << QList<QByteArray>{"-plugin", "nosuch"} << runs << "No such plugin for spec \"nosuch\"";
    QTest::newRow("-geometry junk") << QList<QByteArray>{"-geometry", "junk"} << runs << "";
    QTest::newRow("-geometry huge and far off")
        << QList<QByteArray>{"-geometry", "99999x99999+-99999+99999"} << runs << "";
    QTest::newRow("-qwindowgeometry without value")
        << QList<QByteArray>{"-qwindowgeometry"} << runs << "";
    QTest::newRow("-qwindowgeometry junk")
        << QList<QByteArray>{"-qwindowgeometry", "-1x-1+junk"} << runs << "";
    QTest::newRow("-reverse") << QList<QByteArray>{"-reverse"} << runs << "";
    QTest::newRow("-qwindowtitle non-UTF-8")
        << QList<QByteArray>{"-qwindowtitle", "\xc3\x28\xa0\xa1"} << runs << "";
    QTest::newRow("-qwindowicon /nonexistent")
        << QList<QByteArray>{"-qwindowicon", "/nonexistent"} << runs << "";
    QTest::newRow("-platformpluginpath /nonexistent")
        << QList<QByteArray>{"-platformpluginpath", "/nonexistent"} << runs << "";
    QTest::newRow("-platformtheme nosuch")
        << QList<QByteArray>{"-platformtheme", "nosuch"} << runs << "";
    QTest::newRow("-session junk") << QList<QByteArray>{"-session", "junk_\x01\x7f"} << runs << "";
    // The xcb plugin takes what follows the colon for a display name, warns
    // that it cannot connect to it, and then uses the default display.
    QTest::newRow("-platform xcb with junk options")
        << QList<QByteArray>{"-platform", "xcb:junk=1,=,,:"} << runs
        << "qt\\.qpa\\.xcb: could not connect to display junk=1,=,,:";
    QTest::newRow("every option, no values")
        << QList<QByteArray>{"-style",   "-stylesheet",    "-widgetcount", "-reverse",
                             "-session", "-qmljsdebugger", "-platform"}
        << runs
        << "QApplication: invalid style override '-stylesheet' passed, ignoring it.\n"
           "\tAvailable styles: .*";
    QTest::newRow("100 kB argument") << QList<QByteArray>{QByteArray(100'000, 'a')} << runs << "";
    QList<QByteArray> many;
    for (int i = 0; i < 5000; ++i)
        many << "-x";
    QTest::newRow("5000 arguments") << many << runs << "";

    // Random words and random options; a fixed seed per row, so that a
    // failing row can be rerun as it was.
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QRandomGenerator random(seed);
        QList<QByteArray> arguments;
        const int count = random.bounded(1, 30);
        for (int i = 0; i < count; ++i) {
            QByteArray argument = randomBytes(random, random.bounded(1, 4000));
            // Half of them look like options: never one of Qt's, whose names
            // are lower-case words, but followed by any bytes at all.
            if (random.bounded(2))
                argument.prepend("-X");
            else if (argument.startsWith('-'))
                argument[0] = 'x';
            arguments << argument;
        }
        QTest::addRow("random, seed %u", seed) << arguments << runs << "";
    }
}

void TestBadArguments::endsOnlyWithQtsOwnMessage()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);

    QProcess dashboard;
    dashboard.start("bash", rawCommandLine(arguments));
    QVERIFY2(dashboard.waitForStarted(), qPrintable(dashboard.errorString()));

    if (outcome == Outcome::Runs) {
        // Up on screen and still going a moment later.
        const QString pid = QString::number(dashboard.processId());
        const auto window = runTool("xdotool", {"search", "--sync", "--onlyvisible", "--pid", pid});
        QVERIFY2(window && !window->isEmpty(), qPrintable(dashboard.readAllStandardError()));
        QVERIFY(!dashboard.waitForFinished(500));
        // How a run ends is not what this checks. SIGTERM closes the window
        // as Close does, behind whatever the event loop has queued: with a
        // window of 32767 x 32767, tens of seconds of painting.
        dashboard.kill();
        QVERIFY(dashboard.waitForFinished(10'000));
    } else {
        QVERIFY(dashboard.waitForFinished(15'000));
        // Qt ends the run with qFatal(), which aborts.
        QCOMPARE(dashboard.exitStatus(), QProcess::CrashExit);
    }

    // Nothing on stderr but Qt's message and the toggler's line.
    QStringList unexpected;
    const QString errors = QString::fromLocal8Bit(dashboard.readAllStandardError());
    const QRegularExpression expected(message, QRegularExpression::MultilineOption);
    QVERIFY2(message.isEmpty() || expected.match(errors).hasMatch(), qPrintable(errors));
    QString rest = errors;
    if (!message.isEmpty())
        rest.remove(expected);
    for (const QString &line : rest.split('\n', Qt::SkipEmptyParts))
        if (!kToggler.match(line).hasMatch() && !line.trimmed().isEmpty())
            unexpected << line;
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

QTEST_GUILESS_MAIN(TestBadArguments)
#include "tst_bad_arguments_x11.moc"
