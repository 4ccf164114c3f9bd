#include "support/test_dashboard.h"
#include "ui/cached_dial_style.h"

#include <QDial>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

namespace {
struct Difference
{
    int largest = 0; // in one colour channel, 0..255
    QRect patch;     // where pixels differ by more than rounding
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            const int most = qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                                  qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))));
            d.largest = qMax(d.largest, most);
            if (most > 2)
                d.patch |= QRect(col, row, 1, 1);
        }
    }
    return d;
}

// The knob sits at most 1/16 px from where the base style draws it: its edge
// pixels may differ by that share of their contrast, inside one knob-sized
// patch, and nothing else by more than rounding.
bool closeEnough(const Difference &d)
{
    return d.largest <= 24 && d.patch.width() <= 40 && d.patch.height() <= 40;
}

QString describe(const Difference &d)
{
    return QString("pixels in %1,%2 %3x%4 differ, by up to %5")
        .arg(d.patch.x())
        .arg(d.patch.y())
        .arg(d.patch.width())
        .arg(d.patch.height())
        .arg(d.largest);
}
} // namespace

class TestCachedDialStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void looksLikeTheBaseStyle_data();
    void looksLikeTheBaseStyle();
    void followsAChangedPalette();
    void leavesWhatItCannotMatchToTheBaseStyle();

private:
    // The dial as its parent shows it: parent background, face and knob.
    static QImage seen(QDial *dial, QStyle *style)
    {
        dial->setStyle(style);
        return dial->parentWidget()->grab(dial->geometry()).toImage();
    }

    // The styles outlive the dashboard's dials, which use them.
    std::unique_ptr<QStyle> fusion_;
    std::unique_ptr<QStyle> cached_;
    std::unique_ptr<TestDashboard> d_;
};

void TestCachedDialStyle::initTestCase()
{
    QCOMPARE(QApplication::style()->metaObject()->className(), "QFusionStyle");
    d_ = std::make_unique<TestDashboard>();
    QVERIFY(d_->quietSensors());
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
    fusion_.reset(QStyleFactory::create("fusion"));
    cached_ = std::make_unique<CachedDialStyle>();
}

void TestCachedDialStyle::looksLikeTheBaseStyle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    // Ends of each range, points between, and values that put the knob off
    // the pixel grid; dial_3 has notches and a style sheet.
    const struct
    {
        const char *name;
        QVector<int> values;
    } dials[] = {
        {"dial", {0, 1, 13, 25, 50, 74, 99}},
        {"dial_2", {0, 1, 333, 500, 777, 998, 999}},
        {"dial_3", {0, 10, 1000, 2490, 3330, 4990, 5000}},
    };
    for (const auto &d : dials)
        for (int value : d.values)
            QTest::addRow("%s=%d", d.name, value) << QString(d.name) << value;
}

void TestCachedDialStyle::looksLikeTheBaseStyle()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    auto *dial = d_->window.findChild<QDial *>(name);
    QVERIFY(dial);
    dial->setValue(value);

    const QImage expected = seen(dial, fusion_.get());
    // A look's first paint is the base style's own; the second is cached.
    seen(dial, cached_.get());
    const QImage actual = seen(dial, cached_.get());
    QCOMPARE(actual.size(), dial->size());
    const Difference d = compare(expected, actual);
    QVERIFY2(closeEnough(d), qPrintable(describe(d)));
}

void TestCachedDialStyle::followsAChangedPalette()
{
    auto *dial = d_->window.findChild<QDial *>("dial_2");
    dial->setValue(250);
    seen(dial, cached_.get());
    seen(dial, cached_.get());

    QPalette red = dial->palette();
    red.setColor(QPalette::Button, QColor(200, 30, 30));
    dial->setPalette(red);
    seen(dial, cached_.get());
    const Difference d = compare(seen(dial, fusion_.get()), seen(dial, cached_.get()));
    QVERIFY2(closeEnough(d), qPrintable(describe(d)));
}

void TestCachedDialStyle::leavesWhatItCannotMatchToTheBaseStyle()
{
    // Too small to tell the knob's travel from the face.
    QWidget parent;
    parent.resize(40, 40);
    auto *dial = new QDial(&parent);
    dial->setGeometry(5, 5, 24, 24);
    dial->setValue(30);
    seen(dial, fusion_.get());
    QCOMPARE(seen(dial, cached_.get()), seen(dial, fusion_.get()));
}

QTEST_MAIN(TestCachedDialStyle)
#include "tst_cached_dial_style.moc"
