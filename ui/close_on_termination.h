#pragma once

#include "process/signal_notifier.h"

#include <QObject>

class QWidget;

// Ends the program on SIGTERM (how a service manager stops it) and SIGINT
// (Ctrl+C) as the Close button does: the window is closed on the GUI thread,
// the event loop returns 0 and everything is torn down in order, the workers
// joined and Qt's own state restored (on linuxfb and eglfs, the console's
// keyboard mode and cursor).
//
// Those two platforms install handlers of their own while the QApplication
// is constructed, which end the process with status 1 on these signals; so
// this is constructed after the QApplication and takes the two signals over
// from whatever handles them. Its destructor gives them back. One at a time.
class CloseOnTermination : public QObject
{
    Q_OBJECT

public:
    explicit CloseOnTermination(QWidget *window);

private:
    SignalNotifier notifier_{SIGTERM, SIGINT};
};
