#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

// Brings POSIX signals to the event loop of the thread that makes it: the
// handler only writes a byte to a self-pipe, which a QSocketNotifier reads,
// and received() is emitted there. It takes the signals over from whatever
// handles them and gives them back when destroyed. One at a time.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalNotifier() override;

    // Whether the signals were taken over; if not, the errno of the failed pipe.
    bool isValid() const { return notifier_ != nullptr; }
    int error() const { return error_; }

signals:
    void received();

private:
    static void onSignal(int signal);

    QSocketNotifier *notifier_ = nullptr;
    int error_ = 0;
    std::vector<std::pair<int, struct sigaction>> previous_;
};
