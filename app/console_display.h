#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

// The screen the dashboard shows on when it is asked for Qt's eglfs platform
// on a console without a desktop, as the console unit asks.
//
// Left to itself, eglfs takes the first DRM card udev lists (in the order of
// the cards' sysfs paths) and never checks that the card drives a display.
// On a Pi 4 or 5 the GPU's render-only card (v3d) sits beside the display
// card (vc4, and on a Pi 5 rp1-dsi for a DSI panel), their numbers change
// from boot to boot, and on a Pi 5 v3d's path sorts first: eglfs would open
// it, find no outputs and show nothing. So the dashboard chooses the card:
// one with a connected connector, else one with any connector, never one
// without; among equals the first by sysfs path, as udev orders them. Only
// connectors that can show a picture count: never a Writeback connector,
// which vc4 reports "connected" with no screen behind it.
//
// It is chosen in the program, before the QApplication loads the platform,
// rather than in the unit's start: the choice then holds wherever eglfs is
// asked for (the unit, or a person on the console), it falls back to linuxfb
// by setting the platform before Qt reads it, and it is tested as the
// program's own code.
struct ConsoleDisplay
{
    enum class Kind {
        KmsCard,     // eglfs on `device`
        Framebuffer, // linuxfb on `device`
        None,        // nothing to show on
    };

    // Looks at the DRM cards under `sysfs`/class/drm (connectors are
    // cardN-TYPE-N beside them, each with a status file) and at
    // `dev`/fb0. The device is named under `dev`.
    static ConsoleDisplay find(const QString &sysfs, const QString &dev);

    Kind kind = Kind::None;
    QString device;
    // The chosen card's connectors that can show a picture, as
    // "HDMI-A-1 connected", for the line that says where the dashboard shows.
    QStringList connectors;
    // The screen's mode in pixels: on a card, the preferred mode (the first
    // in its sysfs modes file) of its first connected connector, which eglfs
    // shows the window on; on a framebuffer, its mode. Empty when unknown.
    QSize mode;
};

// A display driver that comes late. On a Pi, vc4 is a module that udev
// loads, and until it binds there is no KMS card, only the firmware's
// framebuffer (which vc4 removes when it takes over) or nothing. A start in
// between would take linuxfb on a framebuffer about to go, or end with
// nothing to show on; so start-up waits a while for a card.
struct DisplayWait
{
    using Clock = std::chrono::steady_clock;

    // vc4 binds within a few seconds of udev's coldplug; 30 s is ten times
    // that, for a slow SD card on a busy first boot, and still a short
    // wait at every start for a board that only ever has a framebuffer.
    std::chrono::milliseconds limit = std::chrono::seconds(30);
    // A look is a listing of /sys/class/drm: four a second cost nothing.
    std::chrono::milliseconds poll = std::chrono::milliseconds(250);
    std::function<Clock::time_point()> now = Clock::now;
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds ms) {
        std::this_thread::sleep_for(ms);
    };
    // Told once, when the wait begins, the line that says so.
    std::function<void(const QString &)> waiting = [](const QString &) {};
};

// What a wait ended with: the last look, and how long it waited (zero when
// the first look found a card).
struct WaitedDisplay
{
    ConsoleDisplay display;
    DisplayWait::Clock::duration waited{};
};

// Looks with `look` until it finds a KMS card or `wait.limit` has passed
// since the first look, by `wait.now`, every `wait.poll`. Before it waits
// at all, tells `waiting` what the first look found.
WaitedDisplay waitForKmsCard(const std::function<ConsoleDisplay()> &look, const DisplayWait &wait,
                             const std::function<void(const ConsoleDisplay &)> &waiting);

// What start-up made of the console's display.
struct ConsoleDisplaySetup
{
    bool canShow = true; // false: nothing to show on; the program ends
    // One line for stderr, empty when there is nothing to say: a status
    // line when it can show, else an error.
    QString message;
    // The device it shows on, when the choice is the dashboard's.
    QString device;
};

// Only when the environment's QT_QPA_PLATFORM asks for eglfs: a platform
// named on the command line, QT_QPA_EGLFS_KMS_CONFIG (or QT_QPA_KMS_CONFIG)
// or another eglfs backend in QT_QPA_EGLFS_INTEGRATION is the user's and
// wins. Then waits for a KMS card as `wait` says, and hands the card to
// eglfs through a KMS config file {"device": ...} in the runtime directory
// (XDG_RUNTIME_DIR; the console unit's RuntimeDirectory), or, with none,
// switches QT_QPA_PLATFORM to linuxfb on /dev/fb0, at the screen's size
// given to eglfs (QT_QPA_EGLFS_PHYSICAL_WIDTH/HEIGHT, in mm) when there is
// one. The dashboard keeps no files of its own: that one is Qt's input,
// rewritten at every start and gone with the unit's runtime directory. On a
// screen whose mode is taller than wide (most 1280 x 400-class bar panels
// are cut from portrait ones), eglfs is told to turn the picture a quarter
// turn (QT_QPA_EGLFS_ROTATION=90) unless QT_QPA_EGLFS_ROTATION is set, and
// the panel's size in mm is given the mode's orientation; the line says how
// it turned. Call before the QApplication.
ConsoleDisplaySetup setUpConsoleDisplay(const QStringList &arguments, const DisplayWait &wait,
                                        const QString &sysfs = QStringLiteral("/sys"),
                                        const QString &dev = QStringLiteral("/dev"));

// The turn eglfs takes from QT_QPA_EGLFS_ROTATION, in degrees clockwise,
// read as eglfs reads it; none when it is unset or a value eglfs does not
// take. eglfs reads text as 0, and for any other number warns at every start
// and still turns the picture while it lays the window out untransposed.
std::optional<int> eglfsRotation();

// Start-up's call: the above for the program's own command line, with the
// wait's lines printed under the program's name as they come. The wait is
// DisplayWait's unless DASHBOARD_DISPLAY_WAIT_S names another, in whole
// seconds (0: none; a board that only ever has a framebuffer, or a test).
ConsoleDisplaySetup useConsoleDisplay(int argc, char **argv);
