#pragma once

#include <QPointer>
#include <QStyle>

// Makes Qt's Fusion style the dashboard's look unless the user names another.
// The gauges' colours were chosen on Fusion. Left alone, Qt takes the style the platform names, and
// where the platform names none (linuxfb, minimal) the first it knows: Windows.
//
// Construct it before the QApplication and keep it until that is gone. A
// style asked for with -style, -style= or QT_STYLE_OVERRIDE still wins: Qt
// applies it over this one while the QApplication is being constructed.
class DashboardStyle
{
public:
    DashboardStyle();
    // Deletes the style if the user's replaced it; Qt deletes it otherwise.
    ~DashboardStyle();

    DashboardStyle(const DashboardStyle &) = delete;
    DashboardStyle &operator=(const DashboardStyle &) = delete;

private:
    QPointer<QStyle> fusion_;
};
