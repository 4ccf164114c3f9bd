#include "pi/screen_matcher.h"

#include <QColor>
#include <QDial>
#include <QImage>
#include <QLCDNumber>
#include <QPushButton>
#include <QTransform>

#include <climits>
#include <cstdio>

int offPixels(const QImage &screen, const QRect &area, const QImage &reference)
{
    int off = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QRgb a = screen.pixel(area.x() + x, area.y() + y), b = reference.pixel(x, y);
            off += qAbs(qRed(a) - qRed(b)) > kChannelSlack ||
                   qAbs(qGreen(a) - qGreen(b)) > kChannelSlack ||
                   qAbs(qBlue(a) - qBlue(b)) > kChannelSlack;
        }
    }
    return off;
}

QImage upright(const QImage &shot)
{
    return shot.size() == kScreen.transposed() ? shot.transformed(QTransform().rotate(90)) : shot;
}

QPoint onScreen(QPoint formPoint, QSize screen)
{
    return screen == kScreen.transposed()
               ? QPoint(formPoint.y(), kScreen.width() - 1 - formPoint.x())
               : formPoint;
}

namespace {
bool failed = false;

void check(bool ok, const QString &what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", qPrintable(what));
    std::fflush(stdout);
    failed = failed || !ok;
}

struct Match
{
    int value = -1;
    int off = INT_MAX;
    int runnerUpOff = INT_MAX; // the best of the values that do not match
};

// The value, of those given, whose drawing the screenshot shows.
template <typename Set>
Match bestValue(Reference &ref, const QImage &screen, QWidget *widget, Set set,
                const QVector<int> &values)
{
    const QRect area = ref.area(widget);
    Match m;
    for (int v : values) {
        set(v);
        const int off = offPixels(screen, area, ref.draw(widget));
        if (off < m.off) {
            m.runnerUpOff = qMin(m.runnerUpOff, m.off);
            m.value = v;
            m.off = off;
        } else {
            m.runnerUpOff = qMin(m.runnerUpOff, off);
        }
    }
    return m;
}

QVector<int> range(int from, int to, int step = 1)
{
    QVector<int> values;
    for (int v = from; v <= to; v += step)
        values << v;
    return values;
}

// What one screenshot shows, read against the reference.
struct Reading
{
    QString file;
    QStringList faults;
    Match readout, dial, dial2, dial3;
    int startOff = 0, closeOff = 0;
    QString boxesOff; // pixels off the labels drawn as boxes
    QString faces;
};

// A label matches when it is off in fewer pixels than a pointer covers.
constexpr int kMatchSlack = 40;

// A screenshot as the board's screen, or a null image and the fault.
QImage loadScreen(const QString &file, QStringList &faults)
{
    const QImage screen = upright(QImage(file));
    if (screen.size() != kScreen) {
        faults << QString("%1 is not a %2 x %3 screenshot, nor one turned")
                      .arg(file)
                      .arg(kScreen.width())
                      .arg(kScreen.height());
        return {};
    }
    return screen.convertToFormat(QImage::Format_RGB32);
}

// The colour in the middle of a dial's face on the screen.
QColor faceColour(const Reference &ref, const QImage &screen, const QDial *dial)
{
    return QColor(screen.pixel(ref.area(dial).center())).toHsv();
}

// The style shades a dial's face from its palette's Button colour, lighter
// towards the middle, so a face is told by that colour's hue (or, for grey,
// by having none).
bool isShadeOf(const QColor &seen, const QColor &button)
{
    const bool grey = button.hsvSaturationF() < 0.15;
    const int hueOff = qAbs(seen.hsvHue() - button.hsvHue());
    return grey ? seen.hsvSaturationF() < 0.15
                : seen.hsvSaturationF() > 0.3 && qMin(hueOff, 360 - hueOff) <= 12;
}

Reading read(Reference &ref, const QString &file)
{
    Reading r;
    r.file = file;
    const QImage screen = loadScreen(file, r.faults);
    if (screen.isNull())
        return r;
    Ui_MainWindow &f = ref.form;

    for (QDial *d : {f.dial, f.dial_2, f.dial_3}) {
        const QColor button = d->palette().color(QPalette::Button);
        const QColor seen = faceColour(ref, screen, d);
        const bool ok = isShadeOf(seen, button);
        r.faces += QString(" %1 (%2,%3,%4)")
                       .arg(d->objectName())
                       .arg(seen.red())
                       .arg(seen.green())
                       .arg(seen.blue());
        if (!ok)
            r.faults << QString("%1's face (%2,%3,%4) is no shade of (%5,%6,%7)")
                            .arg(d->objectName())
                            .arg(seen.red())
                            .arg(seen.green())
                            .arg(seen.blue())
                            .arg(button.red())
                            .arg(button.green())
                            .arg(button.blue());
    }

    // The readout and the first sensor's dial are read: the value whose
    // drawing the screen shows. One frame shows one value of the second
    // sensor everywhere, so the other two dials must be drawn at the
    // readout's value (bounded to their ranges, as the dashboard bounds it).
    r.readout = bestValue(
        ref, screen, f.lcdNumber, [&](int v) { f.lcdNumber->display(v); }, range(0, 1000));
    r.dial = bestValue(
        ref, screen, f.dial, [&](int v) { f.dial->setValue(v); }, range(0, 99));
    const int n = r.readout.value;
    r.dial2 =
        bestValue(ref, screen, f.dial_2, [&](int v) { f.dial_2->setValue(v); }, {qMin(n, 999)});
    r.dial3 = bestValue(ref, screen, f.dial_3, [&](int v) { f.dial_3->setValue(v); },
                        {qMin(10 * n, 5000)});
    const std::pair<const char *, Match *> gauges[] = {
        {"lcdNumber", &r.readout}, {"dial", &r.dial}, {"dial_2", &r.dial2}, {"dial_3", &r.dial3}};
    // A gauge is drawn by the same code in the same style: it must match
    // within kChannelSlack, or something of an earlier frame is left on the
    // screen.
    for (const auto &[name, m] : gauges) {
        if (m->off > 0)
            r.faults << QString("%1: the screen is not the drawing of %2 (%3 pixels off)")
                            .arg(name)
                            .arg(m->value)
                            .arg(m->off);
    }

    r.startOff = offPixels(screen, ref.area(f.pushButton), ref.draw(f.pushButton));
    r.closeOff = offPixels(screen, ref.area(f.pushButton_2), ref.draw(f.pushButton_2));
    if (r.startOff > kMatchSlack || r.closeOff > kMatchSlack)
        r.faults << QString("the buttons' labels are not drawn as here (%1 and %2 pixels off)")
                        .arg(r.startOff)
                        .arg(r.closeOff);
    // What a label looks like when its font lacks the glyphs: boxes. The
    // screen must be far from that, or the reference proves nothing.
    for (QPushButton *button : {f.pushButton, f.pushButton_2}) {
        const QString text = button->text();
        button->setText(QString(text.size(), QChar(0xE000)));
        const int off = offPixels(screen, ref.area(button), ref.draw(button));
        button->setText(text);
        r.boxesOff += QString(" %1").arg(off);
        if (off <= kMatchSlack)
            r.faults
                << QString("%1's label looks like missing-glyph boxes").arg(button->objectName());
    }
    return r;
}

// The first of a marker's screenshots that shows a whole frame: one can
// fall between the board's copies of a frame's parts to the screen.
Reading readShot(Reference &ref, const QString &dir, const QString &name)
{
    Reading first;
    for (int i = 1; i <= 3; ++i) {
        Reading r = read(ref, QString("%1/%2-%3.png").arg(dir, name).arg(i));
        if (r.faults.isEmpty())
            return r;
        if (i == 1)
            first = r;
    }
    return first;
}

void report(const Reading &r)
{
    check(r.faults.isEmpty(), QString("%1: a whole dashboard frame: faces%2; readout %3, dial %4, "
                                      "dial_2 %5, dial_3 %6 (pixels off: %7 %8 %9 %10, "
                                      "next best value %11 %12); labels %13 and %14 pixels off, "
                                      "as boxes%15")
                                  .arg(r.file, r.faces)
                                  .arg(r.readout.value)
                                  .arg(r.dial.value)
                                  .arg(r.dial2.value)
                                  .arg(r.dial3.value)
                                  .arg(r.readout.off)
                                  .arg(r.dial.off)
                                  .arg(r.dial2.off)
                                  .arg(r.dial3.off)
                                  .arg(r.readout.runnerUpOff)
                                  .arg(r.dial.runnerUpOff)
                                  .arg(r.startOff)
                                  .arg(r.closeOff)
                                  .arg(r.boxesOff));
    for (const QString &fault : r.faults)
        std::printf("  %s\n", qPrintable(fault));
}
} // namespace

