/*
 * Takes over evdev devices that report absolute positions and passes their points to the
 * application's windows as mouse events, turned with the picture. The grab keeps every device it
 * opens for itself only if it has both axes, a button and a usable range; each object then owns
 * one descriptor. A socket notifier on the event loop starts the reading, which gathers axis and
 * button values until a report is complete, and only then is the point turned and sent.
 */
#include "app/turned_input.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTransform>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
bool hasBit(const unsigned long *bits, int bit)
{
    // Kernel bitmaps are arrays of longs: with 64 bits to a long, bit 330 is bit 10 of element 5.
    constexpr int perLong = 8 * sizeof(unsigned long);
    return bits[bit / perLong] & (1UL << (bit % perLong));
}
} // namespace

// The last transform applies first: to the middle, turn, back. At 90 degrees (0.25, 0.5) becomes
// (0.5, 0.25), which is (640, 100) on a 1280 x 400 screen. `screen` is the size after the turn.
QPointF turnedPoint(QPointF fraction, int degrees, QSize screen)
{
    // About the middle, as Qt's evdev touch handler turns its points.
    const QPointF turned =
        QTransform::fromTranslate(0.5, 0.5).rotate(degrees).translate(-0.5, -0.5).map(fraction);
    return {turned.x() * screen.width(), turned.y() * screen.height()};
}

TurnedAbsoluteInput::TurnedAbsoluteInput(int fd, QRect range, int degrees, QObject *parent)
    : QObject(parent), fd_(fd), range_(range), degrees_(degrees),
      notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)), raw_(range.center())
{
    // Read until there is no more, and no further.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    connect(notifier_, &QSocketNotifier::activated, this, &TurnedAbsoluteInput::readEvents);
}

TurnedAbsoluteInput::~TurnedAbsoluteInput()
{
    // The notifier is a child, deleted only after this body, so it must stop watching the
    // descriptor before that is closed.
    notifier_->setEnabled(false);
    ::close(fd_);
}

std::vector<std::unique_ptr<TurnedAbsoluteInput>> TurnedAbsoluteInput::grabAll(int degrees,
                                                                               const QString &dir)
{
    std::vector<std::unique_ptr<TurnedAbsoluteInput>> grabbed;
    if (degrees == 0)
        return grabbed;
    // Device nodes are neither plain files nor directories; QDir::System lists them.
    const QStringList nodes = QDir(dir).entryList({"event*"}, QDir::System, QDir::Name);
    for (const QString &node : nodes) {
        const int fd = ::open(QFile::encodeName(dir + '/' + node).constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        unsigned long abs[ABS_CNT / (8 * sizeof(unsigned long)) + 1] = {};
        unsigned long keys[KEY_CNT / (8 * sizeof(unsigned long)) + 1] = {};
        unsigned long props[INPUT_PROP_CNT / (8 * sizeof(unsigned long)) + 1] = {};
        input_absinfo x{};
        input_absinfo y{};
        // The last two tests keep the divisors in deliver() above zero.
        const bool absolute =
            ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs), abs) >= 0 &&
            ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 &&
            ioctl(fd, EVIOCGPROP(sizeof props), props) >= 0 && hasBit(abs, ABS_X) &&
            hasBit(abs, ABS_Y) && (hasBit(keys, BTN_LEFT) || hasBit(keys, BTN_TOUCH)) &&
            !hasBit(props, INPUT_PROP_POINTER) && ioctl(fd, EVIOCGABS(ABS_X), &x) >= 0 &&
            ioctl(fd, EVIOCGABS(ABS_Y), &y) >= 0 && x.maximum > x.minimum && y.maximum > y.minimum;
        // Grabbed, the device sends its events to this descriptor alone, so no other reader
        // handles the same touch unturned. One that cannot be grabbed is left as it was.
        if (!absolute || ioctl(fd, EVIOCGRAB, 1) < 0) {
            ::close(fd);
            continue;
        }
        // Made from two corners, the QRect has the maxima themselves as right() and bottom(). The
        // object now closes the descriptor.
        grabbed.push_back(std::make_unique<TurnedAbsoluteInput>(
            fd, QRect(QPoint(x.minimum, y.minimum), QPoint(x.maximum, y.maximum)), degrees));
    }
    return grabbed;
}

void TurnedAbsoluteInput::readEvents()
{
    input_event events[32];
    ssize_t got;
    while ((got = ::read(fd_, events, sizeof events)) > 0) {
        for (size_t i = 0; i < size_t(got) / sizeof *events; ++i) {
            const input_event &e = events[i];
            if (e.type == EV_ABS && e.code == ABS_X) {
                raw_.setX(e.value);
                moved_ = true;
            } else if (e.type == EV_ABS && e.code == ABS_Y) {
                raw_.setY(e.value);
                moved_ = true;
            } else if (e.type == EV_KEY && (e.code == BTN_LEFT || e.code == BTN_TOUCH)) {
                wantDown_ = e.value != 0;
            } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
                // Axes and button change one event at a time; waiting for the report's end avoids
                // a point with a new x and an old y.
                deliver();
            }
        }
    }
    // The device went (unplugged): nothing more comes from it.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
        notifier_->setEnabled(false);
}

void TurnedAbsoluteInput::deliver()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || (!moved_ && wantDown_ == down_))
        return;
    const QPointF fraction(double(raw_.x() - range_.left()) / (range_.right() - range_.left()),
                           double(raw_.y() - range_.top()) / (range_.bottom() - range_.top()));
    const QPointF at =
        screen->geometry().topLeft() + turnedPoint(fraction, degrees_, screen->geometry().size());
    // From press to release the window first pressed gets the events, even when the point leaves
    // it.
    QWindow *window = pressedOn_ ? pressedOn_.data() : QGuiApplication::topLevelAt(at.toPoint());
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        if (!window)
            return;
        QMouseEvent event(type, at - window->position(), at - window->position(), at, button,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    // Sent before any press, so the window knows the place first; down_ still holds the previous
    // report's state here.
    if (moved_)
        send(QEvent::MouseMove, Qt::NoButton, down_ ? Qt::LeftButton : Qt::NoButton);
    moved_ = false;
    if (wantDown_ != down_) {
        down_ = wantDown_;
        send(down_ ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::LeftButton,
             down_ ? Qt::LeftButton : Qt::NoButton);
        pressedOn_ = down_ ? window : nullptr;
    }
}
