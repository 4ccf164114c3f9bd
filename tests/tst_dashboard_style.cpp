// The dashboard's look is Fusion wherever the user asks for no other style,
// on platforms that name no style too (linuxfb does not; Qt would take
// Windows there); a style asked for on the command line or in the
// environment wins.

#include "support/startup_probe.h"

#include <QtTest>

class TestDashboardStyle : public QObject
{
    Q_OBJECT

private slots:
    void styleChosen_data();
    void styleChosen();
};

void TestDashboardStyle::styleChosen_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("override"); // QT_STYLE_OVERRIDE; empty for unset
    QTest::addColumn<QString>("style");

    // minimal, like linuxfb, names no style; offscreen names Fusion.
    QTest::newRow("no platform style") << "minimal" << QStringList() << ""
                                       << "QFusionStyle";
    QTest::newRow("platform's Fusion") << "offscreen" << QStringList() << ""
                                       << "QFusionStyle";
    QTest::newRow("-style windows") << "minimal" << QStringList{"-style", "windows"} << ""
                                    << "QWindowsStyle";
    QTest::newRow("-style=windows") << "minimal" << QStringList{"-style=windows"} << ""
                                    << "QWindowsStyle";
    QTest::newRow("-style windows, platform's Fusion")
        << "offscreen" << QStringList{"-style", "windows"} << ""
        << "QWindowsStyle";
    QTest::newRow("QT_STYLE_OVERRIDE") << "minimal" << QStringList() << "windows"
                                       << "QWindowsStyle";
    QTest::newRow("-style over QT_STYLE_OVERRIDE")
        << "minimal" << QStringList{"-style", "fusion"} << "windows"
        << "QFusionStyle";
    // Qt warns and ignores it.
    QTest::newRow("-style nosuch") << "minimal" << QStringList{"-style", "nosuch"} << ""
                                   << "QFusionStyle";
}

void TestDashboardStyle::styleChosen()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(QString, override);
    QFETCH(QString, style);

    const std::optional<StartUpChoice> choice =
        probeStartUp(platform, arguments, "QT_STYLE_OVERRIDE",
                     override.isEmpty() ? std::nullopt : std::optional(override));
    QVERIFY(choice);
    QCOMPARE(choice->style, style);
}

QTEST_GUILESS_MAIN(TestDashboardStyle)
#include "tst_dashboard_style.moc"