int checkShots(const QString &dir, const QString &firstName, const QString &secondName)
{
    Reference ref;
    const Reading a = readShot(ref, dir, firstName), b = readShot(ref, dir, secondName);
    report(a);
    report(b);
    check(a.dial.value != b.dial.value && a.readout.value != b.readout.value,
          QString("both sensors moved their gauges between the screenshots (dial %1 -> %2, readout "
                  "%3 -> %4)")
              .arg(a.dial.value)
              .arg(b.dial.value)
              .arg(a.readout.value)
              .arg(b.readout.value));
    return failed ? 1 : 0;
}

// Each NAME's screenshots show a whole dashboard frame.
int checkFrames(const QString &dir, const QStringList &names)
{
    Reference ref;
    for (const QString &name : names)
        report(readShot(ref, dir, name));
    return failed ? 1 : 0;
}

// NAME's screenshot shows no dashboard: neither button is drawn as on the
// form, and no coloured dial's face is there (a dark console would pass for
// the grey one).
int checkGone(const QString &dir, const QString &name)
{
    Reference ref;
    Ui_MainWindow &f = ref.form;
    QStringList faults;
    const QString file = QString("%1/%2-1.png").arg(dir, name);
    const QImage screen = loadScreen(file, faults);
    if (screen.isNull()) {
        check(false, QString("%1: no dashboard on the screen: %2").arg(file, faults.join("; ")));
        return 1;
    }
    QString seen;
    int shown = 0;
    for (QPushButton *button : {f.pushButton, f.pushButton_2}) {
        const int off = offPixels(screen, ref.area(button), ref.draw(button));
        shown += off <= kMatchSlack;
        seen += QString(" %1 %2 pixels off").arg(button->objectName()).arg(off);
    }
    for (const QDial *d : {f.dial_2, f.dial_3}) {
        const QColor face = faceColour(ref, screen, d);
        shown += isShadeOf(face, d->palette().color(QPalette::Button));
        seen += QString(" %1's face (%2,%3,%4)")
                    .arg(d->objectName())
                    .arg(face.red())
                    .arg(face.green())
                    .arg(face.blue());
    }
    check(shown == 0, QString("%1: no dashboard on the screen:%2").arg(file, seen));
    return failed ? 1 : 0;
}
