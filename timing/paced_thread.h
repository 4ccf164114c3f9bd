#pragma once

#include <QThread>

#include <functional>
#include <memory>

class Pacer;

// A worker thread that runs one job, paced by a Pacer of its own, and that can
// be stopped at any moment: stop() asks the job to stop, cuts its current
// pause short and joins the thread. The destructor stops it too, so no worker
// can be destroyed while its thread still runs.
//
// run() is final: the job is all the thread does. It gets what it uses when it
// is handed over (by value, or by reference to what outlives the worker),
// never from a derived class's members, which are gone before this class's
// destructor joins the thread. A derived class whose signals the job emits
// calls stop() in its own destructor as well, while they are still its own.
class PacedThread : public QThread
{
    Q_OBJECT

public:
    // Runs on the thread until the pacer's pause() says stop.
    using Job = std::function<void(Pacer &pacer)>;

    PacedThread(std::unique_ptr<Pacer> pacer, Job job);
    ~PacedThread() override;

    // Returns once the thread has finished; at once if it is not running.
    void stop();

private:
    void run() final;

    const std::unique_ptr<Pacer> pacer_;
    const Job job_;
};
