#include "app/dashboard.h"

int main(int argc, char *argv[])
{
    DashboardApplication application(argc, argv);
    Dashboard dashboard;
    dashboard.window.show();
    return application.exec();
}
