#pragma once

// Reads screenshots of the emulated board's screen against the dashboard's
// own form, drawn here off-screen with the same widgets, palettes and style;
// prints one PASS or FAIL line per claim. Positions come from the form
// itself, so they cannot drift from it.

#include "app/dashboard.h"

#include <QImage>
#include <QRect>
#include <QSize>

// The board's screen, as the dashboard's window sees it.
constexpr QSize kScreen(1280, 400);

// A bar panel cut from a portrait one shows the window turned a quarter
// turn: its screenshots are kScreen transposed (400 x 1280), with the form's
// top left at the bottom left, as eglfs turns the picture for
// QT_QPA_EGLFS_ROTATION=90. The screenshot turned upright again (a landscape
// one as it is), and where a point of the form is on such a screen.
QImage upright(const QImage &shot);
QPoint onScreen(QPoint formPoint, QSize screen);

// A pixel of a screenshot counts as off the host's drawing when a channel
// differs by more than this. The board's Qt (armhf, no NEON) and the host's
// (x86-64, SSE2) blend antialiased edges in different code and round a level
// or few apart: in each of seven real runs' screenshots (docs/pi-screen.png
// and the six of a scripts/test-board run), whatever the values shown, 11
// pixels of dial_3 differ, by up to 3 levels; nothing of the other gauges,
// the buttons or their labels differs at all, so 3 is all it takes.
// The faintest stale drawing, a knob's shadow (black at alpha 25)
// left from an earlier frame, darkens a face by some 18 levels
// (tst_screen_matcher).
constexpr int kChannelSlack = 3;

// Pixels of `screen` over `area` that are off `reference`, a drawing of
// that area.
int offPixels(const QImage &screen, const QRect &area, const QImage &reference);

// The dashboard's form with the sensors stopped, so that only the values
// set here are drawn. The drive loop runs no event loop, so SIGINT and
// SIGTERM keep ending this program.
struct Reference
{
    Reference()
    {
        stopSensors(form);
        window.show();
        QCoreApplication::processEvents();
        QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
    }

    // Where a widget is on the screen: the window fills it from the top left.
    QRect area(const QWidget *widget) const
    {
        return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    }

    QImage draw(const QWidget *widget)
    {
        return window.grab(area(widget)).toImage().convertToFormat(QImage::Format_RGB32);
    }

    Dashboard dashboard{Dashboard::OnTermination::KeepDefault};
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;
};

// The screenshots DIR/FIRST-n.png and DIR/SECOND-n.png (n = 1..3, the first
// whole frame of each counts) show whole frames of the dashboard, and both
// sensors moved their gauges between them. Returns 1 on any FAIL.
int checkShots(const QString &dir, const QString &firstName, const QString &secondName);

// Each NAME's screenshots show a whole dashboard frame.
int checkFrames(const QString &dir, const QStringList &names);

// NAME-1.png shows no dashboard.
int checkGone(const QString &dir, const QString &name);
