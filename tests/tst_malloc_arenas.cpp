// The dashboard's threads share one malloc arena, unless the user has set
// glibc's limit (MALLOC_ARENA_MAX, or its tunable), which then wins.

#include <QProcess>
#include <QtTest>

// Each row runs the probe as a process of its own, because glibc takes these settings from the
// environment a process starts with.
class TestMallocArenas : public QObject
{
    Q_OBJECT

private slots:
    void arenas_data();
    void arenas();
};

void TestMallocArenas::arenas_data()
{
    QTest::addColumn<QString>("variable"); // empty for none
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("shared"); // one arena for every thread

    QTest::newRow("no limit set") << ""
                                  << "" << true;
    QTest::newRow("MALLOC_ARENA_MAX") << "MALLOC_ARENA_MAX"
                                      << "4" << false;
    QTest::newRow("tunable") << "GLIBC_TUNABLES"
                             << "glibc.malloc.arena_max=4" << false;
    // GLIBC_TUNABLES is set here but says nothing about arenas, so its mere presence must not
    // count as the user's limit.
    QTest::newRow("another tunable") << "GLIBC_TUNABLES"
                                     << "glibc.malloc.tcache_count=0" << true;
}

void TestMallocArenas::arenas()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, shared);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are cleared first; otherwise a limit set where the tests run would decide the
    // rows meant to have none.
    environment.remove("MALLOC_ARENA_MAX");
    environment.remove("GLIBC_TUNABLES");
    if (!variable.isEmpty())
        environment.insert(variable, value);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(ARENA_PROBE, QStringList());
    QVERIFY(probe.waitForFinished(15'000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    bool ok = false;
    const int arenas = probe.readAllStandardOutput().trimmed().toInt(&ok);
    QVERIFY(ok);
    if (shared)
        QCOMPARE(arenas, 1);
    else
        QVERIFY2(arenas > 1, qPrintable(QString::number(arenas)));
}

QTEST_GUILESS_MAIN(TestMallocArenas)
#include "tst_malloc_arenas.moc"
