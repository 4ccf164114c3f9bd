/*
 * Shows one dashboard window and compares the palettes of its four gauges with tables of literal
 * colours. The listed roles are checked in all three colour groups; four further roles must match
 * the palette of the gauge's parent. initTestCase builds the window and the test functions share
 * it until cleanupTestCase, so a test that changes a gauge has to put it back.
 */
#include "support/test_dashboard.h"

#include <QDial>
#include <QLCDNumber>
#include <QMainWindow>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QPalette::ColorRole)

namespace {
// The order counts: the n-th colour pair in a gauge's table belongs to the n-th role here. Adding
// or moving a role means doing the same in all four tables.
const QPalette::ColorRole kDashboardRoles[] = {
    QPalette::WindowText,    QPalette::Button,      QPalette::Light,       QPalette::Midlight,
    QPalette::Dark,          QPalette::Mid,         QPalette::Text,        QPalette::BrightText,
    QPalette::ButtonText,    QPalette::Base,        QPalette::Window,      QPalette::Shadow,
    QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::ToolTipText,
};
} // namespace

class TestPalettes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyRoleInEveryGroup_data();
    void everyRoleInEveryGroup();
    void otherRolesAreInherited_data();
    void otherRolesAreInherited();
    void disabledGaugeTakesTheDisabledColours();

private:
    // findChild searches at any depth and gives null for an unknown name. The callers use the
    // result directly, so the names in the test tables have to be object names from the form.
    QWidget *gauge(const QString &name) const { return d_->window.findChild<QWidget *>(name); }

    std::unique_ptr<TestDashboard> d_;
};

void TestPalettes::initTestCase()
{
    d_ = std::make_unique<TestDashboard>();
    d_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d_->window));
}

void TestPalettes::cleanupTestCase()
{
    d_.reset();
}

void TestPalettes::everyRoleInEveryGroup_data()
{
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QColor>("normal"); // Active and Inactive
    QTest::addColumn<QColor>("disabled");

    // Walks the role array in step with the colour pairs, making one row per role. A table must
    // hold 15 pairs: with fewer the last roles go unchecked, with more the pointer runs past the
    // array.
    const auto rows = [](const char *gauge, std::initializer_list<std::pair<QColor, QColor>> cols) {
        const QPalette::ColorRole *role = kDashboardRoles;
        for (const auto &c : cols) {
            QTest::addRow("%s %d", gauge, int(*role)) << gauge << *role << c.first << c.second;
            ++role;
        }
    };
    // Rows in the order of kDashboardRoles.
    rows("dial", {{{255, 255, 255}, {42, 43, 41}},
                  {{85, 87, 83}, {85, 87, 83}},
                  {{127, 131, 124}, {127, 131, 124}},
                  {{106, 109, 103}, {106, 109, 103}},
                  {{42, 43, 41}, {42, 43, 41}},
                  {{56, 58, 55}, {56, 58, 55}},
                  {{255, 255, 255}, {42, 43, 41}},
                  {{255, 255, 255}, {255, 255, 255}},
                  {{255, 255, 255}, {42, 43, 41}},
                  {{0, 0, 0}, {85, 87, 83}},
                  {{85, 87, 83}, {85, 87, 83}},
                  {{0, 0, 0}, {0, 0, 0}},
                  {{42, 43, 41}, {85, 87, 83}},
                  {{255, 255, 220}, {255, 255, 220}},
                  {{0, 0, 0}, {0, 0, 0}}});
    // The shades are tied to Button, rounded down: Dark is half of it (32, 74, 135 gives 16, 37,
    // 67) and Mid two thirds (21, 49, 90). AlternateBase lies halfway between Base and Window, as
    // in (255 + 32) / 2 = 143. The same holds in the other tables, which helps when a colour
    // changes.
    rows("dial_2", {{{0, 0, 0}, {16, 37, 67}},
                    {{32, 74, 135}, {32, 74, 135}},
                    {{48, 111, 203}, {48, 111, 203}},
                    {{40, 92, 169}, {40, 92, 169}},
                    {{16, 37, 67}, {16, 37, 67}},
                    {{21, 49, 90}, {21, 49, 90}},
                    {{0, 0, 0}, {16, 37, 67}},
                    {{255, 255, 255}, {255, 255, 255}},
                    {{0, 0, 0}, {16, 37, 67}},
                    {{255, 255, 255}, {32, 74, 135}},
                    {{32, 74, 135}, {32, 74, 135}},
                    {{0, 0, 0}, {0, 0, 0}},
                    {{143, 164, 195}, {32, 74, 135}},
                    {{255, 255, 220}, {255, 255, 220}},
                    {{0, 0, 0}, {0, 0, 0}}});
    // Disabling dial or dial_2 turns the text roles to the Dark colour, but here they keep theirs.
    // Only Base and AlternateBase differ between the two columns, both taking the Button colour
    // when disabled.
    rows("dial_3", {{{52, 101, 164}, {52, 101, 164}},
                    {{237, 212, 0}, {237, 212, 0}},
                    {{255, 239, 100}, {255, 239, 100}},
                    {{246, 225, 50}, {246, 225, 50}},
                    {{118, 106, 0}, {118, 106, 0}},
                    {{158, 141, 0}, {158, 141, 0}},
                    {{52, 101, 164}, {52, 101, 164}},
                    {{255, 255, 255}, {255, 255, 255}},
                    {{52, 101, 164}, {52, 101, 164}},
                    {{255, 255, 255}, {237, 212, 0}},
                    {{237, 212, 0}, {237, 212, 0}},
                    {{0, 0, 0}, {0, 0, 0}},
                    {{246, 233, 127}, {237, 212, 0}},
                    {{255, 255, 220}, {255, 255, 220}},
                    {{0, 0, 0}, {0, 0, 0}}});
    rows("lcdNumber", {{{46, 52, 54}, {46, 52, 54}},
                       {{46, 52, 54}, {46, 52, 54}},
                       {{69, 78, 81}, {69, 78, 81}},
                       {{57, 65, 67}, {57, 65, 67}},
                       {{23, 26, 27}, {23, 26, 27}},
                       {{30, 34, 36}, {30, 34, 36}},
                       {{46, 52, 54}, {46, 52, 54}},
                       {{255, 255, 255}, {255, 255, 255}},
                       {{46, 52, 54}, {46, 52, 54}},
                       {{0, 0, 0}, {46, 52, 54}},
                       {{46, 52, 54}, {46, 52, 54}},
                       {{0, 0, 0}, {0, 0, 0}},
                       {{23, 26, 27}, {46, 52, 54}},
                       {{255, 255, 220}, {255, 255, 220}},
                       {{0, 0, 0}, {0, 0, 0}}});
}

