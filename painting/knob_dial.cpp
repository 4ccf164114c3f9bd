#include "painting/knob_dial.h"

#include "painting/frame_limiter.h"
#include "painting/painted_pixels.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QtMath>

#include <tuple>
#include <utility>

namespace {
// The most knob positions a dial keeps, some 5 kB each: every position of
// the dashboard's dials (1,000 at most), and a bound on a dial with many
// more, whose other positions are drawn each time.
constexpr int kKeptKnobs = 1024;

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

namespace {

// True if the style draws the dials `a` and `b` describe alike, but for
// their positions.
bool sameLook(const QStyleOptionSlider &a, const QStyleOptionSlider &b)
{
    const auto look = [](const QStyleOptionSlider &o) {
        // Hovering repaints nothing: QDial does not ask for hover events.
        const int state = o.state & ~QStyle::State_MouseOver;
        return std::make_tuple(o.rect, state, o.direction, o.palette.cacheKey(),
                               o.palette.currentColorGroup(), o.minimum, o.maximum, o.upsideDown,
                               o.dialWrapping, o.notchTarget, o.tickInterval, o.pageStep,
                               o.singleStep, int(o.subControls), int(o.activeSubControls));
    };
    return look(a) == look(b);
}
} // namespace

KnobDial::KnobDial(QWidget *parent) : QDial(parent), knobPosition_(sliderPosition()) {}

bool KnobDial::fusion()
{
    // Kept pixels belong to the style that drew them.
    if (style() != styleChecked_ || QApplication::style() != appStyleChecked_) {
        styleChecked_ = style();
        appStyleChecked_ = QApplication::style();
        fusion_ = drawnByFusion(this);
        dropKept();
    }
    return fusion_;
}

void KnobDial::sliderChange(SliderChange change)
{
    const int shown = knobPosition_;
    knobPosition_ = sliderPosition();
    // With tracking off, a drag moves the knob without a change; Qt repaints
    // the whole dial for each step and so must we for the value.
    if (change != SliderValueChange || !hasTracking() || !fusion()) {
        QDial::sliderChange(change);
        return;
    }
    // The style option's own fields for the knob's path, as
    // QDial::initStyleOption() fills them: building the whole option for
    // every value would cost more than the rest of this.
    KnobPath path{rect(), minimum(), maximum(), !invertedAppearance(), wrapping(), shown};
    const QRect before = knobAt(path);
    path.position = knobPosition_;
    const QRect area = before | knobAt(path);
    knobRepaint_ |= area;
    repaintWithNextFrame(this, area);
}

QRect KnobDial::lookNow(QStyleOptionSlider *option)
{
    initStyleOption(option);
    if (!sameLook(*option, keptLook_)) {
        dropKept();
        keptLook_ = *option;
    }
    return knobAt({option->rect, option->minimum, option->maximum, option->upsideDown,
                   option->dialWrapping, option->sliderPosition});
}

const QImage *KnobDial::keptFor(const QRect &bounds, int position, const QRect &knob) const
{
    const auto kept = knobs_.constFind(position);
    if (kept == knobs_.cend() || bounds == rect() || !knobRepaint_.contains(bounds) ||
        !faceKnownAround(bounds, knob))
        return nullptr;
    return &*kept;
}

bool KnobDial::paintsWholly(const QRect &area)
{
    if (!fusion())
        return false;
    QStyleOptionSlider option;
    const QRect knob = lookNow(&option);
    return keptFor(area, option.sliderPosition, knob) != nullptr;
}

void KnobDial::paintEvent(QPaintEvent *event)
{
    if (!fusion()) {
        knobRepaint_ = QRect();
        QDial::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    const QRect knob = lookNow(&option);
    const QRegion &region = event->region();
    const QRect bounds = region.boundingRect();
    const QImage *kept = keptFor(bounds, option.sliderPosition, knob);
    knobRepaint_ = QRect();
    // The face goes back across the repaint (what is under the knob there is
    // not known, and does not need to be), then the knob's area over it.
    if (kept) {
        QPainter painter(this);
        putBack(painter, QPoint(), face_, bounds);
        putBack(painter, knob.topLeft(), *kept, bounds & knob);
        return;
    }
    QDial::paintEvent(event);
    keep(region, option, knob);
}

bool KnobDial::faceKnownAround(const QRect &area, const QRect &knob) const
{
    // Most of the time nothing of the face is unknown but what the status
    // bar hides, or it lies elsewhere.
    return !faceUnknown_.boundingRect().intersects(area) ||
           faceUnknown_.intersected(area).subtracted(knob).isEmpty();
}

QRect KnobDial::knobAt(const KnobPath &path)
{
    if (!(path == lastKnobPath_)) {
        lastKnobPath_ = path;
        lastKnob_ = knobArea(path);
    }
    return lastKnob_;
}

bool KnobDial::KnobPath::operator==(const KnobPath &o) const
{
    return std::tie(rect, minimum, maximum, upsideDown, wrapping, position) ==
           std::tie(o.rect, o.minimum, o.maximum, o.upsideDown, o.wrapping, o.position);
}

// Keeps what the style has just painted over `region`: the face outside the
// knob, and the knob's area if all of it was painted.
void KnobDial::keep(const QRegion &region, const QStyleOptionSlider &option, const QRect &knob)
{
    const QRect bounds = region.boundingRect();
    const QImage painted = paintedPixels(this, bounds);
    if (painted.isNull())
        return;
    if (face_.size() != size() || face_.format() != painted.format()) {
        dropKept();
        face_ = QImage(size(), painted.format());
    }
    const QRegion face = region.subtracted(knob);
    const auto kept = knobs_.constFind(option.sliderPosition);
    const bool knobPainted = QRegion(knob).subtracted(region).isEmpty();
    const QImage knobPixels =
        knobPainted ? painted.copy(knob.translated(-bounds.topLeft())) : QImage();
    if (!samePixels(face_, painted, bounds.topLeft(), face.subtracted(faceUnknown_)) ||
        (knobPainted && kept != knobs_.cend() && *kept != knobPixels))
        dropKept();
    keepPixels(face_, painted, bounds.topLeft(), face);
    faceUnknown_ -= face;
    if (knobPainted && (knobs_.size() < kKeptKnobs || knobs_.contains(option.sliderPosition)))
        knobs_.insert(option.sliderPosition, knobPixels);
}

qint64 KnobDial::keptBytes() const
{
    qint64 bytes = face_.sizeInBytes();
    for (const QImage &knob : knobs_)
        bytes += knob.sizeInBytes();
    return bytes;
}

void KnobDial::dropKept()
{
    faceUnknown_ = rect();
    knobs_.clear();
}
