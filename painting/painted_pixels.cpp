#include "painting/painted_pixels.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstring>

QImage paintedPixels(QWidget *widget, const QRect &area)
{
    QBackingStore *store = widget->backingStore();
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    if (!image || image->devicePixelRatio() != 1)
        return {};
    // Within a paint event a painter on the widget paints where the event's
    // painting goes: the backing store's image when it is for the screen.
    if (QPainter(widget).paintEngine()->paintDevice() != image)
        return {};
    return image->copy(area.translated(widget->mapTo(widget->window(), QPoint())));
}

bool samePixels(const QImage &kept, const QImage &painted, const QPoint &paintedAt,
                const QRegion &where)
{
    if (kept.format() != painted.format())
        return false;
    const int bytes = kept.depth() / 8;
    for (const QRect &r : where) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar *a = kept.constScanLine(y) + r.left() * bytes;
            const uchar *b =
                painted.constScanLine(y - paintedAt.y()) + (r.left() - paintedAt.x()) * bytes;
            if (std::memcmp(a, b, size_t(r.width()) * bytes) != 0)
                return false;
        }
    }
    return true;
}

void keepPixels(QImage &kept, const QImage &painted, const QPoint &paintedAt, const QRegion &where)
{
    QPainter painter(&kept);
    putBack(painter, paintedAt, painted, where);
}

void putBack(QPainter &painter, const QPoint &at, const QImage &kept, const QRegion &where)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Rectangle by rectangle, each straight from its source lines.
    for (const QRect &r : where)
        painter.drawImage(r.topLeft(), kept, r.translated(-at));
}
