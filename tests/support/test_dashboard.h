#pragma once

#include "gpio/gpioctl.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "ui/ui_mainwindow.h"

#include <QCoreApplication>
#include <QMainWindow>

// The dashboard's window and form, built as the program builds them, for
// tests that look inside.
struct TestDashboard
{
    TestDashboard() { form.setupUi(&window); }

    // Ends the sensors' runs and drops the values they have queued, so that
    // a test's own values are the only ones that arrive.
    bool quietSensors()
    {
        form.r->stop();
        form.t->stop();
        QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
        return !form.r->isRunning() && !form.t->isRunning();
    }

    QMainWindow window;
    // Declared after the window so that it goes first, joining its workers.
    Ui_MainWindow form;
};
