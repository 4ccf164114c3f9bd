/*
 * Keeps pixels that gauges have painted and copies them back into an image later, so that a part
 * shown again need not be drawn again. windowPixels() and paintTarget() find the image and the
 * gauge's place in it, paintedPixels() copies an area out, a KeptPart trims that copy to one run
 * per row, and putBack() writes the runs in again. The parts sit in one cache shared by all
 * gauges, keyed by gauge, look and part number. setLook() has to name a look before keep() stores
 * or find() returns anything. Rectangles are in gauge coordinates throughout, and an image's `at`
 * is subtracted to reach its pixels.
 */
#include "painting/kept_pixels.h"

#include <QBackingStore>
#include <QCache>
#include <QEvent>
#include <QRegion>
#include <QStyle>
#include <QWidget>

#include <algorithm>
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

// Gauge and look fill the two halves of one 64-bit number, so neither overlaps the other. Two keys
// may still share a hash, and operator== then tells them apart.
uint qHash(const Key &key, uint seed = 0)
{
    return ::qHash(quint64(key.gauge) << 32 | key.look, seed) ^ uint(key.part);
}

// One store for every gauge of the program, on the GUI thread.
QCache<Key, KeptPart> &store()
{
    // Built on the first call. The cache owns its parts and deletes them when they are dropped,
    // removed or replaced.
    static QCache<Key, KeptPart> cache(KeptPixels::kBudgetBytes);
    return cache;
}

// The first pixel of a row of `width` where `a` and `b` differ, and one past
// the last; (0, 0) where they are the same.
template <typename Pixel>
std::pair<int, int> differingAs(const uchar *a, const uchar *b, int width)
{
    const auto *p = reinterpret_cast<const Pixel *>(a);
    const auto *q = reinterpret_cast<const Pixel *>(b);
    int left = 0;
    while (left < width && p[left] == q[left])
        ++left;
    // Stops at `left`, so a row without differences is not scanned a second time.
    int right = width;
    while (right > left && p[right - 1] == q[right - 1])
        --right;
    return left == width ? std::pair(0, 0) : std::pair(left, right);
}

// The same for pixels of `pixelBytes` bytes.
std::pair<int, int> differing(const uchar *a, const uchar *b, int width, int pixelBytes)
{
    switch (pixelBytes) {
    case 4:
        return differingAs<quint32>(a, b, width);
    case 2:
        return differingAs<quint16>(a, b, width);
    default: {
        // Compared byte by byte, then widened to whole pixels: the start rounds down and the end
        // rounds up. With 3-byte pixels, differing bytes 4 to 7 give left 4 and right 8, so pixels
        // 1 and 2, returned as (1, 3).
        const auto [left, right] = differingAs<uchar>(a, b, width * pixelBytes);
        return {left / pixelBytes, (right + pixelBytes - 1) / pixelBytes};
    }
    }
}

quint32 nextGauge = 0;
} // namespace

// The null image passed as `beneath` has no valid format, so the other constructor compares
// nothing and keeps each row whole.
KeptPart::KeptPart(const QImage &pixels, const QRect &area)
    : KeptPart(pixels, area, QImage(), QRegion())
{}

