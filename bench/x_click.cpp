// Clicks the left mouse button at x y through XTest and prints, in
// nanoseconds of CLOCK_REALTIME, when the X server had taken the release:
// the moment a button's clicked() fires from. xdotool cannot serve for
// timing: it takes a hundred milliseconds and more of its own.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open display '%s'\n", argv[0], XDisplayName(nullptr));
        return 1;
    }
    XTestFakeMotionEvent(display, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    XCloseDisplay(display);
    return 0;
}
