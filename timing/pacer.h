#pragma once

// The clock a worker paces itself by. Pauses are measured from deadline to
// deadline, not from the moment pause() is called, so thousands of short
// sleeps do not add up their oversleep; after a hold-up the deadlines start
// again from now rather than all falling due at once (Schedule).
class Pacer
{
public:
    virtual ~Pacer() = default;

    // The next pause is counted from now.
    virtual void restart() = 0;

    // Waits until `ms` milliseconds after the previous deadline. Returns false,
    // at once or in mid-wait, when the calling thread has been asked to stop.
    virtual bool pause(int ms) = 0;

    // Ends a wait in progress so that the calling thread's stop request is
    // seen now rather than at the deadline. Safe from any thread.
    virtual void wake() = 0;
};
