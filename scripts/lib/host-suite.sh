# Sourced by scripts/test and scripts/test-trixie: the host test suite, the
# same on every suite: host_suite DIR [CMAKE_OPTION...] builds the dashboard
# and its tests with -Werror into DIR and runs CTest (the X11 and Wayland
# window tests and the stale-pixel tests among them).
host_suite() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_WERROR=ON "${@:2}" &&
        cmake --build "$1" &&
        ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}