KeptPart::KeptPart(const QImage &pixels, const QRect &area, const QImage &beneath,
                   const QRegion &unknown)
    : area_(area), format_(pixels.format()), pixelBytes_(pixels.depth() / 8)
{
    // Rows can be compared only in the same pixel format; in any other, the full width of each row
    // is kept.
    const bool compared = beneath.format() == format_;
    const QRegion unknownHere = compared ? unknown.intersected(area) : QRegion();
    const size_t rowBytes = size_t(area.width()) * pixelBytes_;
    runs_.reserve(area.height());
    pixels_.reserve(int(rowBytes) * area.height());
    for (int y = 0; y < area.height(); ++y) {
        const uchar *line = pixels.constScanLine(y);
        int left = 0;
        int right = area.width();
        if (compared) {
            const int gaugeY = area.top() + y;
            // `beneath` shows the whole gauge, so it is read at gauge coordinates, while `line`
            // starts at the area's own left edge.
            const auto [from, to] =
                differing(line, beneath.constScanLine(gaugeY) + area.left() * pixelBytes_,
                          area.width(), pixelBytes_);
            left = from;
            right = to;
            // Pixels over what is not known are kept too.
            for (const QRect &u : unknownHere) {
                if (u.top() > gaugeY || gaugeY > u.bottom())
                    continue;
                const int unknownLeft = u.left() - area.left();
                const int unknownRight = u.right() + 1 - area.left();
                // An empty run is (0, 0), and taking the minimum with it would stretch the run to
                // column 0. For an area starting at 10 and an unknown rectangle over 12 to 15, an
                // empty row becomes columns 2 up to 6, not 0 up to 6.
                left = left == right ? unknownLeft : qMin(left, unknownLeft);
                right = qMax(right, unknownRight);
            }
        }
        // A row equal to what lies beneath still gets an entry, of width 0: runs_ is indexed by
        // row, and later rows' pixels are found by adding up the widths before them.
        runs_.append({qint16(left), qint16(right - left)});
        pixels_.append(reinterpret_cast<const char *>(line) + left * pixelBytes_,
                       (right - left) * pixelBytes_);
    }
    // bytes() counts the size used, not the capacity, so the room reserved for full rows is given
    // back to keep the cache's cost close to the memory held.
    pixels_.squeeze();
}

// Pixels outside the runs are not compared, so a true result says nothing about what lies beneath
// the part.
bool KeptPart::sameAs(const QImage &pixels) const
{
    if (pixels.format() != format_ || pixels.size() != area_.size())
        return false;
    const char *run = pixels_.constData();
    for (int y = 0; y < runs_.size(); ++y) {
        const size_t bytes = size_t(runs_[y].width) * pixelBytes_;
        if (std::memcmp(run, pixels.constScanLine(y) + runs_[y].left * pixelBytes_, bytes) != 0)
            return false;
        run += bytes;
    }
    return true;
}

void KeptPart::putBack(QImage &to, const QPoint &toAt, const QRegion &where) const
{
    if (to.format() != format_)
        return;
    // The image's rectangle in gauge coordinates, cut to the part: nothing outside either is read
    // or written.
    const QRect bounds = QRect(toAt, to.size()) & area_;
    const qsizetype stride = to.bytesPerLine();
    // One detach check for the whole copy, as a painter on `to` makes.
    uchar *const bits = to.bits();
    for (const QRect &rect : where) {
        const QRect r = rect & bounds;
        if (r.isEmpty())
            continue;
        // Each row's run from its start, to the rectangle's first row.
        const char *run = pixels_.constData();
        // Runs differ in width, so the start of a row can only be found by summing the rows above
        // it. Widths 3, 0 and 5 at 4 bytes a pixel put the fourth row's run at byte 32.
        const Run *row = runs_.constData();
        for (; row != runs_.constData() + (r.top() - area_.top()); ++row)
            run += row->width * pixelBytes_;
        // Points at the area's left edge, which may lie outside the image when the part is
        // clipped; the columns added below bring each copy back inside.
        uchar *line =
            bits + (r.top() - toAt.y()) * stride + (area_.left() - toAt.x()) * pixelBytes_;
        // Mostly the rectangle spans the part's rows whole.
        const bool wholeRows = r.left() == area_.left() && r.right() == area_.right();
        for (int y = r.top(); y <= r.bottom(); ++y, ++row, line += stride) {
            const int width = row->width * pixelBytes_;
            if (wholeRows) {
                std::memcpy(line + row->left * pixelBytes_, run, size_t(width));
            } else {
                // Columns from the area's left edge, where the rectangle and the run overlap. With
                // the area at 10, a rectangle over 14 to 17 and a run of 4 from column 2, columns
                // 4 and 5 are copied, starting 2 pixels into the run.
                const int left = qMax(r.left() - area_.left(), int(row->left));
                const int right = qMin(r.right() + 1 - area_.left(), row->left + row->width);
                if (left < right)
                    std::memcpy(line + left * pixelBytes_, run + (left - row->left) * pixelBytes_,
                                size_t(right - left) * pixelBytes_);
            }
            // Moves on by the full run even where only some of it, or none, was copied.
            run += width;
        }
    }
}

