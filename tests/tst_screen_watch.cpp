// The watch on the screen's device node: it tells once when the node goes or
// another stands in its place, and never while it stays.

#include "app/screen_watch.h"

#include <QFile>
#include <QtTest>

#include <cstdio>

class TestScreenWatch : public QObject
{
    Q_OBJECT

private slots:
    void tellsOnceWhenTheNodeGoes_data();
    void tellsOnceWhenTheNodeGoes();
};

void TestScreenWatch::tellsOnceWhenTheNodeGoes_data()
{
    QTest::addColumn<QString>("change"); // what happens to the node
    QTest::addColumn<bool>("gone");
    QTest::newRow("left alone") << "none" << false;
    QTest::newRow("written to") << "write" << false;
    QTest::newRow("removed") << "remove" << true;
    // A driver that takes over makes a node of the same name, as vc4 makes
    // its own /dev/fb0 after the firmware's goes.
    QTest::newRow("made again under the same name") << "replace" << true;
}

void TestScreenWatch::tellsOnceWhenTheNodeGoes()
{
    QFETCH(QString, change);
    QFETCH(bool, gone);

    QTemporaryDir dev;
    const QString node = dev.filePath("fb0");
    const auto make = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    QVERIFY(make(node));
    int told = 0;
    const ScreenWatch watch(
        node, [&] { ++told; }, std::chrono::milliseconds(10));

    if (change == "write") {
        QFile file(node);
        QVERIFY(file.open(QIODevice::Append));
        file.write("frame");
    } else if (change == "remove") {
        QVERIFY(QFile::remove(node));
    } else if (change == "replace") {
        // Made while the old one still exists, so it cannot reuse its inode.
        QVERIFY(make(node + ".new"));
        QCOMPARE(std::rename(QFile::encodeName(node + ".new").constData(),
                             QFile::encodeName(node).constData()),
                 0);
    }
    if (gone)
        QTRY_COMPARE(told, 1);
    // Many more looks: nothing (more) to tell.
    QTest::qWait(200);
    QCOMPARE(told, gone ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestScreenWatch)
#include "tst_screen_watch.moc"
