#include "process/signal_notifier.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {
// The handler a signal has now.
void (*handlerOf(int signal))(int)
{
    struct sigaction current = {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}
} // namespace

// The handler has one self-pipe: a second notifier must neither take it over
// nor any signal, and a refused signal leaves every handler as it was.
class TestSignalNotifier : public QObject
{
    Q_OBJECT

private slots:
    void aSecondNotifierTakesNothingFromTheFirst()
    {
        auto first = std::make_unique<SignalNotifier>(std::initializer_list<int>{SIGUSR1});
        QVERIFY(first->isValid());
        QSignalSpy firstReceived(first.get(), &SignalNotifier::received);
        {
            SignalNotifier second{SIGUSR2};
            QVERIFY(!second.isValid());
            QCOMPARE(second.errorString(),
                     std::string("another signal notifier holds the signals"));
            QVERIFY(handlerOf(SIGUSR2) == SIG_DFL);
        }
        ::kill(::getpid(), SIGUSR1);
        QVERIFY(firstReceived.wait(5'000));

        first.reset();
        QVERIFY(handlerOf(SIGUSR1) == SIG_DFL);
        SignalNotifier next{SIGUSR2};
        QVERIFY2(next.isValid(), next.errorString().c_str());
        QSignalSpy nextReceived(&next, &SignalNotifier::received);
        ::kill(::getpid(), SIGUSR2);
        QVERIFY(nextReceived.wait(5'000));
    }

    // SIGKILL's handler cannot be changed: SIGUSR1, taken before it, is given back.
    void aRefusedSignalGivesBackThoseTaken()
    {
        {
            SignalNotifier refused{SIGUSR1, SIGKILL};
            QVERIFY(!refused.isValid());
            QCOMPARE(refused.errorString(), std::string("sigaction(SIGKILL): Invalid argument"));
            QVERIFY(handlerOf(SIGUSR1) == SIG_DFL);
        }
        SignalNotifier after{SIGUSR1};
        QVERIFY2(after.isValid(), after.errorString().c_str());
    }
};

QTEST_GUILESS_MAIN(TestSignalNotifier)
#include "tst_signal_notifier.moc"
