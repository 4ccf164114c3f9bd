#include "ui/ui_mainwindow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    // Declared last so that it goes first: the workers are stopped and joined
    // before the window they report to is destroyed.
    Ui_MainWindow form;
    form.setupUi(&window);
    window.show();
    return application.exec();
}
