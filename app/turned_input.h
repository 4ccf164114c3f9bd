#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QSocketNotifier;
class QWindow;

// Touch screens and absolute pointers (a tablet, touch controllers that
// enumerate as mice) on a picture that eglfs turns.
//
// Qt 5.15 turns the picture (QT_QPA_EGLFS_ROTATION) but not what points at
// it: libinput's touches and absolute pointer positions, and its evdev mouse
// handler's, land where they would on the picture as it comes; only its
// evdev touch handler turns (rotate=), and Qt's default input is libinput.
// libinput's calibration matrix would turn both kinds, but it comes only
// from a udev rule: fixed, system-wide, and applied under a desktop too,
// which turns input itself. So where the picture is turned, the dashboard
// reads these devices itself: each is grabbed (EVIOCGRAB), so that Qt no
// longer gets its events, and its points are turned as the picture is and
// handed to the window under them as mouse events. Relative mice and keys
// stay Qt's.

// Where a point of the panel lands on the turned screen: `fraction` is its
// place along the device's axes (0..1 each, as the panel is cut), `screen`
// the screen's size as the window sees it (turned), `degrees` the turn as
// eglfs takes it (0, 90, -90, 180, clockwise), the same turn as Qt's evdev
// touch handler's rotate= and libinput's calibration matrices.
QPointF turnedPoint(QPointF fraction, int degrees, QSize screen);

class TurnedAbsoluteInput : public QObject
{
public:
    // Reads the evdev device `fd` (closed on destruction), whose ABS_X and
    // ABS_Y span `range`, for a picture turned by `degrees`.
    TurnedAbsoluteInput(int fd, QRect range, int degrees, QObject *parent = nullptr);
    ~TurnedAbsoluteInput() override;

    // Opens and grabs the touch screens and absolute pointers among
    // `dir`/event*, those with ABS_X and ABS_Y and a button (BTN_LEFT or
    // BTN_TOUCH), not a touchpad. Devices that cannot be opened or grabbed
    // stay Qt's. None for a picture as it comes (`degrees` 0).
    static std::vector<std::unique_ptr<TurnedAbsoluteInput>>
    grabAll(int degrees, const QString &dir = QStringLiteral("/dev/input"));

private:
    void readEvents();
    void deliver();

    int fd_;
    QRect range_;
    int degrees_;
    QSocketNotifier *notifier_;
    QPoint raw_;            // the device's last position (its middle, until it reports one)
    bool down_ = false;     // as last delivered
    bool wantDown_ = false; // as the device says, until its next report
    bool moved_ = false;
    QPointer<QWindow> pressedOn_; // where the press went, until the release
};
