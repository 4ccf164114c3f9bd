#include "ui/ui_mainwindow.h"

#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Collects a sensor's values on the GUI thread, as the gauges receive them.
class Listener : public QObject
{
public:
    template <typename Sensor>
    explicit Listener(Sensor *sensor)
    {
        connect(sensor, &Sensor::sinOut, this, [this](const QString &v) { values << v.toInt(); });
    }
    QVector<int> values;
};

// Within a cycle values step by one; a cycle ends on 0 and the next begins
// with 1, or with 0 again after a peak of 0. A restarted run would break this.
bool isUnbrokenRamp(const QVector<int> &values)
{
    for (int i = 1; i < values.size(); ++i) {
        const int before = values.at(i - 1), now = values.at(i);
        if (qAbs(now - before) != 1 && !(before == 0 && now == 0))
            return false;
    }
    return true;
}
} // namespace

class TestStartClose : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startLeavesRunningWorkersAlone();
    void startRunsEndedWorkersAgain();
    void closeEndsTheEventLoopWithZero();

private:
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Ui_MainWindow> form_;
};

void TestStartClose::init()
{
    window_ = std::make_unique<QMainWindow>();
    form_ = std::make_unique<Ui_MainWindow>();
    form_->setupUi(window_.get());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestStartClose::cleanup()
{
    form_.reset();
    window_.reset();
}

void TestStartClose::startLeavesRunningWorkersAlone()
{
    Listener fromR(form_->r.get());
    Listener fromT(form_->t.get());
    QTRY_VERIFY(fromR.values.size() >= 3 && fromT.values.size() >= 30);

    QTest::mouseClick(form_->pushButton, Qt::LeftButton);
    QVERIFY(form_->r->isRunning());
    QVERIFY(form_->t->isRunning());
    const int rBefore = fromR.values.size(), tBefore = fromT.values.size();
    QTRY_VERIFY(fromR.values.size() >= rBefore + 3 && fromT.values.size() >= tBefore + 30);

    QVERIFY2(isUnbrokenRamp(fromR.values), qPrintable(QString::number(fromR.values.size())));
    QVERIFY2(isUnbrokenRamp(fromT.values), qPrintable(QString::number(fromT.values.size())));
}

void TestStartClose::startRunsEndedWorkersAgain()
{
    for (QThread *worker :
         {static_cast<QThread *>(form_->r.get()), static_cast<QThread *>(form_->t.get())}) {
        worker->requestInterruption();
        QVERIFY(worker->wait(5'000));
    }
    QCoreApplication::sendPostedEvents();
    Listener fromR(form_->r.get());
    Listener fromT(form_->t.get());

    QTest::mouseClick(form_->pushButton, Qt::LeftButton);
    QVERIFY(form_->r->isRunning());
    QVERIFY(form_->t->isRunning());
    // A fresh run begins a fresh cycle: 1, or 0 after a peak of 0.
    QTRY_VERIFY(!fromR.values.isEmpty() && !fromT.values.isEmpty());
    QVERIFY2(fromR.values.first() <= 1, qPrintable(QString::number(fromR.values.first())));
    QVERIFY2(fromT.values.first() <= 1, qPrintable(QString::number(fromT.values.first())));
}

void TestStartClose::closeEndsTheEventLoopWithZero()
{
    QTimer::singleShot(200, form_->pushButton_2,
                       [this] { QTest::mouseClick(form_->pushButton_2, Qt::LeftButton); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window_->isVisible());
    // Workers that never end on their own are stopped and joined with the form.
    form_.reset();
}

QTEST_MAIN(TestStartClose)
#include "tst_start_close.moc"
