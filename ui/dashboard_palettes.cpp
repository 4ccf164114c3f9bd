/*
 * Supplies four fixed colour sets, each a table of roles that build() turns into a QPalette.
 * Nothing is kept between calls, so each call builds its palette afresh. The tables list the same
 * fifteen roles; Highlight and the others left out are not set here. Within a table the shades
 * hang together: Window equals Button, Dark is half of Button, Mid two thirds, and Midlight lies
 * midway between Button and Light, so a new Button colour means new values for these too.
 */
#include "ui/dashboard_palettes.h"

#include <QBrush>
#include <QColor>

#include <initializer_list>

namespace {
// One table row. The rows are filled in by position and both colours have the same type, so
// swapping them would still compile and exchange the normal and disabled looks.
struct RoleColours
{
    QPalette::ColorRole role;
    QRgb activeAndInactive;
    QRgb disabled;
};

// Sets all three colour groups for each row. A role listed twice would keep the colours of its
// last row.
QPalette build(std::initializer_list<RoleColours> roles)
{
    QPalette palette;
    for (const RoleColours &r : roles) {
        const QBrush normal(QColor::fromRgb(r.activeAndInactive), Qt::SolidPattern);
        // Active and Inactive share one brush, so a widget does not change colour when its window
        // loses the focus.
        palette.setBrush(QPalette::Active, r.role, normal);
        palette.setBrush(QPalette::Inactive, r.role, normal);
        palette.setBrush(QPalette::Disabled, r.role,
                         QBrush(QColor::fromRgb(r.disabled), Qt::SolidPattern));
    }
    return palette;
}
} // namespace

namespace DashboardPalettes {

// Grey with white text. Disabled text drops to the Dark shade, and disabled Base and AlternateBase
// take the Button colour. In CachedDialStyle the knob's colour comes from Button: its value of 87
// is raised to 180, so the knob stands out from the darker face.
QPalette dial()
{
    return build({
        {QPalette::WindowText, qRgb(255, 255, 255), qRgb(42, 43, 41)},
        {QPalette::Button, qRgb(85, 87, 83), qRgb(85, 87, 83)},
        {QPalette::Light, qRgb(127, 131, 124), qRgb(127, 131, 124)},
        {QPalette::Midlight, qRgb(106, 109, 103), qRgb(106, 109, 103)},
        {QPalette::Dark, qRgb(42, 43, 41), qRgb(42, 43, 41)},
        {QPalette::Mid, qRgb(56, 58, 55), qRgb(56, 58, 55)},
        {QPalette::Text, qRgb(255, 255, 255), qRgb(42, 43, 41)},
        {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {QPalette::ButtonText, qRgb(255, 255, 255), qRgb(42, 43, 41)},
        {QPalette::Base, qRgb(0, 0, 0), qRgb(85, 87, 83)},
        {QPalette::Window, qRgb(85, 87, 83), qRgb(85, 87, 83)},
        {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {QPalette::AlternateBase, qRgb(42, 43, 41), qRgb(85, 87, 83)},
        {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
        {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    });
}

// Blue with black text, which turns to the Dark shade when disabled. AlternateBase is midway
// between Button and the white Base: for red, (32 + 255) / 2 gives 143.
QPalette dial2()
{
    return build({
        {QPalette::WindowText, qRgb(0, 0, 0), qRgb(16, 37, 67)},
        {QPalette::Button, qRgb(32, 74, 135), qRgb(32, 74, 135)},
        {QPalette::Light, qRgb(48, 111, 203), qRgb(48, 111, 203)},
        {QPalette::Midlight, qRgb(40, 92, 169), qRgb(40, 92, 169)},
        {QPalette::Dark, qRgb(16, 37, 67), qRgb(16, 37, 67)},
        {QPalette::Mid, qRgb(21, 49, 90), qRgb(21, 49, 90)},
        {QPalette::Text, qRgb(0, 0, 0), qRgb(16, 37, 67)},
        {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {QPalette::ButtonText, qRgb(0, 0, 0), qRgb(16, 37, 67)},
        {QPalette::Base, qRgb(255, 255, 255), qRgb(32, 74, 135)},
        {QPalette::Window, qRgb(32, 74, 135), qRgb(32, 74, 135)},
        {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {QPalette::AlternateBase, qRgb(143, 164, 195), qRgb(32, 74, 135)},
        {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
        {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    });
}

// Yellow with blue text that keeps its colour when disabled, so only Base and AlternateBase differ
// between the two columns. Light is not one and a half times Button as in the other tables, since
// 237 would pass 255.
QPalette dial3()
{
    return build({
        {QPalette::WindowText, qRgb(52, 101, 164), qRgb(52, 101, 164)},
        {QPalette::Button, qRgb(237, 212, 0), qRgb(237, 212, 0)},
        {QPalette::Light, qRgb(255, 239, 100), qRgb(255, 239, 100)},
        {QPalette::Midlight, qRgb(246, 225, 50), qRgb(246, 225, 50)},
        {QPalette::Dark, qRgb(118, 106, 0), qRgb(118, 106, 0)},
        {QPalette::Mid, qRgb(158, 141, 0), qRgb(158, 141, 0)},
        {QPalette::Text, qRgb(52, 101, 164), qRgb(52, 101, 164)},
        {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {QPalette::ButtonText, qRgb(52, 101, 164), qRgb(52, 101, 164)},
        {QPalette::Base, qRgb(255, 255, 255), qRgb(237, 212, 0)},
        {QPalette::Window, qRgb(237, 212, 0), qRgb(237, 212, 0)},
        {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {QPalette::AlternateBase, qRgb(246, 233, 127), qRgb(237, 212, 0)},
        {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
        {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    });
}

// Dark slate, with the text roles in the same colour as Window; Light and Dark are what set edges
// off from the background. As in dial(), Base is black and AlternateBase equals Dark until the
// widget is disabled.
QPalette lcdNumber()
{
    return build({
        {QPalette::WindowText, qRgb(46, 52, 54), qRgb(46, 52, 54)},
        {QPalette::Button, qRgb(46, 52, 54), qRgb(46, 52, 54)},
        {QPalette::Light, qRgb(69, 78, 81), qRgb(69, 78, 81)},
        {QPalette::Midlight, qRgb(57, 65, 67), qRgb(57, 65, 67)},
        {QPalette::Dark, qRgb(23, 26, 27), qRgb(23, 26, 27)},
        {QPalette::Mid, qRgb(30, 34, 36), qRgb(30, 34, 36)},
        {QPalette::Text, qRgb(46, 52, 54), qRgb(46, 52, 54)},
        {QPalette::BrightText, qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {QPalette::ButtonText, qRgb(46, 52, 54), qRgb(46, 52, 54)},
        {QPalette::Base, qRgb(0, 0, 0), qRgb(46, 52, 54)},
        {QPalette::Window, qRgb(46, 52, 54), qRgb(46, 52, 54)},
        {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {QPalette::AlternateBase, qRgb(23, 26, 27), qRgb(46, 52, 54)},
        {QPalette::ToolTipBase, qRgb(255, 255, 220), qRgb(255, 255, 220)},
        {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    });
}

} // namespace DashboardPalettes
