#pragma once

#include <QImage>

class QPainter;
class QRegion;
class QWidget;

// A gauge's pixels kept from its earlier paints, to be put back as they were
// instead of being drawn again. They are taken from what the toolkit itself
// painted, so they are those pixels exactly, whatever the style, the colours
// or the screen's pixel format.

// What `widget` has just painted over `area` (in its own coordinates), as its
// window's backing store holds it; called from its paintEvent(). Null where
// that paint went elsewhere (QWidget::grab() and render() paint a widget
// into an image of their own) or the window is not painted into an image at
// a scale of 1: there is then nothing to keep.
QImage paintedPixels(QWidget *widget, const QRect &area);

// True if `kept` (an image of the whole widget) and `painted` (an image of
// the widget's area from `paintedAt`) hold the same pixels over `where`.
bool samePixels(const QImage &kept, const QImage &painted, const QPoint &paintedAt,
                const QRegion &where);

// Copies `painted` (an image of the widget's area from `paintedAt`) over
// `where` into `kept`, an image of the whole widget.
void keepPixels(QImage &kept, const QImage &painted, const QPoint &paintedAt, const QRegion &where);

// Puts `kept`, an image of the widget's area from `at`, back over `where`,
// pixel for pixel: the kept pixels already hold what lies beneath the widget.
void putBack(QPainter &painter, const QPoint &at, const QImage &kept, const QRegion &where);