KeptPixels::KeptPixels() : gauge_(++nextGauge) {}

KeptPixels::~KeptPixels()
{
    // keys() returns a list of its own, so removing entries while walking it is allowed.
    for (const Key &key : store().keys())
        if (key.gauge == gauge_)
            store().remove(key);
}

bool KeptPixels::setLook(const QByteArray &look)
{
    auto known = looks_.constFind(look);
    // The size is read before the insertion, so the first look gets 1 and 0 stays free to mean
    // that no look is known.
    if (known == looks_.cend())
        known = looks_.insert(look, quint32(looks_.size() + 1));
    look_ = *known;
    // named_ outlives forgetLook(), so naming the same look again after forgetting it returns
    // false, and what was kept under it is found again.
    return std::exchange(named_, *known) != *known;
}

void KeptPixels::dropLook()
{
    // While the look is forgotten look_ is 0, under which keep() stores nothing, so nothing is
    // removed.
    for (const Key &key : store().keys())
        if (key.gauge == gauge_ && key.look == look_)
            store().remove(key);
}

const KeptPart *KeptPixels::find(int part) const
{
    // Looking a part up also marks it as recently used, which puts off its being dropped.
    return look_ ? store().object({gauge_, look_, part}) : nullptr;
}

void KeptPixels::keep(int part, KeptPart pixels)
{
    if (look_) {
        // Measured before the move below empties `pixels`. The insertion replaces an earlier part
        // under the same key and may drop others, which is why pointers from find() do not outlast
        // it.
        const int bytes = int(pixels.bytes());
        store().insert({gauge_, look_, part}, new KeptPart(std::move(pixels)), bytes);
    }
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
    // All fields have one type, so the array has no padding bytes that could make equal looks
    // differ. The ratio is held in thousandths: 1.25 becomes 1250.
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
    // Resizing and focus changes are not listed here; lookName() reads the size and the focus
    // itself each time it is called.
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
    // A gauge whose top left is at (100, 50) in its window gets `at` (-100, -50), so its pixel (3,
    // 4) is the image's (103, 54).
    return {image, -gauge->mapTo(gauge->window(), QPoint())};
}

PaintTarget paintTarget(const QWidget *gauge, const QPaintDevice *device, const QPoint &offset)
{
    // Within a paint event Qt redirects the widget to where its painting
    // goes, the widget's top left at -offset: the backing store's image when
    // it is for the screen.
    const PaintTarget window = windowPixels(gauge);
    // Both must match: another device means the paint goes elsewhere, and another offset means the
    // gauge's pixels would be looked for in the wrong place.
    return window.image && device == window.image && offset == window.at ? window : PaintTarget{};
}

QImage paintedPixels(const PaintTarget &target, const QRect &area)
{
    // The target must have an image; callers check that before asking. The copy is independent of
    // the window, so later paints do not change it.
    return target.image->copy(area.translated(-target.at));
}

bool covers(const QRegion &region, const QRect &rect)
{
    // Mostly a repaint is one rectangle.
    return region.rectCount() == 1 ? region.boundingRect().contains(rect)
                                   : QRegion(rect).subtracted(region).isEmpty();
}

// Nothing is clipped here, unlike in copyPixels(): `where` has to lie within both images.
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
    // The area both images hold. With `to` covering columns 0 to 99 and `from` 60 to 119, only 60
    // to 99 can be copied, whatever `where` asks for.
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
