#!/bin/bash
# package-install.sh DEB BUILD_DIR: installs the amd64 package DEB with
# apt-get on this system (the build machine, or a root of the package's own
# suite), checks where its files landed, the unit and the desktop entry, the
# system user; starts the installed program under Xvfb and closes it with a
# click on Close (BUILD_DIR is the build the package came from, for
# form_position); removes and purges it and checks that nothing is left
# behind. Prints PASS/FAIL lines; exits non-zero on any failure. Run by
# scripts/test-packages, as root.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/lib/packages.sh

deb=$1 build=$2
pkg=gui-1280-400-random-dial
bin=/usr/bin/gui_1280_400_random_dial
desktop=/etc/xdg/autostart/$pkg.desktop
unit=/usr/lib/systemd/system/$pkg.service
cache=/var/cache/$pkg
expected_files="$desktop
$bin
$unit"

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...: PASS when the command succeeds
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
finish() {
    [ "$failures" -eq 0 ]
    exit
}
die() { fail "$*"; finish; }
field() { dpkg-deb -f "$1" "$2"; }

ensure_packages xvfb xauth xdotool desktop-file-utils systemd || die "installing the test tools"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root" || die "dpkg-deb -x $deb"

# --- Install it --------------------------------------------------------------
# A copy left by an interrupted run goes first, so that the "before" picture is clean.
if dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qv not-installed; then
    echo "test-packages: purging a $pkg left installed before this run"
    with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$pkg" >/dev/null
fi
check "no user or group named after the unit's user before the install" \
    test -z "$(getent passwd "$(sed -n 's/^User=//p' "$work/root$unit")")$(getent group "$(sed -n 's/^User=//p' "$work/root$unit")")"
# Its dependencies are installed first so that the before/after pictures
# differ by this package alone.
deps=$(field "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g')
# shellcheck disable=SC2086
ensure_packages $deps || die "installing the package's dependencies"

snapshot() { # everything on the root file system but package-manager state, logs and temp files
    find /etc /usr /var /opt /srv -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt \
        -o -path /var/cache/debconf -o -path /var/log -o -path /var/tmp -o -path /var/backups \) -prune \
        -o -print 2>/dev/null | grep -v '^/etc/\(passwd\|group\|shadow\|gshadow\|subuid\|subgid\)-$' | sort
}
snapshot >"$work/before"

if with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >"$work/apt-install.log" 2>&1; then
    pass "apt-get install ./$(basename "$deb")"
else
    cat "$work/apt-install.log"
    die "apt-get install ./$(basename "$deb")"
fi
check "dpkg reports $pkg installed" test "$(dpkg-query -W -f='${db:Status-Status}' "$pkg")" = installed
for f in $expected_files; do check "installed: $f" test -f "$f"; done
check "installed: $bin is executable" test -x "$bin"
check "dpkg lists exactly the package's files as installed" \
    test "$(dpkg -L "$pkg" | while read -r p; do [ -d "$p" ] || echo "$p"; done | sort)" = "$(sort <<<"$expected_files")"

# The console unit and its user.
unit_user=$(sed -n 's/^User=//p' "$unit")
check "unit runs as a system user the postinst created ($unit_user)" test -n "$(getent passwd "$unit_user")"
IFS=: read -r _ _ uid _ _ home shell < <(getent passwd "$unit_user")
check "that user is a system user (uid $uid) without a home or a login shell" \
    test "${uid:-0}" -gt 0 -a "${uid:-0}" -lt 1000 -a "$home" = /nonexistent -a "$shell" = /usr/sbin/nologin
for group in gpio video render input; do
    if getent group "$group" >/dev/null; then
        check "$unit_user is in the $group group" grep -qw "$group" <<<"$(id -nG "$unit_user")"
    else
        echo "note: no $group group on this machine (Raspberry Pi OS has one)"
    fi
done
check "unit: Qt's eglfs platform, cursor hidden, restarted on failure" \
    test "$(grep -cE '^(Environment=QT_QPA_PLATFORM=eglfs|Environment=QT_QPA_EGLFS_HIDECURSOR=1|Restart=on-failure)$' "$unit")" -eq 3
check "unit: a start limit in [Unit] ends the restarts of a board that cannot show the dashboard" \
    test "$(sed -n '/^\[Unit\]/,/^\[/p' "$unit" | grep -cE '^StartLimit(IntervalSec|Burst)=[0-9]+$')" -eq 2
