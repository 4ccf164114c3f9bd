#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// What the dashboard's start-up chose (tests/startup_probe.cpp): the class of
// its style and of its GUI thread's event dispatcher.
struct StartUpChoice
{
    QString style;
    QString dispatcher;
};

// Starts STARTUP_PROBE on `platform` with `arguments`, the environment
// variable `name` removed or, with a `value`, set to it; nothing where the
// probe did not end normally.
inline std::optional<StartUpChoice> probeStartUp(const QString &platform,
                                                 const QStringList &arguments, const QString &name,
                                                 const std::optional<QString> &value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", platform);
    environment.remove(name);
    if (value)
        environment.insert(name, *value);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(STARTUP_PROBE, arguments);
    if (!probe.waitForFinished(15'000) || probe.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    return StartUpChoice{lines.value(0), lines.value(1)};
}
