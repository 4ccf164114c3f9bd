// Paints the dashboard's readout, built as the form builds it, again and
// again, showing the values a ramp passes through, first as QLCDNumber
// paints itself and then through LcdDigitCache. Prints:
//   lcd_paint cache=off|on paints=N ns_per_paint=X
// For instructions per paint, run it under callgrind and read the inclusive
// cost of paintReadout divided by its calls:
//   valgrind --tool=callgrind --toggle-collect='*paintReadout*' bench_lcd_paint

#include "bench/stop_sensors.h"
#include "ui/lcd_digit_cache.h"
#include "ui/repaint_pacer.h"
#include "ui/ui_mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>

namespace {
constexpr int kPaints = 2000;

// Kept out of line so that callgrind can collect exactly this.
Q_NEVER_INLINE void paintReadout(QLCDNumber *readout, int value)
{
    readout->display(value);
    readout->repaint();
}

void run(QLCDNumber *readout, const char *label)
{
    // Every digit shown once, with the event loop run after each paint as
    // the window's would, so that the cache learns what it can.
    for (int i = 0; i < 10; ++i) {
        paintReadout(readout, i);
        QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPaints; ++i)
        paintReadout(readout, i % 1001);
    std::printf("lcd_paint cache=%s paints=%d ns_per_paint=%lld\n", label, kPaints,
                clock.nsecsElapsed() / kPaints);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui_MainWindow form;
    form.setupUi(&window);
    stopSensors(form);
    // Every repaint here is one the bench asks for.
    delete window.findChild<RepaintPacer *>();
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    run(form.lcdNumber, "off");
    new LcdDigitCache(form.lcdNumber);
    run(form.lcdNumber, "on");
    return 0;
}
