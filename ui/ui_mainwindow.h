#pragma once

#include <QString>

#include <memory>

class DigitReadout;
class QDial;
class QLCDNumber;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;
class SpeedSensor1;
class SpeedSensor2;
class gpioctl;

// The dashboard form: fills a main window with its gauges and buttons, owns
// the worker threads and applies their values on the GUI thread.
class Ui_MainWindow
{
public:
    Ui_MainWindow();
    // Stops and joins the workers; they run until the form goes.
    ~Ui_MainWindow();

    Ui_MainWindow(const Ui_MainWindow &) = delete;
    Ui_MainWindow &operator=(const Ui_MainWindow &) = delete;

    void setupUi(QMainWindow *MainWindow);
    void retranslateUi(QMainWindow *MainWindow);

    // Slots, run on the GUI thread; each takes a sensor's value text.
    void SpeedSensor1(const QString &value);
    void speedsensor2(const QString &value);
    // Starts every worker that is not running; running ones are left alone.
    void start();

    // Widgets belong to the main window; these are non-owning.
    QWidget *centralwidget = nullptr;
    QDial *dial = nullptr;
    QDial *dial_2 = nullptr;
    QDial *dial_3 = nullptr;
    QLCDNumber *lcdNumber = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *pushButton_2 = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

    // The slot SpeedSensor1 hides the class of the same name here, hence ::.
    std::unique_ptr<::SpeedSensor1> r;
    std::unique_ptr<SpeedSensor2> t;
    std::unique_ptr<gpioctl> e;

private:
    // lcdNumber, as the readout it is made.
    DigitReadout *readout_ = nullptr;
};
