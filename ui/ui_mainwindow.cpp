/*
 * Builds a dashboard of three dials and a digit readout and drives it from worker threads.
 * setupUi() creates the widgets, connects both sensors' text signals and only then starts the
 * workers, so every gauge exists before a value can arrive. Each value is parsed on the GUI
 * thread: SpeedSensor1() moves one dial, speedsensor2() two dials and the readout. The third
 * worker is started alongside them but sends nothing to the form.
 */
#include "ui/ui_mainwindow.h"

#include "gpio/gpioctl.h"
#include "painting/digit_readout.h"
#include "painting/frame_limiter.h"
#include "painting/knob_dial.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "ui/dashboard_palettes.h"

#include <QCoreApplication>
#include <QDial>
#include <QFont>
#include <QLCDNumber>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtGlobal>

namespace {
// With wrapping on, QDial folds an out-of-range value back into its range
// (100 on 0..99 would show 1); a gauge must hold at its end instead.
void setBounded(QDial *dial, int value)
{
    dial->setValue(qBound(dial->minimum(), value, dial->maximum()));
}
} // namespace

Ui_MainWindow::Ui_MainWindow() = default;

// Defaulted here because unique_ptr needs the complete worker types to delete them, and the header
// only declares them. Members are destroyed in reverse order: e, t, then r.
Ui_MainWindow::~Ui_MainWindow() = default;

void Ui_MainWindow::setupUi(QMainWindow *MainWindow)
{
    MainWindow->setObjectName(QString::fromUtf8("MainWindow"));
    MainWindow->resize(1280, 400);

    // No layout manages the gauges: their pixel geometries are laid out for the 1280 by 400 window
    // and do not follow a resize.
    centralwidget = new QWidget(MainWindow);
    centralwidget->setObjectName(QString::fromUtf8("centralwidget"));

    dial = new KnobDial(centralwidget);
    dial->setObjectName(QString::fromUtf8("dial"));
    dial->setGeometry(QRect(30, 40, 171, 171));
    dial->setPalette(DashboardPalettes::dial());
    dial->setAutoFillBackground(false);

    dial_2 = new KnobDial(centralwidget);
    dial_2->setObjectName(QString::fromUtf8("dial_2"));
    dial_2->setGeometry(QRect(480, 30, 171, 191));
    dial_2->setPalette(DashboardPalettes::dial2());
    // The range comes before the value: under QDial's default maximum of 99, setValue(500) would
    // be cut to 99.
    dial_2->setMaximum(999);
    dial_2->setValue(500);
    dial_2->setOrientation(Qt::Horizontal);

    dial_3 = new KnobDial(centralwidget);
    dial_3->setObjectName(QString::fromUtf8("dial_3"));
    dial_3->setEnabled(true);
    dial_3->setGeometry(QRect(230, 170, 231, 211));
    dial_3->setPalette(DashboardPalettes::dial3());
    QFont font;
    font.setPointSize(20);
    dial_3->setFont(font);
    dial_3->setMouseTracking(false);
    dial_3->setTabletTracking(false);
    dial_3->setFocusPolicy(Qt::WheelFocus);
    dial_3->setAcceptDrops(false);
    dial_3->setLayoutDirection(Qt::RightToLeft);
    dial_3->setAutoFillBackground(false);
    dial_3->setStyleSheet(QString::fromUtf8("color: rgb(52, 101, 164);"));
    dial_3->setInputMethodHints(Qt::ImhNone);
    dial_3->setMaximum(5000);
    dial_3->setValue(1000);
    dial_3->setSliderPosition(1000);
    dial_3->setTracking(true);
    dial_3->setInvertedAppearance(false);
    dial_3->setInvertedControls(false);
    dial_3->setNotchTarget(100.0);
    dial_3->setNotchesVisible(true);

    // One object under two pointers: lcdNumber serves the plain QLCDNumber settings, readout_
    // gives speedsensor2() access to displayChangedDigits().
    lcdNumber = readout_ = new DigitReadout(centralwidget);
    lcdNumber->setObjectName(QString::fromUtf8("lcdNumber"));
    lcdNumber->setGeometry(QRect(770, 120, 251, 101));
    lcdNumber->setPalette(DashboardPalettes::lcdNumber());
    lcdNumber->setAutoFillBackground(false);
    lcdNumber->setStyleSheet(QString::fromUtf8("color: rgb(46, 52, 54);"));
    lcdNumber->setFrameShape(QFrame::NoFrame);
    lcdNumber->setFrameShadow(QFrame::Plain);
    lcdNumber->setLineWidth(0);
    lcdNumber->setMidLineWidth(0);
    lcdNumber->setSmallDecimalPoint(true);
    lcdNumber->setDigitCount(5);
    lcdNumber->setSegmentStyle(QLCDNumber::Outline);

    pushButton = new QPushButton(centralwidget);
    pushButton->setObjectName(QString::fromUtf8("pushButton"));
    pushButton->setGeometry(QRect(1120, 130, 89, 25));
    pushButton_2 = new QPushButton(centralwidget);
    pushButton_2->setObjectName(QString::fromUtf8("pushButton_2"));
    pushButton_2->setGeometry(QRect(1120, 180, 89, 25));

    MainWindow->setCentralWidget(centralwidget);
    menubar = new QMenuBar(MainWindow);
    menubar->setObjectName(QString::fromUtf8("menubar"));
    menubar->setGeometry(QRect(0, 0, 1280, 28));
    MainWindow->setMenuBar(menubar);
    statusbar = new QStatusBar(MainWindow);
    statusbar->setObjectName(QString::fromUtf8("statusbar"));
    MainWindow->setStatusBar(statusbar);

    dial->setWrapping(true);
    dial_2->setWrapping(true);
    dial_3->setWrapping(true);

    retranslateUi(MainWindow);

    QObject::connect(pushButton_2, &QPushButton::clicked, MainWindow, &QMainWindow::close);

    // The form is no QObject, so the main window is the receiving context:
    // values emitted on the worker threads are queued to the GUI thread and
    // applied there one by one, in order.
    r = std::make_unique<::SpeedSensor1>();
    t = std::make_unique<SpeedSensor2>();
    // The lambdas capture the form itself, while the connection's lifetime follows the main window
    // and the sender. The form must therefore exist for as long as queued values can still be
    // delivered.
    QObject::connect(r.get(), &::SpeedSensor1::sinOut, MainWindow,
                     [this](const QString &value) { SpeedSensor1(value); });
    QObject::connect(t.get(), &SpeedSensor2::sinOut, MainWindow,
                     [this](const QString &value) { speedsensor2(value); });
    e = std::make_unique<gpioctl>();

    lcdNumber->display(0);
    QObject::connect(pushButton, &QPushButton::clicked, MainWindow, [this] { start(); });

    r->start();
    t->start();
    e->start();

    limitRepaintsToFrameRate(MainWindow);
}

