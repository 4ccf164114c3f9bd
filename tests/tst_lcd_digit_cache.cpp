/*
 * Compares a QLCDNumber painted through LcdDigitCache with the same readout painted once the cache
 * is deleted. The data function crosses every style Qt offers with a list of steps, and init()
 * builds a fresh panel, readout, paint counter and cache for each row. The test applies the row's
 * steps with frames painted between them, then checks the counter to see who painted the last
 * frame, and the pixels to see that it made no visible difference.
 */
#include "ui/dashboard_palettes.h"
#include "ui/lcd_digit_cache.h"

#include <QLCDNumber>
#include <QLinearGradient>
#include <QPointer>
#include <QStyleFactory>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using Step = std::function<void(QLCDNumber *)>;
// Makes Step a Qt metatype, so that a data column can hold it and QFETCH can read it back.
Q_DECLARE_METATYPE(Step)

namespace {
// Counts the paints that reach QLCDNumber. Installed before the cache, it
// sees only the paints the cache passed on.
class PaintsLetThrough : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Lets the paint go on to QLCDNumber; returning true would swallow it and leave the
        // readout unpainted.
        return false;
    }
    int count = 0;
};

// Largest difference in any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both images go to one 32-bit layout first, so that their rows can be read as QRgb whatever
    // format the grabs came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col])),
                                std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
    }
    return largest;
}
} // namespace

class TestLcdDigitCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paintsAsQLCDNumberDoes_data();
    void paintsAsQLCDNumberDoes();

private:
    static void addRows(const QString &style);
    // Paints the panel into an image, then runs the event loop once, as
    // between frames.
    QImage frame()
    {
        const QImage image = panel_->grab().toImage();
        QCoreApplication::processEvents();
        return image;
    }

    std::unique_ptr<QWidget> panel_;
    // A child of panel_, as letThrough_ is of the readout: resetting the panel deletes both, so
    // these pointers hold only between init() and cleanup().
    QLCDNumber *readout_ = nullptr;
    PaintsLetThrough *letThrough_ = nullptr;
    // The test deletes the cache itself, part way through; the QPointer then turns null instead of
    // dangling.
    QPointer<LcdDigitCache> cache_;
};

// QtTest calls this before each data row with the row's columns already in place, which is why
// QFETCH works here.
void TestLcdDigitCache::init()
{
    // What the twin draws with is the application's style: each one Qt offers.
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));

    // A background that changes from pixel to pixel: glyphs must blend
    // over whatever is behind them, not carry a background of their own.
    panel_ = std::make_unique<QWidget>();
    panel_->resize(300, 140);
    QLinearGradient gradient(0, 0, 300, 140);
    gradient.setColorAt(0, QColor(250, 240, 200));
    gradient.setColorAt(1, QColor(20, 90, 160));
    QPalette background;
    background.setBrush(QPalette::Window, gradient);
    panel_->setPalette(background);
    panel_->setAutoFillBackground(true);

    // As the form builds it.
    readout_ = new QLCDNumber(panel_.get());
    readout_->setGeometry(QRect(20, 20, 251, 101));
    readout_->setPalette(DashboardPalettes::lcdNumber());
    readout_->setAutoFillBackground(false);
    readout_->setStyleSheet("color: rgb(46, 52, 54);");
    readout_->setFrameShape(QFrame::NoFrame);
    readout_->setFrameShadow(QFrame::Plain);
    readout_->setLineWidth(0);
    readout_->setMidLineWidth(0);
    readout_->setSmallDecimalPoint(true);
    readout_->setDigitCount(5);
    readout_->setSegmentStyle(QLCDNumber::Outline);

    letThrough_ = new PaintsLetThrough;
    letThrough_->setParent(readout_);
    // Qt calls the filter installed last first, so the cache, created next, gets each paint before
    // the counter does. In the other order the counter would see the paints the cache handles too,
    // and no row could count as cached.
    readout_->installEventFilter(letThrough_);
    cache_ = new LcdDigitCache(readout_);

    panel_->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
}

void TestLcdDigitCache::cleanup()
{
    panel_.reset();
}

void TestLcdDigitCache::paintsAsQLCDNumberDoes_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<Step>("before"); // shown and painted before...
    QTest::addColumn<Step>("after");  // ...this, after which the readout is compared
    QTest::addColumn<bool>("cached"); // whether the cache paints it, not QLCDNumber
    for (const QString &style : QStyleFactory::keys())
        addRows(style);
}

