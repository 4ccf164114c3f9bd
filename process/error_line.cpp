#include "process/error_line.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>

namespace {
// The one home of the program's prefix.
void printLine(const std::string &line)
{
    // Before the QApplication exists Qt knows no name yet; the C library's
    // is the same file name.
    const QString name = QCoreApplication::applicationName();
    const std::string text = (name.isEmpty() ? std::string(program_invocation_short_name)
                                             : name.toLocal8Bit().toStdString()) +
                             ": " + line + "\n";
    std::fputs(text.c_str(), stderr);
}
} // namespace

void printErrorLine(const std::string &line)
{
    printLine(line);
}

void printStatusLine(const std::string &line)
{
    printLine(line);
}
