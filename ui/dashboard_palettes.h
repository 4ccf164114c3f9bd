#pragma once

#include <QPalette>

// The gauges' colour schemes. Each is a fresh palette in which only the
// dashboard's own roles are set; the rest resolve from the parent.
namespace DashboardPalettes {
QPalette dial();      // grey, white text
QPalette dial2();     // blue, black text
QPalette dial3();     // yellow, blue text
QPalette lcdNumber(); // dark grey
} // namespace DashboardPalettes
