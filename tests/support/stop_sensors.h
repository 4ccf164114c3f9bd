#pragma once

#include "sensors/speed_sensor1.h"
#include "sensors/speed_sensor2.h"
#include "ui/ui_mainwindow.h"

// Ends both sensors' runs and joins them, so that a test or benchmark decides which
// values the dashboard sees. Start (the form's start()) runs them again.
inline void stopSensors(Ui_MainWindow &form)
{
    form.r->stop();
    form.t->stop();
}