void Ui_MainWindow::retranslateUi(QMainWindow *MainWindow)
{
    MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow", nullptr));
    // This replaces all window flags, and Qt hides a visible window when they are set. A call
    // after show() needs another show().
    MainWindow->setWindowFlags(Qt::FramelessWindowHint);
    pushButton->setText(QCoreApplication::translate("MainWindow", "启动", nullptr));
    pushButton_2->setText(QCoreApplication::translate("MainWindow", "关闭", nullptr));
}

// The dial keeps QDial's default range of 0 to 99, so "150" holds it at 99. Text that is no
// integer parses as 0 and sends it to the start.
void Ui_MainWindow::SpeedSensor1(const QString &value)
{
    setBounded(dial, value.toInt());
}

// One number feeds three gauges: "123" puts dial_2 at 123, the readout at 123 and dial_3 at 1230.
// Each dial is bounded on its own, so from 500 up dial_3 rests at its maximum of 5000 while dial_2
// still moves, up to 999. The readout gets the number unbounded.
void Ui_MainWindow::speedsensor2(const QString &value)
{
    const int n = value.toInt();
    setBounded(dial_2, n);
    readout_->displayChangedDigits(n);
    setBounded(dial_3, n * 10);
}

// setupUi() has already started the workers, so the button matters only for one that has ended
// since.
void Ui_MainWindow::start()
{
    r->start();
    t->start();
    e->start();
}
