#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>

#include <array>

class QLCDNumber;

// Paints a QLCDNumber from images of its digits. QLCDNumber strokes every
// segment of every digit with antialiased lines on each paint, the costliest
// thing the dashboard draws. It places digit cells at whole pixels, so a
// digit looks the same in any cell: the images are cut from an off-screen
// twin's rendering of all ten digits (a QLCDNumber with the readout's
// settings, colours and style sheet) and drawn where QLCDNumber would stroke
// them.
//
// Installed as the readout's event filter and parented to it. It takes over
// a paint only when it knows what the readout shows: a non-negative whole
// number in decimal that fits, as display(int) leaves it. Anything else
// (overflow, fractions, other bases, a frame or background drawn in the
// paint) is left to QLCDNumber. What it shows is read from value(), so three
// things stay invisible to it: text given to
// display(const QString &), a decimal point QLCDNumber keeps from a
// fractional value when the next value leaves the same digits, and digits
// cut off by a smaller digit count and brought back before the next paint.
// Readouts fed or changed those ways must not use it.
class LcdDigitCache : public QObject
{
    Q_OBJECT

public:
    explicit LcdDigitCache(QLCDNumber *readout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Everything besides the digits that decides the pixels of a paint.
    struct Look
    {
        QSize size;
        int digitCount = 0;
        bool smallPoint = false;
        int segmentStyle = 0;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        QColor light;
        QColor dark;
        QColor foreground;

        bool operator==(const Look &other) const;
    };

    Look currentLook() const;
    // The readout's cells, right-aligned, '0'..'9' or ' '; false when the
    // readout may show anything but value() as display(int) writes it.
    bool shownDigits(QByteArray *cells);
    // Drops the glyphs when the look has changed since they were cut.
    void followLook();
    QRect glyphBox(int cell) const;
    bool paint();
    void cutGlyphs();

    QLCDNumber *const readout_;
    Look look_;
    // Cleared when the glyphs cannot reproduce the readout's paint: something
    // drawn outside the digits, cells that overlap, outside style sheets.
    bool usable_ = true;
    std::array<QImage, 10> glyphs_;
    bool paintedOnce_ = false;
    // After an overflow or a change in digit count the readout keeps its old
    // text; it shows value() again only once value() changes.
    bool pinned_ = false;
    double pinnedValue_ = 0;
    int lastDigitCount_;
};
