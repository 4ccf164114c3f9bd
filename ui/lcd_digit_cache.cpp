#include "ui/lcd_digit_cache.h"

#include <QApplication>
#include <QEvent>
#include <QLCDNumber>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {
// QLCDNumber's own cell layout (QLCDNumberPrivate::drawString): whole
// pixels, from the widget's size, digit count and decimal point style.
struct Layout
{
    int segLen;
    int xAdvance;
    int xOffset;
    int yOffset;
};

Layout layoutOf(QSize size, int digitCount, bool smallPoint)
{
    const int digitSpace = smallPoint ? 2 : 1;
    const int xSegLen = size.width() * 5 / (digitCount * (5 + digitSpace) + digitSpace);
    const int ySegLen = size.height() * 5 / 12;
    const int segLen = qMin(xSegLen, ySegLen);
    const int xAdvance = segLen * (5 + digitSpace) / 5;
    return {segLen, xAdvance, (size.width() - digitCount * xAdvance + segLen / 5) / 2,
            (size.height() - segLen * 2) / 2};
}

bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}
} // namespace

bool LcdDigitCache::Look::operator==(const Look &other) const
{
    return size == other.size && digitCount == other.digitCount && smallPoint == other.smallPoint &&
           segmentStyle == other.segmentStyle && frameStyle == other.frameStyle &&
           lineWidth == other.lineWidth && midLineWidth == other.midLineWidth &&
           light == other.light && dark == other.dark && foreground == other.foreground;
}

LcdDigitCache::LcdDigitCache(QLCDNumber *readout)
    : QObject(readout), readout_(readout), lastDigitCount_(readout->digitCount())
{
    connect(readout, &QLCDNumber::overflow, this, [this] {
        pinned_ = true;
        pinnedValue_ = readout_->value();
    });
    readout->installEventFilter(this);
}

bool LcdDigitCache::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == readout_) {
        if (event->type() == QEvent::Paint)
            return paint();
        // What a style draws is not in the look: cut the glyphs again under it.
        if (event->type() == QEvent::StyleChange)
            look_ = Look();
    }
    return false;
}

LcdDigitCache::Look LcdDigitCache::currentLook() const
{
    // The colours drawSegment() takes, from the current colour group.
    const QPalette &palette = readout_->palette();
    return {readout_->size(),
            readout_->digitCount(),
            readout_->smallDecimalPoint(),
            readout_->segmentStyle(),
            readout_->frameStyle(),
            readout_->lineWidth(),
            readout_->midLineWidth(),
            palette.light().color(),
            palette.dark().color(),
            palette.color(readout_->foregroundRole())};
}

bool LcdDigitCache::shownDigits(QByteArray *cells)
{
    const double value = readout_->value();
    const int count = readout_->digitCount();
    if (count != lastDigitCount_) {
        lastDigitCount_ = count;
        pinned_ = true;
        pinnedValue_ = value;
    }
    if (pinned_) {
        if (value == pinnedValue_)
            return false;
        pinned_ = false;
    }
    // -0.0 from display(double) shows as "-0".
    if (readout_->mode() != QLCDNumber::Dec || !(value >= 0) || std::signbit(value) ||
        value > std::numeric_limits<int>::max() || value != std::floor(value))
        return false;

    cells->fill(' ', count);
    int n = int(value);
    int cell = count;
    do {
        if (cell == 0)
            return false; // more digits than cells: QLCDNumber kept its old text
        (*cells)[--cell] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return true;
}

void LcdDigitCache::followLook()
{
    const Look look = currentLook();
    if (!(look == look_)) {
        look_ = look;
        usable_ = true;
        glyphs_.fill(QImage());
        paintedOnce_ = false;
    }
}

QRect LcdDigitCache::glyphBox(int cell) const
{
    // One pixel around the segments for antialiasing; the shadow's half-pixel
    // shift stays inside.
    const Layout l = layoutOf(look_.size, look_.digitCount, look_.smallPoint);
    return QRect(l.xOffset + l.xAdvance * cell - 1, l.yOffset - 1, l.segLen + 2, l.segLen * 2 + 3);
}

bool LcdDigitCache::paint()
{
    // Glyphs are cut one pixel to a point; a scaled screen keeps QLCDNumber's
    // own drawing.
    QByteArray cells;
    if (readout_->devicePixelRatioF() != 1.0 || !shownDigits(&cells))
        return false;
    followLook();
    if (usable_ && glyphs_[0].isNull()) {
        // The first paint in a look is QLCDNumber's own, so that cutting the
        // glyphs does not hold up the window's first frame.
        if (!paintedOnce_) {
            paintedOnce_ = true;
            return false;
        }
        cutGlyphs();
    }
    if (!usable_)
        return false;
    QPainter painter(readout_);
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i] != ' ')
            painter.drawImage(glyphBox(i).topLeft(), glyphs_[cells[i] - '0']);
    return true;
}

void LcdDigitCache::cutGlyphs()
{
    // Cells drawn into each other's boxes would carry a neighbour's pixels.
    // Style sheets of the readout's parents or of the application style it
    // too, and the twin has none of them.
    bool styledFromOutside = !qApp->styleSheet().isEmpty();
    for (QWidget *w = readout_->parentWidget(); w; w = w->parentWidget())
        styledFromOutside |= !w->styleSheet().isEmpty();
    if (styledFromOutside || (look_.digitCount > 1 && glyphBox(0).intersects(glyphBox(1)))) {
        usable_ = false;
        return;
    }

    // A twin that is never shown draws the digits, so that the readout gets
    // no paints but its frames. It takes the readout's settings, colours and
    // style sheet: all that decides how QLCDNumber draws.
    QLCDNumber twin;
    twin.resize(look_.size);
    twin.setDigitCount(look_.digitCount);
    twin.setSmallDecimalPoint(look_.smallPoint);
    twin.setSegmentStyle(QLCDNumber::SegmentStyle(look_.segmentStyle));
    twin.setFrameStyle(look_.frameStyle);
    twin.setLineWidth(look_.lineWidth);
    twin.setMidLineWidth(look_.midLineWidth);
    QPalette palette = readout_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Light, look_.light);
        palette.setColor(group, QPalette::Dark, look_.dark);
        palette.setColor(group, readout_->foregroundRole(), look_.foreground);
    }
    twin.setPalette(palette);
    twin.setStyleSheet(readout_->styleSheet());

    const int count = look_.digitCount;
    for (int first = 0; first < 10 && usable_; first += count) {
        QString digits;
        for (int d = first; d < qMin(first + count, 10); ++d)
            digits += QChar('0' + d);
        twin.display(digits);
        QImage shot(look_.size, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::transparent);
        twin.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());

        // display() right-aligns the text in the cells.
        const int firstCell = count - digits.size();
        QPainter eraser(&shot);
        eraser.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < digits.size(); ++i) {
            const QRect box = glyphBox(firstCell + i);
            glyphs_[first + i] = shot.copy(box);
            eraser.fillRect(box, Qt::transparent);
        }
        eraser.end();
        // Whatever the paint drew outside the digits (a frame, a background)
        // the glyphs cannot reproduce.
        usable_ = isTransparent(shot);
    }
    if (!usable_)
        glyphs_.fill(QImage());
}
