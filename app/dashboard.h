#pragma once

#include "ui/close_on_termination.h"
#include "ui/dashboard_style.h"
#include "ui/ui_mainwindow.h"

#include <QApplication>
#include <QMainWindow>

#include <optional>

// What the QApplication takes up while it is being constructed, so set
// before it and kept until it is gone: the dashboard's style, its choice of
// no OpenGL and of Qt's own event loop. A base of DashboardApplication, which
// orders that.
class DashboardDefaults
{
protected:
    DashboardDefaults();

private:
    DashboardStyle style_;
};

// The QApplication as the dashboard starts it: its style, no OpenGL stack,
// Qt's own event loop, and what the user asks for on the command line or in
// the environment over each.
class DashboardApplication : private DashboardDefaults, public QApplication
{
public:
    DashboardApplication(int &argc, char **argv);

    // Whether the platform found a screen to show the window on. Without one
    // Qt aborts when the window is shown; this says so in one line instead.
    bool hasScreen() const;
};

// The dashboard's window as the program runs it: the form on a main window
// that SIGTERM and SIGINT close as Close does. Made after the
// DashboardApplication; the workers start at once, the window shows on
// show().
class Dashboard
{
public:
    // KeepDefault leaves the two signals to end the process, for a window
    // that is never shown or an event loop that is not run.
    enum class OnTermination { CloseWindow, KeepDefault };

    explicit Dashboard(OnTermination onTermination = OnTermination::CloseWindow);

    Dashboard(const Dashboard &) = delete;
    Dashboard &operator=(const Dashboard &) = delete;

    QMainWindow window;

private:
    // Before the workers start; SIGTERM then ends the program as Close does.
    std::optional<CloseOnTermination> termination_;

public:
    // Declared last so that it goes first: the workers are stopped and joined
    // before the window they report to is destroyed.
    Ui_MainWindow form;
};

// Ends both sensors' runs and joins them, so that the caller (a test, a
// benchmark, the emulated board's screen check) decides which values the
// dashboard shows. Start (the form's start()) runs them again.
void stopSensors(Ui_MainWindow &form);
