#include "ui/close_on_termination.h"
#include "ui/dashboard_style.h"
#include "ui/ui_mainwindow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    // The dashboard draws no OpenGL. Left alone, Qt's X11 backend loads an
    // OpenGL stack at start-up anyway (with Mesa's software renderer that is
    // LLVM, some 50 MB resident). A value the user chose still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    // Before the QApplication, which applies a style the user asks for over it.
    const DashboardStyle style;
    QApplication application(argc, argv);
    QMainWindow window;
    // Before the workers start; SIGTERM then ends the program as Close does.
    const CloseOnTermination termination(&window);
    // Declared last so that it goes first: the workers are stopped and joined
    // before the window they report to is destroyed.
    Ui_MainWindow form;
    form.setupUi(&window);
    window.show();
    return application.exec();
}