void TestPalettes::everyRoleInEveryGroup()
{
    QFETCH(QString, gauge);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QColor, normal);
    QFETCH(QColor, disabled);

    const QPalette palette = this->gauge(gauge)->palette();
    for (const auto &[group, colour] :
         {std::pair{QPalette::Active, normal}, std::pair{QPalette::Inactive, normal},
          std::pair{QPalette::Disabled, disabled}}) {
        const QBrush brush = palette.brush(group, role);
        // The colour alone would not do: a default QBrush is black with no pattern, so it would
        // pass for the black entries, such as Shadow, while painting nothing.
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), colour);
    }
}

void TestPalettes::otherRolesAreInherited_data()
{
    QTest::addColumn<QString>("gauge");
    for (const char *name : {"dial", "dial_2", "dial_3", "lcdNumber"})
        QTest::newRow(name) << name;
}

void TestPalettes::otherRolesAreInherited()
{
    QFETCH(QString, gauge);
    const QWidget *widget = this->gauge(gauge);
    // The expected brushes are read from the parent at run time, since these roles depend on the
    // application's palette, which can differ between systems.
    const QPalette inherited = widget->parentWidget()->palette();
    // PlaceholderText is left out: Qt derives it from Text.
    for (const QPalette::ColorRole role :
         {QPalette::Highlight, QPalette::HighlightedText, QPalette::Link, QPalette::LinkVisited})
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(widget->palette().brush(group, role), inherited.brush(group, role));
}

void TestPalettes::disabledGaugeTakesTheDisabledColours()
{
    // The dashboard never disables a gauge; one that is disabled draws in the
    // Disabled group, whose text colour differs from the enabled one on dial.
    QDial *dial = d_->form.dial;
    // An enabled gauge may be in the Active or the Inactive group, depending on whether its window
    // is the active one, so only Disabled is ruled out.
    QVERIFY(dial->palette().currentColorGroup() != QPalette::Disabled);
    dial->setEnabled(false);
    QCOMPARE(dial->palette().currentColorGroup(), QPalette::Disabled);
    // Without a group argument, color() reads the current group. The enabled colour of this role
    // is white, so a dial left in another group would fail here.
    QCOMPARE(dial->palette().color(QPalette::WindowText), QColor(42, 43, 41));
    dial->setEnabled(true);
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
