#include "ui/cached_dial_style.h"

#include <QPainter>
#include <QRadialGradient>
#include <QStyleOptionSlider>
#include <QtMath>

#include <cmath>

namespace {
// The knob is kept for each eighth of a pixel of offset: at most 1/16 px off
// where it would be drawn exactly, well under what an antialiased edge shows.
constexpr int kSubpixelSteps = 8;

// Where the base style puts the parts of a dial: the knob's centre and the
// line behind it lie on a radius through the slider position.
struct DialGeometry
{
    explicit DialGeometry(const QStyleOptionSlider &dial) : dial(dial)
    {
        const int side = qMin(dial.rect.width(), dial.rect.height()) / 2;
        radius = side - side / 50.0;
        penSize = radius / 20.0;
        knobRadius = radius / 7.0;
        int bigLine = qMax(side / 6, 4);
        if (bigLine > side / 2)
            bigLine = side / 2;
        track = side - bigLine - 3;
    }

    // A point on the radius through the slider position, at this fraction of
    // the track, in the dial's own coordinates.
    QPointF onRadius(qreal fraction) const
    {
        const int span = dial.maximum - dial.minimum;
        const int position =
            (dial.upsideDown ? dial.sliderPosition : dial.maximum - dial.sliderPosition) -
            dial.minimum;
        qreal angle = M_PI / 2;
        if (span != 0 && dial.dialWrapping)
            angle = M_PI * 3 / 2 - position * 2 * M_PI / span;
        else if (span != 0)
            angle = (M_PI * 8 - position * 10 * M_PI / span) / 6;
        const qreal back = fraction * track;
        return {dial.rect.width() / 2.0 + back * qCos(angle),
                dial.rect.height() / 2.0 - back * qSin(angle)};
    }

    QPointF knobCentre() const { return onRadius(0.70); }
    bool hasLine() const { return penSize > 3.0; }
    QLineF line() const { return {onRadius(0.90), onRadius(0.96)}; }

    // Every pixel the knob and its line can touch, antialiasing included.
    QRect movingParts() const
    {
        const qreal reach = knobRadius + 3;
        QRectF parts(knobCentre() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
        if (hasLine())
            parts |= QRectF(line().p1(), line().p2())
                         .normalized()
                         .adjusted(-penSize, -penSize, penSize, penSize);
        return parts.toAlignedRect().adjusted(-1, -1, 1, 1);
    }

    const QStyleOptionSlider &dial;
    qreal radius;
    qreal penSize;
    qreal knobRadius;
    int track;
};

QStyleOptionSlider atPosition(const QStyleOptionSlider &dial, int position)
{
    QStyleOptionSlider moved = dial;
    moved.sliderPosition = position;
    moved.sliderValue = position;
    return moved;
}

QColor knobColour(const QStyleOptionSlider &dial)
{
    QColor colour = dial.palette.button().color();
    colour.setHsv(colour.hue(), qMin(140, colour.saturation()), qMax(180, colour.value()));
    colour = colour.lighter(104);
    colour.setAlphaF(0.8);
    return colour;
}
} // namespace

CachedDialStyle::CachedDialStyle(QStyle *base) : QProxyStyle(base) {}

void CachedDialStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    const auto *dial = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const QImage *background =
        control == CC_Dial && dial && canDraw(*dial, *painter) ? face(*dial) : nullptr;
    if (!background) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const DialGeometry geometry(*dial);
    painter->drawImage(0, 0, *background);
    if (geometry.hasLine()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0, 0, 0, 25), geometry.penSize));
        painter->drawLine(geometry.line());
        painter->restore();
    }
    const QPointF centre = geometry.knobCentre();
    const QPointF whole(std::floor(centre.x()), std::floor(centre.y()));
    const QPointF step = (centre - whole) * kSubpixelSteps;
    const QPointF offset(std::round(step.x()) / kSubpixelSteps,
                         std::round(step.y()) / kSubpixelSteps);
    const QImage &sprite = knob(*dial, geometry.knobRadius, offset);
    painter->drawImage(whole - QPointF(sprite.width() / 2, sprite.height() / 2), sprite);
}

