# Sourced by the scripts (after scripts/lib/packages.sh): a Debian root of
# another suite, made with mmdebstrap from Debian's own packages, for building
# and testing the dashboard there as on a fresh machine of that suite. A root
# is kept between runs and made again only when what makes it changes.

# suite_mirrors SUITE: mmdebstrap's sources for SUITE, on Debian's mirror
# (as the SD image's, pi/image.sh).
suite_mirrors() {
    echo "deb http://deb.debian.org/debian $1 main"
    echo "deb http://deb.debian.org/debian $1-updates main"
    echo "deb http://deb.debian.org/debian-security $1-security main"
}

# suite_root SUITE DIR PACKAGE...: prints the directory of a root of SUITE
# with the packages, DIR/root-<key>. The key is taken from the packages, the
# sources and the two functions that make it, so a change to any of them
# makes a new root; an unchanged one is used as it is.
suite_root() {
    local suite=$1 dir=$2 key root started mirrors=()
    shift 2
    mapfile -t mirrors < <(suite_mirrors "$suite")
    key=$({ declare -f suite_root suite_mirrors
        echo "$suite ${mirrors[*]} $*"; } | sha256sum | cut -c1-16)
    root=$dir/root-$key
    if [ -f "$root.complete" ]; then
        echo "Debian $suite root: up to date ($root)" >&2
        echo "$root"
        return 0
    fi
    ensure_packages mmdebstrap || return 1
    # A root that mmdebstrap was killed in may still have /proc, /sys or /dev
    # mounted: never delete through them.
    rm -rf --one-file-system "$dir"/root-* && mkdir -p "$dir" || return 1
    echo "Making the Debian $suite root (mmdebstrap)" >&2
    started=$(date +%s)
    mmdebstrap --mode=root --variant=apt --include="$(echo "$@" | tr ' ' ',')" \
        --aptopt='APT::Sandbox::User "root"' \
        "$suite" "$root" "${mirrors[@]}" >&2 || return 1
    touch "$root.complete"
    echo "Debian $suite root: made in $(($(date +%s) - started)) s" >&2
    echo "$root"
}

# in_suite_root ROOT SOURCE COMMAND...: runs COMMAND chrooted into ROOT, as
# root, with SOURCE at /src, a fresh /tmp, and the machine's /proc, /sys and
# /dev, in mount and PID namespaces of its own, so that every mount goes with
# it. The environment is the root's own, not the caller's.
in_suite_root() {
    local root=$1 source=$2
    shift 2
    unshare --mount --pid --fork --kill-child -- bash -c '
        root=$0 source=$1
        shift
        mount -t proc proc "$root/proc" && mount --rbind /sys "$root/sys" &&
            mount --rbind /dev "$root/dev" && mount -t tmpfs tmpfs "$root/tmp" &&
            mkdir -p "$root/src" && mount --bind "$source" "$root/src" || exit 1
        exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            bash -c "cd /src && exec \"\$@\"" bash "$@"' "$root" "$source" "$@"
}

# SUITE_ROOT_PACKAGES: what a root of another suite (build-SUITE/) holds. The
# host suite there (scripts/test-suite), that suite's packages
# (scripts/package, scripts/test-packages) and the cross builds of the
# boards made of it (scripts/test-board, with qemu-user-static for their
# unit tests) share it: one mmdebstrap, not several. trixie's also has
# labwc's test packages, which bookworm does not have.
SUITE_ROOT_PACKAGES=("${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
    qemu-user-static)

# suite_root_of SUITE: prints the directory of that shared root, made or
# kept in build-SUITE/.
suite_root_of() {
    local extra=()
    [ "$1" != trixie ] || extra=("${LABWC_TEST_PACKAGES[@]}")
    suite_root "$1" "build-$1" "${SUITE_ROOT_PACKAGES[@]}" "${extra[@]}"
}

# in_suite SUITE COMMAND...: COMMAND, from the source tree, on this machine
# when it runs SUITE, else in SUITE's shared root (in_suite_root).
declare -A SUITE_ROOTS
in_suite() {
    local suite=$1 host
    shift
    host=$(supported_host) || return 1
    if [ "$suite" = "$host" ]; then
        "$@"
    else
        [ -n "${SUITE_ROOTS[$suite]:-}" ] || SUITE_ROOTS[$suite]=$(suite_root_of "$suite") || return 1
        in_suite_root "${SUITE_ROOTS[$suite]}" "$PWD" "$@"
    fi
}
