#include "painting/kept_pixels.h"

#include <QBackingStore>
#include <QCache>
#include <QEvent>
#include <QRegion>
#include <QStyle>
#include <QWidget>

#include <cstring>
#include <utility>

namespace {
struct Key
{
    quint32 gauge;
    quint32 look;
    int part;
    bool operator==(const Key &o) const
    {
        return gauge == o.gauge && look == o.look && part == o.part;
    }
};

uint qHash(const Key &key, uint seed = 0)
{
    return ::qHash(quint64(key.gauge) << 32 | key.look, seed) ^ uint(key.part);
}

// One store for every gauge of the program, on the GUI thread.
QCache<Key, QImage> &store()
{
    static QCache<Key, QImage> cache(KeptPixels::kBudgetBytes);
    return cache;
}

quint32 nextGauge = 0;
} // namespace

KeptPixels::KeptPixels() : gauge_(++nextGauge) {}

KeptPixels::~KeptPixels()
{
    for (const Key &key : store().keys())
        if (key.gauge == gauge_)
            store().remove(key);
}

bool KeptPixels::setLook(const QByteArray &look)
{
    auto known = looks_.constFind(look);
    if (known == looks_.cend())
        known = looks_.insert(look, quint32(looks_.size() + 1));
    look_ = *known;
    return std::exchange(named_, *known) != *known;
}

void KeptPixels::dropLook()
{
    for (const Key &key : store().keys())
        if (key.gauge == gauge_ && key.look == look_)
            store().remove(key);
}

const QImage *KeptPixels::find(int part) const
{
    return look_ ? store().object({gauge_, look_, part}) : nullptr;
}

void KeptPixels::keep(int part, const QImage &pixels)
{
    if (look_)
        store().insert({gauge_, look_, part}, new QImage(pixels), int(pixels.sizeInBytes()));
}

qint64 KeptPixels::bytesKept()
{
    return store().totalCost();
}

QByteArray lookName(const QWidget *gauge, int styleGeneration, std::initializer_list<qint64> more)
{
    const QStyle *style = gauge->style();
    // Hovering changes nothing the gauges draw, and they ask for no hover
    // events. The window's activation changes what they draw only through
    // the palette's colour group, as QWidget itself judges when it repaints
    // on activation: where the active and inactive colours are the same, an
    // active and an inactive window are one look, and share what they keep.
    const bool activationDrawn = !gauge->palette().isEqual(QPalette::Active, QPalette::Inactive);
    const qint64 state = (gauge->isEnabled() ? QStyle::State_Enabled : 0) |
                         (activationDrawn && gauge->isActiveWindow() ? QStyle::State_Active : 0) |
                         (gauge->hasFocus() ? QStyle::State_HasFocus : 0);
    const qint64 fields[] = {styleGeneration,
                             qint64(gauge->palette().cacheKey()),
                             qint64(qHash(gauge->font())),
                             state,
                             gauge->layoutDirection(),
                             gauge->width(),
                             gauge->height(),
                             qRound64(gauge->devicePixelRatioF() * 1000)};
    QByteArray look(style->metaObject()->className());
    look.append('/').append(style->objectName().toUtf8()).append('/');
    look.append(reinterpret_cast<const char *>(fields), sizeof fields);
    for (const qint64 field : more)
        look.append(reinterpret_cast<const char *>(&field), sizeof field);
    return look;
}

bool changesLook(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::LayoutDirectionChange:
    case QEvent::ScreenChangeInternal:
        return true;
    default:
        return false;
    }
}

PaintTarget windowPixels(const QWidget *gauge)
{
    QBackingStore *store = gauge->backingStore();
    auto *image = store ? dynamic_cast<QImage *>(store->paintDevice()) : nullptr;
    if (!image || image->devicePixelRatio() != 1)
        return {};
    return {image, -gauge->mapTo(gauge->window(), QPoint())};
}

PaintTarget paintTarget(const QWidget *gauge, const QPaintDevice *device, const QPoint &offset)
{
    // Within a paint event Qt redirects the widget to where its painting
    // goes, the widget's top left at -offset: the backing store's image when
    // it is for the screen.
    const PaintTarget window = windowPixels(gauge);
    return window.image && device == window.image && offset == window.at ? window : PaintTarget{};
}

QImage paintedPixels(const PaintTarget &target, const QRect &area)
{
    return target.image->copy(area.translated(-target.at));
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

void copyPixels(QImage &to, const QPoint &toAt, const QImage &from, const QPoint &fromAt,
                const QRegion &where)
{
    if (to.format() != from.format())
        return;
    const int bytes = to.depth() / 8;
    const QRect bounds = QRect(toAt, to.size()) & QRect(fromAt, from.size());
    const qsizetype toStride = to.bytesPerLine();
    const qsizetype fromStride = from.bytesPerLine();
    // One detach check for the whole copy, as a painter on `to` makes.
    uchar *const toBits = to.bits();
    const uchar *const fromBits = from.constBits();
    for (const QRect &rect : where) {
        const QRect r = rect & bounds;
        if (r.isEmpty())
            continue;
        uchar *line = toBits + (r.top() - toAt.y()) * toStride + (r.left() - toAt.x()) * bytes;
        const uchar *source =
            fromBits + (r.top() - fromAt.y()) * fromStride + (r.left() - fromAt.x()) * bytes;
        const size_t width = size_t(r.width()) * bytes;
        for (int y = r.top(); y <= r.bottom(); ++y, line += toStride, source += fromStride)
            std::memcpy(line, source, width);
    }
}
