#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

class QSocketNotifier;

// Brings POSIX signals to the event loop of the thread that makes it: the
// handler only writes a byte to a self-pipe, which a QSocketNotifier reads,
// and received() is emitted there. It takes the signals over from whatever
// handles them and gives them back when destroyed. The handler has one pipe,
// so one notifier exists at a time: another made meanwhile takes nothing.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalNotifier() override;

    // Whether the signals were taken over; if not, none of them was.
    bool isValid() const { return notifier_ != nullptr; }
    // Why they were not, as "pipe2: Too many open files"; empty if they were.
    const std::string &errorString() const { return errorString_; }

signals:
    void received();

private:
    static void onSignal(int signal);
    void giveSignalsBack();

    QSocketNotifier *notifier_ = nullptr;
    std::string errorString_;
    std::vector<std::pair<int, struct sigaction>> previous_;
};
