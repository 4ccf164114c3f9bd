// The dashboard runs Qt's own event loop, not GLib's, unless the user says
// otherwise in QT_NO_GLIB: an empty value leaves Qt's default, GLib's.

#include "support/startup_probe.h"

#include <QtTest>

class TestEventLoop : public QObject
{
    Q_OBJECT

private slots:
    void loopChosen_data();
    void loopChosen();
};

void TestEventLoop::loopChosen_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("set");       // whether the user set QT_NO_GLIB
    QTest::addColumn<QString>("noGlib"); // and to what
    QTest::addColumn<bool>("glib");

    QTest::newRow("offscreen") << "offscreen" << false << "" << false;
    QTest::newRow("minimal") << "minimal" << false << "" << false;
    QTest::newRow("QT_NO_GLIB=1") << "offscreen" << true << "1" << false;
    QTest::newRow("QT_NO_GLIB empty") << "offscreen" << true << "" << true;
}

void TestEventLoop::loopChosen()
{
    QFETCH(QString, platform);
    QFETCH(bool, set);
    QFETCH(QString, noGlib);
    QFETCH(bool, glib);

    const std::optional<StartUpChoice> choice =
        probeStartUp(platform, {}, "QT_NO_GLIB", set ? std::optional(noGlib) : std::nullopt);
    QVERIFY(choice);
    const QString &dispatcher = choice->dispatcher;
    QVERIFY2(dispatcher.contains("EventDispatcher"), qPrintable(dispatcher));
    QCOMPARE(dispatcher.contains("Glib"), glib);
}

QTEST_GUILESS_MAIN(TestEventLoop)
#include "tst_event_loop.moc"
