#pragma once

#include <QDial>

// A QDial that, when its value changes, asks for a repaint of only the area
// its knob covered before and covers now (the rectangle around both), where it knows how the style
// in use draws the knob (Fusion); any other style, and every other change (range, size, palette,
// focus, a drag with tracking off), repaints the whole dial as QDial does. Qt documents
// sliderChange() as the function to reimplement for this.
//
// It declares no Q_OBJECT, so to Qt and to anything that inspects it it is a
// QDial: the class name, the properties and the signals are QDial's.
class KnobDial : public QDial
{
public:
    explicit KnobDial(QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;

private:
    // The slider position at the last change: what the screen shows, or will
    // show once the repaint already asked for is done.
    int knobPosition_;
};
