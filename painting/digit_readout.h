#pragma once

#include <QHash>
#include <QImage>
#include <QLCDNumber>
#include <QPalette>

// A QLCDNumber that puts repaints within its digits back from pixels kept
// from its earlier paints, one image for each digit position and character,
// instead of stroking every segment of every digit again. Every other repaint,
// a whole one included, is drawn by QLCDNumber; what it paints is kept, and
// anything kept that it contradicts is dropped. Only whole numbers shown in
// decimal are kept (see digitsShown()).
//
// It declares no Q_OBJECT, so to Qt and to anything that inspects it it is a
// QLCDNumber: the class name, the properties and the signals are QLCDNumber's.
class DigitReadout : public QLCDNumber
{
public:
    explicit DigitReadout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the kept digits were drawn with.
    struct Look
    {
        QSize size;
        int digitCount = 0;
        SegmentStyle segmentStyle = Outline;
        bool smallDecimalPoint = false;
        qint64 palette = 0;
        QPalette::ColorGroup colorGroup = QPalette::Active;
        const QStyle *style = nullptr;
        bool operator==(const Look &other) const;
    };
    Look look() const;

    Look keptLook_;
    // By digit position and character.
    QHash<QPair<int, char>, QImage> kept_;
};
