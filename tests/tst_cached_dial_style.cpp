#include "support/test_dashboard.h"
#include "ui/cached_dial_style.h"

#include <QDial>
#include <QStyleFactory>
#include <QtTest>

#include <map>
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
    void cleanup();
    void looksLikeTheBaseStyle_data();
    void looksLikeTheBaseStyle();
    void followsAChangedPalette();
    void leavesWhatItCannotMatchToTheBaseStyle();
    void dashboardDialsLookLikeTheApplicationStyle_data();
    void dashboardDialsLookLikeTheApplicationStyle();

private:
    // The dial as its parent shows it: parent background, face and knob.
    static QImage seen(QDial *dial, QStyle *style)
    {
        dial->setStyle(style);
        return dial->parentWidget()->grab(dial->geometry()).toImage();
    }

    // Each style Qt offers, by its key, as itself and under the cache. The
    // styles outlive the dashboard's dials, which use them.
    std::map<QString, std::unique_ptr<QStyle>> plain_;
    std::map<QString, std::unique_ptr<QStyle>> cached_;
    std::unique_ptr<TestDashboard> d_;
};

void TestCachedDialStyle::initTestCase()
{
    QCOMPARE(QApplication::style()->metaObject()->className(), "QFusionStyle");
    d_ = std::make_unique<TestDashboard>();
    QVERIFY(d_->quietSensors());
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
    for (const QString &key : QStyleFactory::keys()) {
        plain_[key].reset(QStyleFactory::create(key));
        cached_[key] = std::make_unique<CachedDialStyle>(QStyleFactory::create(key));
    }
    QVERIFY(plain_.count("Fusion") && plain_.count("Windows"));
}

void TestCachedDialStyle::cleanup()
{
    if (qstrcmp(QApplication::style()->metaObject()->className(), "QFusionStyle") != 0)
        QApplication::setStyle(QStyleFactory::create("fusion"));
}

void TestCachedDialStyle::looksLikeTheBaseStyle_data()
{
    QTest::addColumn<QString>("style");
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
    for (const QString &style : QStyleFactory::keys())
        for (const auto &d : dials)
            for (int value : d.values)
                QTest::addRow("%s %s=%d", qPrintable(style), d.name, value)
                    << style << QString(d.name) << value;
}

void TestCachedDialStyle::looksLikeTheBaseStyle()
{
    QFETCH(QString, style);
    QFETCH(QString, name);
    QFETCH(int, value);
    auto *dial = d_->window.findChild<QDial *>(name);
    QVERIFY(dial);
    dial->setValue(value);

    const QImage expected = seen(dial, plain_.at(style).get());
    // A look's first paint is the base style's own; the second is cached.
    seen(dial, cached_.at(style).get());
    const QImage actual = seen(dial, cached_.at(style).get());
    QCOMPARE(actual.size(), dial->size());
    const Difference d = compare(expected, actual);
    QVERIFY2(closeEnough(d), qPrintable(describe(d)));
}

void TestCachedDialStyle::followsAChangedPalette()
{
    QStyle *fusion = plain_.at("Fusion").get();
    QStyle *cached = cached_.at("Fusion").get();
    auto *dial = d_->window.findChild<QDial *>("dial_2");
    dial->setValue(250);
    seen(dial, cached);
    seen(dial, cached);

    QPalette red = dial->palette();
    red.setColor(QPalette::Button, QColor(200, 30, 30));
    dial->setPalette(red);
    seen(dial, cached);
    const Difference d = compare(seen(dial, fusion), seen(dial, cached));
    QVERIFY2(closeEnough(d), qPrintable(describe(d)));
}

void TestCachedDialStyle::leavesWhatItCannotMatchToTheBaseStyle()
{
    QStyle *fusion = plain_.at("Fusion").get();
    // Too small to tell the knob's travel from the face.
    QWidget parent;
    parent.resize(40, 40);
    auto *dial = new QDial(&parent);
    dial->setGeometry(5, 5, 24, 24);
    dial->setValue(30);
    seen(dial, fusion);
    QCOMPARE(seen(dial, cached_.at("Fusion").get()), seen(dial, fusion));
}

void TestCachedDialStyle::dashboardDialsLookLikeTheApplicationStyle_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void TestCachedDialStyle::dashboardDialsLookLikeTheApplicationStyle()
{
    // The platform's choice of style here is Fusion; the dashboard's dials
    // must follow the application's style instead.
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));
    TestDashboard dashboard;
    QVERIFY(dashboard.quietSensors());
    dashboard.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dashboard.window));

    for (QDial *dial : {dashboard.form.dial, dashboard.form.dial_2, dashboard.form.dial_3}) {
        dial->setValue(dial->maximum() / 3);
        const auto shown = [dial] {
            return dial->parentWidget()->grab(dial->geometry()).toImage();
        };
        shown();
        const QImage actual = shown();
        const Difference d = compare(seen(dial, plain_.at(style).get()), actual);
        QVERIFY2(closeEnough(d), qPrintable(dial->objectName() + ": " + describe(d)));
    }
}

QTEST_MAIN(TestCachedDialStyle)
#include "tst_cached_dial_style.moc"
