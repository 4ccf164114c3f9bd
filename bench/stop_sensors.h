#pragma once

#include "ui/ui_mainwindow.h"

// Ends both sensors' runs and joins them, so that a benchmark decides which
// values the dashboard sees. Start (the form's start()) runs them again.
inline void stopSensors(Ui_MainWindow &form)
{
    for (QThread *sensor :
         {static_cast<QThread *>(form.r.get()), static_cast<QThread *>(form.t.get())}) {
        sensor->requestInterruption();
        sensor->wait();
    }
}