bool CachedDialStyle::canDraw(const QStyleOptionSlider &dial, const QPainter &painter) const
{
    // Fusion itself, not a style derived from it that may draw dials its own way.
    if (qstrcmp(baseStyle()->metaObject()->className(), "QFusionStyle") != 0)
        return false;
    if (dial.rect.topLeft() != QPoint(0, 0) || dial.rect.isEmpty())
        return false;
    return painter.deviceTransform().type() <= QTransform::TxTranslate &&
           painter.device()->devicePixelRatioF() == 1.0;
}

const QImage *CachedDialStyle::face(const QStyleOptionSlider &dial) const
{
    const QPalette &palette = dial.palette;
    const Key key{dial.rect.width(),
                  dial.rect.height(),
                  int(dial.state & (State_Enabled | State_HasFocus)),
                  int(palette.button().color().rgba()),
                  int(palette.dark().color().rgba()),
                  int(palette.highlight().color().rgba()),
                  int(dial.subControls & SC_DialTickmarks),
                  dial.tickInterval,
                  dial.pageStep,
                  dial.minimum,
                  dial.maximum,
                  dial.dialWrapping};
    auto found = faces_.constFind(key);
    if (found != faces_.constEnd())
        return found->isNull() ? nullptr : &*found;
    // The first paint in a look is the base style's own, so that building the
    // face does not hold up the window's first frame.
    if (!paintedOnce_.contains(key)) {
        paintedOnce_.insert(key);
        return nullptr;
    }

    // The base style draws the dial at the minimum; the knob and line it drew
    // there are then painted over with the same pixels of a drawing made
    // half-way round, where the face shows through. A dial so small that the
    // two overlap gets a null face: the base style draws it.
    const QStyleOptionSlider low = atPosition(dial, dial.minimum);
    const QStyleOptionSlider half =
        atPosition(dial, dial.minimum + (dial.maximum - dial.minimum) / 2);
    const QRect hole = DialGeometry(low).movingParts();
    if (hole.intersects(DialGeometry(half).movingParts())) {
        faces_.insert(key, QImage());
        return nullptr;
    }

    const auto draw = [&](const QStyleOptionSlider &at) {
        QImage image(dial.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        baseStyle()->drawComplexControl(CC_Dial, &at, &painter, nullptr);
        return image;
    };
    QImage image = draw(low);
    const QImage uncovered = draw(half);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(hole, uncovered, hole);
    painter.end();
    return &*faces_.insert(key, image);
}

const QImage &CachedDialStyle::knob(const QStyleOptionSlider &dial, qreal radius,
                                    QPointF offset) const
{
    const QColor colour = knobColour(dial);
    const Key key{qMin(dial.rect.width(), dial.rect.height()), int(colour.rgba()),
                  int(offset.x() * kSubpixelSteps), int(offset.y() * kSubpixelSteps)};
    auto found = knobs_.constFind(key);
    if (found != knobs_.constEnd())
        return *found;

    // Drawn as the base style draws it, centred on the sprite's middle pixel
    // corner plus the offset; drawImage() puts that corner on a whole pixel.
    const int half = int(std::ceil(radius)) + 3;
    QImage sprite(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    const qreal ds = radius;
    const QPointF centre = QPointF(half, half) + offset;
    const QRectF knobRect(centre - QPointF(ds, ds), QSizeF(2 * ds, 2 * ds));
    QRadialGradient shading(knobRect.center().x() + knobRect.width() / 2,
                            knobRect.center().y() + knobRect.width(), knobRect.width() * 2,
                            knobRect.center().x(), knobRect.center().y());
    shading.setColorAt(1, colour.darker(140));
    shading.setColorAt(0.4, colour.darker(120));
    shading.setColorAt(0, colour.darker(110));

    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(shading);
    painter.setPen(QColor(255, 255, 255, 150));
    painter.drawEllipse(knobRect.adjusted(-1, -1, 1, 1));
    painter.setPen(QColor(0, 0, 0, 80));
    painter.drawEllipse(knobRect);
    painter.end();
    return *knobs_.insert(key, sprite);
}
