# Sourced by the scripts: installs Debian packages that are missing, once,
# on the suites the scripts support (scripts/lib/deb-suite.sh).
. "$(dirname "${BASH_SOURCE[0]}")/deb-suite.sh"

# Runs a command as root, through sudo when we are not root already.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "$(basename "$0"): need root to install packages: run it as root or install sudo" >&2
        return 1
    fi
}

# How long to wait for another package manager to let go of dpkg's or apt's
# lock: a Raspberry Pi updates itself for a while after its first boot, and so
# does a fresh server.
APT_LOCK_WAIT_S=${APT_LOCK_WAIT_S:-600}

# with_package_lock COMMAND...: runs an apt-get or dpkg command as root. While
# another package manager holds the lock, says so once, waits and tries again,
# for up to APT_LOCK_WAIT_S seconds.
with_package_lock() {
    local err status waited=0 holder
    err=$(mktemp) || return 1
    while :; do
        as_root "$@" 2>"$err" && status=0 || status=$?
        if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|locked by another process' "$err"; then
            cat "$err" >&2
            rm -f "$err"
            return "$status"
        fi
        holder=$(grep -m1 -oE 'held by process [0-9]+( \([^)]*\))?' "$err" || echo "held")
        if [ "$waited" -ge "$APT_LOCK_WAIT_S" ]; then
            echo "$(basename "$0"): the package manager's lock is still $holder after ${APT_LOCK_WAIT_S} s: let that finish, or set APT_LOCK_WAIT_S higher, and run this again" >&2
            rm -f "$err"
            return 1
        fi
        [ "$waited" -gt 0 ] ||
            echo "$(basename "$0"): another package manager has the lock ($holder); waiting up to ${APT_LOCK_WAIT_S} s for it" >&2
        sleep 2
        waited=$((waited + 2))
    done
}

# ensure_packages NAME... : apt-get installs those not installed yet. The
# package index is refreshed only when something is actually missing. On a
# system the scripts do not support, says so and installs nothing.
ensure_packages() {
    local missing=() pkg
    supported_host >/dev/null || return 1
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    with_package_lock apt-get update -q >&2 &&
        with_package_lock env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# What building the dashboard needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qtbase5-dev qtbase5-dev-tools libgpiod-dev)
# What running it needs besides the libraries: a font with the buttons' Chinese glyphs.
RUN_PACKAGES=(fonts-wqy-microhei)
# What the host test suite adds: an X server and its tools, and a headless
# wlroots compositor with its screenshots and Qt's Wayland platform, for the
# tests that show the real window; python3 for the emulated boards' checker.
TEST_PACKAGES=(xvfb xauth xdotool x11-utils sway grim qtwayland5 python3)
# What scripts/package and scripts/test-packages add: Debian's package tools,
# the cross compilers for the Raspberry Pi packages, and what the installed
# package is checked with (lintian: Debian's own rules).
PACKAGING_PACKAGES=(dpkg-dev file binutils g++-arm-linux-gnueabihf g++-aarch64-linux-gnu desktop-file-utils systemd lintian)
# What the trixie suite adds (bookworm has no labwc): Raspberry Pi OS's
# Wayland desktop, labwc, with Xwayland, which it always sets up; wlr-randr
# for its output's mode; dex, which starts the desktop's autostart entries;
# yambar, a panel on the layer the desktop's own panel uses.
LABWC_TEST_PACKAGES=(labwc xwayland wlr-randr dex yambar)
