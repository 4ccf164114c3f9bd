// Each gauge shows its own colour scheme: the palette the form sets on it,
// with the roles the scheme leaves unset taken from the window, in every
// colour group (a disabled gauge draws in the Disabled one).

#include "support/test_dashboard.h"
#include "ui/dashboard_palettes.h"

#include <QtTest>

#include <memory>

using PaletteFunction = QPalette (*)();
Q_DECLARE_METATYPE(PaletteFunction)

class TestPalettes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        d_ = std::make_unique<TestDashboard>();
        d_->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
    }
    void cleanupTestCase() { d_.reset(); }

    void eachGaugeShowsItsScheme_data()
    {
        QTest::addColumn<QString>("gauge");
        QTest::addColumn<PaletteFunction>("scheme");
        QTest::newRow("dial") << "dial" << &DashboardPalettes::dial;
        QTest::newRow("dial_2") << "dial_2" << &DashboardPalettes::dial2;
        QTest::newRow("dial_3") << "dial_3" << &DashboardPalettes::dial3;
        QTest::newRow("lcdNumber") << "lcdNumber" << &DashboardPalettes::lcdNumber;
    }

    void eachGaugeShowsItsScheme()
    {
        QFETCH(QString, gauge);
        QFETCH(PaletteFunction, scheme);
        const QWidget *widget = d_->window.findChild<QWidget *>(gauge);
        QVERIFY(widget);
        const QPalette expected = scheme().resolve(widget->parentWidget()->palette());
        const QPalette shown = widget->palette();
        // PlaceholderText is left out: Qt derives it from Text.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::PlaceholderText)
                continue;
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const auto r = QPalette::ColorRole(role);
                QVERIFY2(shown.brush(group, r) == expected.brush(group, r),
                         qPrintable(QString("role %1, group %2: %3 where %4")
                                        .arg(role)
                                        .arg(group)
                                        .arg(shown.color(group, r).name())
                                        .arg(expected.color(group, r).name())));
            }
        }
    }

private:
    std::unique_ptr<TestDashboard> d_;
};

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
