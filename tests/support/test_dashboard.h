#pragma once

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
        for (QThread *sensor :
             {static_cast<QThread *>(form.r.get()), static_cast<QThread *>(form.t.get())}) {
            sensor->requestInterruption();
            if (!sensor->wait(5'000))
                return false;
        }
        QCoreApplication::removePostedEvents(&window, QEvent::MetaCall);
        return true;
    }

    QMainWindow window;
    // Declared after the window so that it goes first, joining its workers.
    Ui_MainWindow form;
};
