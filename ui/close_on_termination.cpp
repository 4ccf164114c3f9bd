#include "ui/close_on_termination.h"

#include "process/error_line.h"

#include <QWidget>

#include <cstring>

CloseOnTermination::CloseOnTermination(QWidget *window)
{
    if (!notifier_.isValid()) {
        // Without it the signals keep their old meaning; the dashboard still runs.
        printErrorLine(std::string("SIGTERM and SIGINT will not close the window: pipe: ") +
                       std::strerror(notifier_.error()));
        return;
    }
    connect(&notifier_, &SignalNotifier::received, window, &QWidget::close);
}
