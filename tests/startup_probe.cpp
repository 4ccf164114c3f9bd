// The dashboard's start-up as far as its QApplication: prints the class of
// the style the application ends up with, and on a second line the class of
// the GUI thread's event dispatcher.

#include "app/dashboard.h"

#include <QAbstractEventDispatcher>

#include <cstdio>

int main(int argc, char *argv[])
{
    const DashboardApplication application(argc, argv);
    std::puts(QApplication::style()->metaObject()->className());
    std::puts(QCoreApplication::eventDispatcher()->metaObject()->className());
    return 0;
}
