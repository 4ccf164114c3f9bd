#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

#include <sys/types.h>

// Notices when the device the dashboard shows on goes away: the firmware's
// framebuffer that a Pi's vc4 removes when it takes over, a card whose
// driver unbinds. The program must not go on drawing on a screen that no
// longer exists; it ends, and the console unit starts it again on what is
// there now.
//
// It looks at the device's node once every `interval` on the thread it
// lives on: one stat(), nothing a Pi would notice. A node made again under
// the same name (vc4's own /dev/fb0 after the firmware's) is another device,
// told apart by its inode.
class ScreenWatch : public QObject
{
public:
    // gone() is called once, at the first look that finds `device` missing
    // or replaced; then the watch stops.
    ScreenWatch(const QString &device, std::function<void()> gone,
                std::chrono::milliseconds interval = std::chrono::seconds(1));

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString device_;
    std::function<void()> gone_;
    ino_t inode_ = 0;
    dev_t node_ = 0;
    int timer_ = 0;
};
