/*
 * Runs the job on its own thread; stop() sets the interruption flag before waking the pacer, so
 * the woken pause sees it.
 */
#include "timing/paced_thread.h"

#include "timing/pacer.h"

PacedThread::PacedThread(std::unique_ptr<Pacer> pacer, Job job)
    : pacer_(std::move(pacer)), job_(std::move(job))
{}

PacedThread::~PacedThread()
{
    stop();
}

void PacedThread::stop()
{
    requestInterruption();
    pacer_->wake();
    wait();
}

void PacedThread::run()
{
    job_(*pacer_);
}
