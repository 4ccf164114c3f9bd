// The dashboard's start-up as far as its style: prints the class of the
// style the application ends up with.

#include "ui/dashboard_style.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    const DashboardStyle style;
    QApplication application(argc, argv);
    std::puts(QApplication::style()->metaObject()->className());
    return 0;
}
