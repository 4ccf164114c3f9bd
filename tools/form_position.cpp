// Prints where a widget of the dashboard's form sits in the window, as the
// x and y of its middle from the window's top left corner, so that scripts
// clicking the real window aim where the form puts the widget:
//   form_position pushButton_2   ->   1164 192

#include "app/dashboard.h"

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
// Sends stderr to /dev/null while it lives. The form starts its workers, and
// on a machine without the Pi's GPIO header the pin toggler says so: of no
// interest here, where only the layout is asked for.
class QuietStderr
{
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    const int saved_;
};

// The middle of the widget named, in the window laid out as it is shown.
std::optional<QPoint> middleOf(const QString &name)
{
    const QuietStderr quiet;
    Dashboard dashboard(Dashboard::OnTermination::KeepDefault);
    dashboard.window.show();
    const auto *widget = dashboard.window.findChild<QWidget *>(name);
    if (!widget)
        return std::nullopt;
    return QRect(widget->mapTo(&dashboard.window, QPoint(0, 0)), widget->size()).center();
}
} // namespace

int main(int argc, char *argv[])
{
    // Laid out, never drawn: no display is needed, whatever the caller's is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const DashboardApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: form_position WIDGET (an object name of the form)\n");
        return 2;
    }
    const std::optional<QPoint> middle = middleOf(args[1]);
    if (!middle) {
        std::fprintf(stderr, "form_position: the form has no widget %s\n", qPrintable(args[1]));
        return 1;
    }
    std::printf("%d %d\n", middle->x(), middle->y());
    return 0;
}
