#pragma once

// What a person sees of the real dashboard in a screenshot: the gauges'
// faces in their colours, their rectangles left to the window's background,
// the readout's outline digits, the gauges moving. Where each widget sits
// comes from the form itself. One home for the tests that show the real
// program on X11 and on Wayland.

#include "app/dashboard.h"

#include <QDeadlineTimer>
#include <QDial>
#include <QImage>
#include <QLCDNumber>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QtTest>

#include <optional>

namespace windowPicture {

// The style shades a dial's face from its Button colour, so faces are told
// apart by hue rather than by exact colour.
inline bool isGrey(QRgb p)
{
    return qMax(qRed(p), qMax(qGreen(p), qBlue(p))) - qMin(qRed(p), qMin(qGreen(p), qBlue(p))) <
               20 &&
           qGray(p) > 60 && qGray(p) < 210;
}
inline bool isBlue(QRgb p)
{
    return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 30;
}
inline bool isYellow(QRgb p)
{
    return qRed(p) > qBlue(p) + 80 && qGreen(p) > qBlue(p) + 80;
}

// Where the form puts the widgets, in its central widget (which an empty
// menu bar leaves at the window's top left corner).
struct FormLayout
{
    QRect dial, dial2, dial3, readout, close;
};
inline FormLayout formLayout()
{
    const Dashboard dashboard(Dashboard::OnTermination::KeepDefault);
    const Ui_MainWindow &form = dashboard.form;
    return {form.dial->geometry(), form.dial_2->geometry(), form.dial_3->geometry(),
            form.lcdNumber->geometry(), form.pushButton_2->geometry()};
}

// A screenshot of the window whose central widget starts at `origin`.
class Picture
{
public:
    Picture(const QImage &shot, QPoint origin, const FormLayout &layout)
        : shot_(shot.convertToFormat(QImage::Format_RGB32)), origin_(origin), layout_(layout)
    {}

    // dial grey, dial_2 blue, dial_3 yellow, each in the middle of its face.
    bool showsTheThreeFaces() const
    {
        return isGrey(at(layout_.dial.center())) && isBlue(at(layout_.dial2.center())) &&
               isYellow(at(layout_.dial3.center()));
    }
    // No gauge fills its rectangle: inside each corner the window's
    // background shows, as in a spot no widget covers.
    bool gaugeCornersShowTheBackground() const
    {
        const QRgb background = at(QPoint(700, 350));
        for (const QRect &gauge : {layout_.dial, layout_.dial2, layout_.dial3, layout_.readout})
            if (at(gauge.topLeft() + QPoint(1, 1)) != background)
                return false;
        return true;
    }
    // Whether the window covers the whole shot: every pixel along its four
    // edges, but those in `except`, is the window's background, not the
    // desktop's, a panel's or a title bar's.
    bool edgesShowTheBackground(const QRect &except = QRect()) const
    {
        const QRgb background = at(QPoint(700, 350));
        const QRect shot = shot_.rect();
        for (int x = 0; x < shot.width(); ++x)
            for (const QPoint p : {QPoint(x, shot.top()), QPoint(x, shot.bottom())})
                if (!except.contains(p) && shot_.pixel(p) != background)
                    return false;
        for (int y = 0; y < shot.height(); ++y)
            for (const QPoint p : {QPoint(shot.left(), y), QPoint(shot.right(), y)})
                if (!except.contains(p) && shot_.pixel(p) != background)
                    return false;
        return true;
    }
    // Dark pixels of the readout's outline digits.
    int darkPixelsInTheReadout() const
    {
        const QRect readout = onScreen(layout_.readout);
        int dark = 0;
        for (int y = readout.top(); y <= readout.bottom(); ++y)
            for (int x = readout.left(); x <= readout.right(); ++x)
                dark += qGray(shot_.pixel(x, y)) < 120;
        return dark;
    }
    // Whether both sensors' gauges have moved between this and `earlier`.
    bool sensorGaugesMovedSince(const Picture &earlier) const
    {
        for (const QRect &gauge : {layout_.dial, layout_.dial2})
            if (shot_.copy(onScreen(gauge)) == earlier.shot_.copy(onScreen(gauge)))
                return false;
        return true;
    }

private:
    QRgb at(QPoint inForm) const { return shot_.pixel(origin_ + inForm); }
    QRect onScreen(const QRect &inForm) const { return inForm.translated(origin_); }

    QImage shot_;
    QPoint origin_;
    FormLayout layout_;
};

// The Wayland compositor's screenshot of its outputs (grim), or a null
// image when it gave none.
inline QImage waylandScreenshot()
{
    QProcess grim;
    grim.start("grim", {"-"});
    const bool done = grim.waitForFinished(15'000) && grim.exitCode() == 0;
    return done ? QImage::fromData(grim.readAllStandardOutput(), "PNG") : QImage();
}

// Whether `condition` comes to hold within `ms` on the clock. Qt 5's QTRY
// macros count their steps instead, so a condition that takes a screenshot
// each time would stretch their bounds many times over.
template <typename Condition>
bool holdsWithin(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Verifies, inside a test function, what the running dashboard shows:
// `screen()` takes a Picture of it. The first frame may take up to
// `firstFrameMs` to be all there.
template <typename Screen>
void verifyColouredMovingGauges(Screen screen, int firstFrameMs)
{
    std::optional<Picture> first;
    QVERIFY(holdsWithin([&] { return (first = screen())->showsTheThreeFaces(); }, firstFrameMs));
    QVERIFY(first->gaugeCornersShowTheBackground());
    QVERIFY2(first->darkPixelsInTheReadout() > 50,
             qPrintable(QString::number(first->darkPixelsInTheReadout())));
    QVERIFY(holdsWithin([&] { return screen().sensorGaugesMovedSince(*first); }, 10'000));
}

// Verifies that the program said nothing on stderr but, on a machine without
// the Pi's GPIO header, the pin toggler's one line saying so.
inline void verifyNothingButThePinLine(const QByteArray &stderrOutput)
{
    const QStringList errors = QString::fromLocal8Bit(stderrOutput).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(errors.size() <= 1, qPrintable(errors.join('\n')));
    for (const QString &line : errors)
        QVERIFY2(line.startsWith("gui_1280_400_random_dial: pin 40 "), qPrintable(line));
}

} // namespace windowPicture
