#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// What a helper tool (xdotool, xprop) printed, or nothing when it failed.
inline std::optional<QString> runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(15'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
