#pragma once

#include <QHash>
#include <QImage>
#include <QProxyStyle>
#include <QSet>
#include <QVector>

class QStyleOptionSlider;

// Draws dials as Qt's Fusion style does, for a fraction of the cost. Fusion
// draws a dial as a face that never moves (notches and a shaded disc) and a
// knob that travels round it, a radially shaded, antialiased ellipse that
// costs more to draw than the rest of the dashboard together. Here the base
// style draws each face once, and it is kept; the knob is kept as a small
// image for each eighth of a pixel it can be offset by. A frame then costs
// two image blits and one short line.
//
// Anything this cannot reproduce (any other base style, a scaled or high-DPI
// painter, a dial too small to tell its knob from its face) is left to the
// base style. Other styles' faces are no still background: the Windows
// style, for one, draws its pointer on the face.
class CachedDialStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of the base, as QProxyStyle does. Given none,
    // QProxyStyle picks one by the platform, not the application's style.
    explicit CachedDialStyle(QStyle *base);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    using Key = QVector<int>;

    bool canDraw(const QStyleOptionSlider &dial, const QPainter &painter) const;
    // Null when the base style is to draw the dial.
    const QImage *face(const QStyleOptionSlider &dial) const;
    const QImage &knob(const QStyleOptionSlider &dial, qreal radius, QPointF offset) const;

    mutable QHash<Key, QImage> faces_;
    mutable QSet<Key> paintedOnce_;
    mutable QHash<Key, QImage> knobs_;
};
