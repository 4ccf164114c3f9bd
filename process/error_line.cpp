#include "process/error_line.h"

#include <QCoreApplication>

#include <cstdio>

void printErrorLine(const std::string &line)
{
    const std::string text =
        QCoreApplication::applicationName().toLocal8Bit().toStdString() + ": " + line + "\n";
    std::fputs(text.c_str(), stderr);
}
