#include "painting/knob_dial.h"

#include "painting/frame_limiter.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtMath>

namespace {
// True if the dial is drawn by Qt's Fusion style. A style sheet wraps the
// style in use; the dashboard's sheets only set a colour, which the knob's
// drawing does not read.
bool drawnByFusion(const QWidget *dial)
{
    const QStyle *style = dial->style();
    if (style->inherits("QStyleSheetStyle") && !dial->testAttribute(Qt::WA_SetStyle))
        style = QApplication::style();
    return qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// Where Fusion draws the knob of the dial `option` describes at slider
// position `position`, in the dial's own coordinates.
QRect knobArea(const QStyleOptionSlider &option, int position)
{
    // Fusion (Qt 5.15's QStyleHelper::drawDial and calcRadialPos) draws the
    // knob as a circle of radius r / 7 + 1 at 0.7 of the way from the centre
    // to the notches, and, on a dial this large (pen r / 20 over 3 px), a
    // shadow line from 0.90 to 0.96 of that way, r / 20 wide, on the same
    // ray. Each area is widened by 2 px for the antialiased edges.
    const int half = qMin(option.rect.width(), option.rect.height()) / 2;
    const qreal r = half - half / 50.0;
    const int notch = qBound(4, half / 6, half / 2);
    const qreal length = half - notch - 3;
    const int from = option.upsideDown ? position : option.maximum - position;
    const qreal span = option.maximum - option.minimum;
    qreal angle = M_PI / 2;
    if (span != 0)
        angle = option.dialWrapping ? M_PI * 3 / 2 - (from - option.minimum) * 2 * M_PI / span
                                    : (M_PI * 8 - (from - option.minimum) * 10 * M_PI / span) / 6;
    const QPointF centre(option.rect.width() / 2.0, option.rect.height() / 2.0);
    const auto along = [&](qreal share) {
        return centre + share * length * QPointF(qCos(angle), -qSin(angle));
    };

    const qreal knob = r / 7 + 1 + 2;
    QRectF area(along(0.70) - QPointF(knob, knob), QSizeF(2 * knob, 2 * knob));
    const qreal pen = r / 20;
    if (pen > 3)
        area |= QRectF(along(0.90), along(0.96))
                    .normalized()
                    .adjusted(-pen - 2, -pen - 2, pen + 2, pen + 2);
    return area.toAlignedRect() & option.rect;
}
} // namespace

KnobDial::KnobDial(QWidget *parent) : QDial(parent), knobPosition_(sliderPosition()) {}

void KnobDial::sliderChange(SliderChange change)
{
    const int shown = knobPosition_;
    knobPosition_ = sliderPosition();
    // With tracking off, a drag moves the knob without a change; Qt repaints
    // the whole dial for each step and so must we for the value.
    if (change != SliderValueChange || !hasTracking() || !drawnByFusion(this)) {
        QDial::sliderChange(change);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    repaintWithNextFrame(this, knobArea(option, shown) | knobArea(option, knobPosition_));
}
