// ThreadSanitizer sees only the synchronisation done by code built with it.
// Debian's Qt is built without, so as far as TSan can tell a QMutex orders
// nothing, and neither does QThread::wait() returning once a thread has
// ended: it would report races between pieces of the dashboard's code that
// Qt keeps apart. Linked into every program of a ThreadSanitizer build (and
// only there), this stands in for those Qt calls made from the dashboard's
// and the tests' code, calls Qt's own, and tells TSan what Qt guarantees:
//   - an unlock of a QMutex happens before the next lock of it;
//   - everything a QThread's run() did happens before a wait(), isFinished()
//     or isRunning() that finds the thread ended.
// Nothing is ignored or suppressed: TSan still checks every access.

#include <QMutex>
#include <QThread>
#include <QVariant>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

namespace {
// Qt's own definition of a function that the program's definition hides.
template <typename Function>
Function qtOwn(const char *mangledName)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, mangledName));
}

bool isOver(const QThread *thread, bool over)
{
    if (over)
        __tsan_acquire(const_cast<QThread *>(thread));
    return over;
}
} // namespace

void QMutex::lock() noexcept
{
    static const auto own = qtOwn<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    own(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) noexcept
{
    static const auto own = qtOwn<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = own(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto own = qtOwn<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    own(this);
}

void QThread::start(Priority priority)
{
    static const auto own = qtOwn<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    // finished() is emitted on the thread itself after run() has returned,
    // before Qt marks the thread ended and wakes its waiters.
    const char *annotated = "_q_tsanReleaseOnFinish";
    if (!property(annotated).toBool()) {
        setProperty(annotated, true);
        connect(
            this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    }
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto own =
        qtOwn<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    return isOver(this, own(this, deadline));
}

bool QThread::wait(unsigned long time)
{
    static const auto own = qtOwn<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    return isOver(this, own(this, time));
}

bool QThread::isFinished() const
{
    static const auto own = qtOwn<bool (*)(const QThread *)>("_ZNK7QThread10isFinishedEv");
    return isOver(this, own(this));
}

bool QThread::isRunning() const
{
    static const auto own = qtOwn<bool (*)(const QThread *)>("_ZNK7QThread9isRunningEv");
    return !isOver(this, !own(this));
}