if out=$(systemd-analyze verify "$unit" 2>&1) && [ -z "$out" ]; then
    pass "systemd-analyze verify $unit"
else
    fail "systemd-analyze verify $unit: $out"
fi
# The console unit's sandbox, as systemd rates it (0 locked down, 10 wide
# open): the dashboard needs its screen, input, GPIO chip and console only.
exposure=$(systemd-analyze security --offline=true "$unit" 2>&1 | sed -n 's/^.*Overall exposure level for .*: \([0-9.]*\) .*$/\1/p')
check "systemd-analyze security --offline=true rates the unit's exposure ${exposure:-(no rating)}, at most 2.0" \
    awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }'
check "the console unit ships disabled" test "$(systemctl is-enabled "$pkg.service" 2>/dev/null)" = disabled

# The desktop autostart entry.
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    pass "desktop-file-validate $desktop"
else
    fail "desktop-file-validate $desktop: $out"
fi
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
check "the desktop entry starts $bin" test "$exec_line" = "$bin"

# A second configure run (reinstall) must find everything in place.
if with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "./$deb" >"$work/apt-reinstall.log" 2>&1 &&
    [ "$(grep -c "^$unit_user:" /etc/passwd)" -eq 1 ]; then
    pass "reinstalling runs the postinst again without a second user"
else
    cat "$work/apt-reinstall.log"
    fail "reinstalling runs the postinst again without a second user"
fi

# --- Run the installed program and close it with a click ------------------------
# The build scripts/package made knows the form the package was built from.
cmake --build "$build" --target form_position >/dev/null ||
    fail "building form_position, which says where Close is"
result=$(tests/with-xvfb.sh tests/click-close.sh "$exec_line" "$work/app.stderr" \
    "$build"/tools/form_position 2>"$work/click.log")
cat "$work/click.log"
check "installed program, started under Xvfb, exits with status 0 after a click on Close" \
    test "$result" = "exit status 0"
[ -s "$work/app.stderr" ] && { echo "its stderr:"; cat "$work/app.stderr"; }

# --- Remove, then purge --------------------------------------------------------
# Enabled as a console board would have it, so that removal has links to undo.
systemctl enable "$pkg.service" >/dev/null 2>&1
check "systemctl enable links the unit into multi-user.target" \
    test -L "/etc/systemd/system/multi-user.target.wants/$pkg.service"
mkdir -p "$cache" && touch "$cache/fontconfig-cache"   # as the running unit would leave it

with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "$pkg" >"$work/apt-remove.log" 2>&1 ||
    { cat "$work/apt-remove.log"; fail "apt-get remove $pkg"; }
check "after remove: program and unit are gone" test ! -e "$bin" -a ! -e "$unit"
check "after remove: the unit's enable link is gone" \
    test -z "$(find /etc/systemd/system -name "$pkg.service*" 2>/dev/null)"
check "after remove: only the desktop conffile stays, as dpkg keeps conffiles until purge" \
    test "$(dpkg-query -W -f='${db:Status-Status}' "$pkg")" = config-files -a -f "$desktop"

with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$pkg" >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log"; fail "apt-get purge $pkg"; }
check "after purge: dpkg no longer knows $pkg" \
    test "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || echo not-installed)" = not-installed
check "after purge: the desktop entry and the cache directory are gone" test ! -e "$desktop" -a ! -e "$cache"
check "after purge: no user $unit_user" test -z "$(getent passwd "$unit_user")"
check "after purge: no group $unit_user, nor membership in any group" \
    test -z "$(grep -E "^$unit_user:|[:,]$unit_user(,|$)" /etc/group /etc/gshadow)"
snapshot >"$work/after"
# Paths that came or went and belong to no package (another program may
# install packages meanwhile; those are no leftovers of ours).
leftovers=$(comm -3 "$work/before" "$work/after" | sed 's/^\t//' |
    while read -r p; do dpkg -S "$p" >/dev/null 2>&1 || echo "$p"; done)
if [ -z "$leftovers" ]; then
    pass "after purge: the file system is as before the install"
else
    fail "after purge: these differ from before the install: $(paste -sd' ' <<<"$leftovers")"
fi

finish
