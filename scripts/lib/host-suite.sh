# Sourced by scripts/test and scripts/test-suite (after
# scripts/lib/packages.sh): the host test suite, the same on every suite.

# host_suite DIR [CMAKE_OPTION...]: builds the dashboard and its tests with
# -Werror into DIR and runs CTest (the X11 and Wayland window tests and the
# stale-pixel tests among them).
host_suite() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASHBOARD_WERROR=ON "${@:2}" &&
        cmake --build "$1" &&
        ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}

# suite_tests SUITE DIR: installs what the host test suite needs on SUITE,
# the system this runs on, and runs it into DIR; on trixie, which has
# Raspberry Pi OS's labwc desktop (bookworm has not), with its window test.
suite_tests() {
    local extra=() options=()
    if [ "$1" = trixie ]; then
        extra=("${LABWC_TEST_PACKAGES[@]}")
        options=(-DDASHBOARD_LABWC_TEST=ON)
    fi
    ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${extra[@]}" &&
        host_suite "$2" "${options[@]}"
}
