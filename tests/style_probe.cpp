// The dashboard's start-up as far as its QApplication: prints the class of
// the style the application ends up with.

#include "app/dashboard.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    const DashboardApplication application(argc, argv);
    std::puts(QApplication::style()->metaObject()->className());
    return 0;
}
