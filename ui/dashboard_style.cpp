#include "ui/dashboard_style.h"

#include <QApplication>
#include <QStyleFactory>

DashboardStyle::DashboardStyle() : fusion_(QStyleFactory::create("fusion"))
{
    QApplication::setStyle(fusion_);
}

DashboardStyle::~DashboardStyle()
{
    // Replaced, it was never given a parent: no QApplication existed yet.
    if (fusion_ && !fusion_->parent())
        delete fusion_.data();
}
