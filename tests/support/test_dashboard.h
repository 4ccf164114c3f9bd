#pragma once

#include "app/dashboard.h"
#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"

#include <QCoreApplication>

// The dashboard's window and form, built as the program builds them, for
// tests that look inside. The window is not the program's: SIGTERM and
// SIGINT keep ending the test.
struct TestDashboard
{
    TestDashboard() : dashboard(Dashboard::OnTermination::KeepDefault) {}

    // Ends the sensors' runs and drops the values they have queued, so that
    // a test's own values are the only ones that arrive.
    bool quietSensors()
    {
        stopSensors(form);
        QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
        return !form.r->isRunning() && !form.t->isRunning();
    }

    Dashboard dashboard;
    QMainWindow &window = dashboard.window;
    Ui_MainWindow &form = dashboard.form;
};
