#include "painting/knob_dial.h"

#include <QApplication>
#include <QPaintEvent>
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

} // namespace

// Where Fusion draws the knob on `path`, in the dial's own coordinates.
QRect KnobDial::knobArea(const KnobPath &path)
{
    // Fusion (Qt 5.15's QStyleHelper::drawDial and calcRadialPos) draws the
    // knob as a circle of radius r / 7 + 1 at 0.7 of the way from the centre
    // to the notches, and, on a dial this large (pen r / 20 over 3 px), a
    // shadow line from 0.90 to 0.96 of that way, r / 20 wide, on the same
    // ray. Each area is widened by 2 px for the antialiased edges.
    const int half = qMin(path.rect.width(), path.rect.height()) / 2;
    const qreal r = half - half / 50.0;
    const int notch = qBound(4, half / 6, half / 2);
    const qreal length = half - notch - 3;
    const int from = path.upsideDown ? path.position : path.maximum - path.position;
    const qreal span = path.maximum - path.minimum;
    qreal angle = M_PI / 2;
    if (span != 0)
        angle = path.wrapping ? M_PI * 3 / 2 - (from - path.minimum) * 2 * M_PI / span
                              : (M_PI * 8 - (from - path.minimum) * 10 * M_PI / span) / 6;
    const QPointF centre(path.rect.width() / 2.0, path.rect.height() / 2.0);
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
    return area.toAlignedRect() & path.rect;
}

KnobDial::KnobDial(QWidget *parent) : QDial(parent), fusion_(drawnByFusion(this)) {}

QRect KnobDial::knobNow() const
{
    // The style option's own fields for the knob's path, as
    // QDial::initStyleOption() fills them: building the whole option for
    // every value would cost more than the rest of this.
    const KnobPath path{rect(),     minimum(),       maximum(), !invertedAppearance(),
                        wrapping(), sliderPosition()};
    if (knobNow_.isNull() || !(path == knobPath_)) {
        knobPath_ = path;
        knobNow_ = knobArea(path);
    }
    return knobNow_;
}

void KnobDial::sliderChange(SliderChange change)
{
    // With tracking off, a drag moves the knob without a change; Qt repaints
    // the whole dial for each step and so must we for the value. A look not
    // known is learnt from a whole repaint.
    if (change != SliderValueChange || !hasTracking() || !fusion_ || !kept_.lookKnown() ||
        drawn_.isNull()) {
        QDial::sliderChange(change);
        return;
    }
    const QRect area = drawn_ | knobNow();
    knobRepaint_ |= area;
    repaintWithNextFrame(this, area);
}

void KnobDial::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        ++styleGeneration_;
        fusion_ = drawnByFusion(this);
    }
    QDial::changeEvent(event);
}

bool KnobDial::event(QEvent *event)
{
    // The change events reach changeEvent() from here; activation and
    // screens reach a child widget only here.
    if (changesLook(event) || event->type() == QEvent::Resize)
        lookChanged();
    return QDial::event(event);
}

void KnobDial::lookChanged()
{
    kept_.forgetLook();
    knobRepaint_ = QRect();
    drawn_ = QRect();
}

const KeptPart *KnobDial::keptFor(const QRect &bounds, const PaintTarget &window) const
{
    if (!fusion_ || bounds == rect() || !knobRepaint_.contains(bounds) ||
        !faceKnownAround(bounds, knobNow()))
        return nullptr;
    // The kept pixels go straight into the window's, so only in its format.
    if (!window.image || window.image->format() != face_.format())
        return nullptr;
    return kept_.find(sliderPosition());
}

bool KnobDial::paintsWholly(const QRect &area) const
{
    return keptFor(area, windowPixels(this)) != nullptr;
}

void KnobDial::paintEvent(QPaintEvent *event)
{
    const QRegion &region = event->region();
    QPoint offset;
    const PaintTarget target = paintTarget(this, redirected(&offset), offset);
    const KeptPart *kept = keptFor(region.boundingRect(), target);
    knobRepaint_ = QRect();
    const QRect knob = knobNow();
    // Of a knob drawn before, what this paint does not cover stays on screen.
    // A grab paints elsewhere.
    if (target.image)
        drawn_ = covers(region, drawn_) ? knob : drawn_ | knob;
    // The face goes back across the repaint (what is under the knob there is
    // not known, and does not need to be), then the knob's area over it.
    if (kept) {
        copyPixels(*target.image, target.at, face_, QPoint(), region);
        kept->putBack(*target.image, target.at, region & knob);
        return;
    }
    QDial::paintEvent(event);
    if (fusion_) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        keep(region, option, target);
    }
}

bool KnobDial::faceKnownAround(const QRect &area, const QRect &knob) const
{
    // Most of the time nothing of the face is unknown but what the status
    // bar hides, or it lies elsewhere.
    return !faceUnknown_.boundingRect().intersects(area) ||
           faceUnknown_.intersected(area).subtracted(knob).isEmpty();
}

// Keeps what the style has just painted over `region`, under the look it was
// drawn with: the face outside the knob, and the knob's area if all of it
// was painted.
void KnobDial::keep(const QRegion &region, const QStyleOptionSlider &option,
                    const PaintTarget &target)
{
    // Pixels of one ratio are never put back at another: at a ratio other
    // than 1 nothing is kept, and every repaint is drawn whole.
    if (devicePixelRatioF() != 1) {
        kept_.forgetLook();
        return;
    }
    if (!target.image)
        return;
    const QRect bounds = region.boundingRect();
    const QImage painted = paintedPixels(target, bounds);
    // What the style reads from the option beyond what every gauge's look
    // names, and the position. Hovering and activation are lookName()'s to
    // judge.
    const QByteArray look =
        lookName(this, styleGeneration_,
                 {option.state & ~(QStyle::State_MouseOver | QStyle::State_Active), option.minimum,
                  option.maximum, option.upsideDown, option.dialWrapping,
                  qRound64(option.notchTarget * 1000), option.tickInterval, option.pageStep,
                  option.singleStep, option.subControls, option.activeSubControls});
    if (kept_.setLook(look) || face_.size() != size() || face_.format() != painted.format()) {
        face_ = QImage(size(), painted.format());
        faceUnknown_ = rect();
    }
    const QRect knob = knobArea({option.rect, option.minimum, option.maximum, option.upsideDown,
                                 option.dialWrapping, option.sliderPosition});
    const QRegion face = region.subtracted(knob);
    const bool knobPainted = QRegion(knob).subtracted(region).isEmpty();
    const QImage knobPixels =
        knobPainted ? painted.copy(knob.translated(-bounds.topLeft())) : QImage();
    const KeptPart *kept = knobPainted ? kept_.find(option.sliderPosition) : nullptr;
    // What lies beneath the dial is in its pixels, and can change with no
    // event the dial hears of.
    if (!samePixels(face_, painted, bounds.topLeft(), face.subtracted(faceUnknown_)) ||
        (kept && !kept->sameAs(knobPixels))) {
        kept_.dropLook();
        faceUnknown_ = rect();
    }
    copyPixels(face_, QPoint(), painted, bounds.topLeft(), face);
    faceUnknown_ -= face;
    // Of the knob's area, the dial keeps only what differs from the face it
    // puts back first, about half of it.
    if (knobPainted)
        kept_.keep(option.sliderPosition, KeptPart(knobPixels, knob, face_, faceUnknown_));
}
