#include "ui/close_on_termination.h"

#include "process/error_line.h"

#include <QWidget>

CloseOnTermination::CloseOnTermination(QWidget *window)
{
    if (!notifier_.isValid()) {
        // Without it the signals keep their old meaning; the dashboard still runs.
        printErrorLine("SIGTERM and SIGINT will not close the window: " + notifier_.errorString());
        return;
    }
    connect(&notifier_, &SignalNotifier::received, window, &QWidget::close);
}
