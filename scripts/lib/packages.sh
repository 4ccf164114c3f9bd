# Sourced by the scripts: installs Debian packages that are missing, once.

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

# ensure_packages NAME... : apt-get installs those not installed yet. The
# package index is refreshed only when something is actually missing.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    as_root apt-get update -q >&2 &&
        as_root env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# What building the dashboard needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qtbase5-dev qtbase5-dev-tools libgpiod-dev)
# What running it needs besides the libraries: a font with the buttons' Chinese glyphs.
RUN_PACKAGES=(fonts-wqy-microhei)
