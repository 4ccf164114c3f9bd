#pragma once

#include <QString>
#include <QStringList>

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
};

// What start-up made of the console's display.
struct ConsoleDisplaySetup
{
    bool canShow = true; // false: nothing to show on; the program ends
    // One line for stderr, empty when there is nothing to say: a status
    // line when it can show, else an error.
    QString message;
};

// Only when the environment's QT_QPA_PLATFORM asks for eglfs: a platform
// named on the command line, QT_QPA_EGLFS_KMS_CONFIG (or QT_QPA_KMS_CONFIG)
// or another eglfs backend in QT_QPA_EGLFS_INTEGRATION is the user's and
// wins. Then hands the chosen card to eglfs through a KMS config file
// {"device": ...} in the runtime directory (XDG_RUNTIME_DIR; the console
// unit's RuntimeDirectory), or switches QT_QPA_PLATFORM to linuxfb on
// /dev/fb0, at the screen's size given to eglfs
// (QT_QPA_EGLFS_PHYSICAL_WIDTH/HEIGHT, in mm) when there is one. The dashboard keeps no files of
// its own: that one is Qt's input, rewritten at every start and gone with the unit's runtime
// directory. Call before the QApplication.
ConsoleDisplaySetup setUpConsoleDisplay(const QStringList &arguments,
                                        const QString &sysfs = QStringLiteral("/sys"),
                                        const QString &dev = QStringLiteral("/dev"));

// Start-up's call: the above for the program's own command line, its message
// printed under the program's name. False: nothing to show on; the program
// ends with status 1.
bool useConsoleDisplay(int argc, char **argv);