void TestLcdDigitCache::addRows(const QString &style)
{
    const auto row = [&style](const char *name) -> QTestData & {
        // Fills the style column here, so each row below adds just before, after and cached, in
        // that order. The style also goes into the row's name, which keeps names distinct across
        // styles.
        return QTest::addRow("%s: %s", qPrintable(style), name) << style;
    };

    const auto show = [](int n) { return [n](QLCDNumber *r) { r->display(n); }; };
    const Step nothing = [](QLCDNumber *) {};

    for (int n : {0, 7, 42, 100, 999, 1000, 12345, 99999})
        row(qPrintable(QString::number(n))) << Step(show(n)) << nothing << true;

    // 123456 needs six digits and the readout has five, so 42 stays on show. A cache that drew
    // from the last value given would paint something else.
    row("overflow keeps the digits before") << Step(show(42)) << Step(show(123456)) << false;
    row("negative") << Step(show(-42)) << nothing << false;
    row("fraction") << Step([](QLCDNumber *r) { r->display(3.5); }) << nothing << false;
    // -0.0 compares equal to 0, so a comparison with zero can't tell this value from a plain 0.
    row("minus zero") << Step([](QLCDNumber *r) { r->display(-0.0); }) << nothing << false;
    row("hex") << Step([](QLCDNumber *r) {
        r->setHexMode();
        r->display(255);
    }) << nothing
               << false;
    // 10100 doesn't fit four digits and is not shown, yet it would fit the five set straight
    // after. By the next paint neither the value nor the digit count reveals that the digits on
    // show are older.
    row("overflow between paints") << Step(show(1000)) << Step([](QLCDNumber *r) {
        r->setDigitCount(4);
        r->display(10100);
        r->setDigitCount(5);
    }) << false;
    // Cutting to three digits drops the leading 1 and 2, and going back to five doesn't restore
    // them, though the value is still 12345.
    row("fewer digits, then more") << Step(show(12345)) << Step([](QLCDNumber *r) {
        r->setDigitCount(3);
        r->repaint();
        r->setDigitCount(5);
    }) << false;
    row("framed") << Step(show(42))
                  << Step([](QLCDNumber *r) { r->setFrameShape(QFrame::StyledPanel); }) << false;

    row("style sheet border") << Step(show(1000)) << Step([](QLCDNumber *r) {
        r->setStyleSheet("color: rgb(46, 52, 54); border: 3px solid red;");
    }) << false;
    // The border comes from the parent, so the readout's own style sheet and frame shape are the
    // same as in the cached rows.
    row("parent's style sheet") << Step(show(1000)) << Step([](QLCDNumber *r) {
        r->parentWidget()->setStyleSheet("QLCDNumber { border: 2px solid blue; }");
    }) << false;

    // Changes after the glyphs are known, which the cache must follow.
    row("resized") << Step(show(1000)) << Step([](QLCDNumber *r) {
        r->resize(180, 70);
        r->display(908);
    }) << true;
    row("palette") << Step(show(1000)) << Step([](QLCDNumber *r) {
        QPalette palette = r->palette();
        palette.setColor(QPalette::Light, QColor(240, 160, 40));
        palette.setColor(QPalette::Dark, QColor(90, 20, 120));
        r->setPalette(palette);
    }) << true;
    row("style sheet") << Step(show(1000))
                       << Step([](QLCDNumber *r) { r->setStyleSheet("color: rgb(200, 30, 30);"); })
                       << true;
    row("filled segments") << Step(show(1000))
                           << Step([](QLCDNumber *r) { r->setSegmentStyle(QLCDNumber::Filled); })
                           << true;
    row("flat segments") << Step(show(1000))
                         << Step([](QLCDNumber *r) { r->setSegmentStyle(QLCDNumber::Flat); })
                         << true;
    row("large decimal point") << Step(show(1000))
                               << Step([](QLCDNumber *r) { r->setSmallDecimalPoint(false); })
                               << true;
    // Unlike the rows above that end on a change of digit count, this one ends on a new value that
    // fits, so the digits match the value and the cache must take over again.
    row("more digits, then a value") << Step(show(1000)) << Step([](QLCDNumber *r) {
        r->setDigitCount(7);
        r->repaint();
        r->display(2048);
    }) << true;
}

void TestLcdDigitCache::paintsAsQLCDNumberDoes()
{
    QFETCH(Step, before);
    QFETCH(Step, after);
    QFETCH(bool, cached);

    before(readout_);
    frame();
    frame();
    after(readout_);
    frame();
    // The frame painted just after the change is left out of the count, so a paint passed on there
    // does not fail the row. What is judged is the frame after it.
    letThrough_->count = 0;
    const QImage withCache = frame();
    QCOMPARE(letThrough_->count == 0, cached);

    // Deleting the cache also removes its event filter, so the same readout in the same state now
    // paints by itself. The cached image has to be taken before this.
    delete cache_;
    const QImage byQLCDNumber = frame();
    const int difference = largestDifference(withCache, byQLCDNumber);
    // A channel may differ by 2 of 255: 46 against 48 passes, 46 against 49 fails.
    QVERIFY2(difference <= 2, qPrintable(QString("off by %1").arg(difference)));
}

QTEST_MAIN(TestLcdDigitCache)
#include "tst_lcd_digit_cache.moc"
