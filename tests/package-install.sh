#!/bin/bash
# package-install.sh DEB BUILD_DIR: installs the amd64 package DEB with
# apt-get on this system (the build machine, or a root of the package's own
# suite), checks where its files landed, the unit and the desktop entry, the
# system user; starts the installed program under Xvfb and closes it with a
# click on Close (BUILD_DIR is the build the package came from, for
# form_position); removes and purges it and checks that nothing is left
# behind but the system user, which Debian keeps. Then the upgrade: DEB over
# the same package with a lower version, its unit enabled, with nothing
# asked; the postinst run twice; an upgrade that fails in its preinst
# (abort-upgrade); a purge without a remove before it. No systemd runs here:
# what the maintainer scripts do with a running unit is checked on an
# emulated board (pi/install-check). Prints PASS/FAIL lines; exits non-zero
# on any failure. Run by scripts/test-packages, as root.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
. scripts/lib/packages.sh
. scripts/lib/repack-deb.sh

deb=$1 build=$2
pkg=gui-1280-400-random-dial
bin=/usr/bin/gui_1280_400_random_dial
desktop=/etc/xdg/autostart/$pkg.desktop
unit=/usr/lib/systemd/system/$pkg.service
cache=/var/cache/$pkg
expected_files="$desktop
$bin
$unit
/usr/share/man/man1/gui_1280_400_random_dial.1.gz
/usr/share/doc/$pkg/copyright
/usr/share/doc/$pkg/changelog.Debian.gz
/usr/share/lintian/overrides/$pkg"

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
unit_user=$(sed -n 's/^User=//p' "$work/root$unit")
# forget_user: deletes the unit's user and group, which a purge keeps, so
# that the test leaves the system as it found it.
forget_user() {
    if getent passwd "$unit_user" >/dev/null; then deluser --quiet --system "$unit_user" >/dev/null 2>&1; fi
    if getent group "$unit_user" >/dev/null; then delgroup --quiet --system "$unit_user" >/dev/null 2>&1; fi
}
forget_user   # left by an interrupted run
check "no user or group named after the unit's user before the install" \
    test -z "$(getent passwd "$unit_user")$(getent group "$unit_user")"
# Its dependencies are installed first so that the before/after pictures
# differ by this package alone.
deps=$(field "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g')
# shellcheck disable=SC2086
ensure_packages $deps || die "installing the package's dependencies"

# everything on the root file system but package-manager state, man-db's
# cache (its trigger formats a new manual page), logs and temp files
snapshot() {
    find /etc /usr /var /opt /srv -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt -o -path /var/cache/man \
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
check "after remove: the unit's enable link stays, as its other configuration, until purge" \
    test -L "/etc/systemd/system/multi-user.target.wants/$pkg.service"
check "after remove: only the desktop conffile stays, as dpkg keeps conffiles until purge" \
    test "$(dpkg-query -W -f='${db:Status-Status}' "$pkg")" = config-files -a -f "$desktop"

with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$pkg" >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log"; fail "apt-get purge $pkg"; }
user_groups=$(id -nG "$unit_user" 2>/dev/null)
# purged LABEL: what a purge leaves: the system user with its groups, as
# Debian keeps system users, and nothing else of the package's.
purged() {
    check "$1: dpkg no longer knows $pkg" \
        test "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || echo not-installed)" = not-installed
    check "$1: the desktop entry, the cache directory and the unit's enable link are gone" \
        test ! -e "$desktop" -a ! -e "$cache" -a -z "$(find /etc/systemd/system -name "$pkg.service*" 2>/dev/null)"
    check "$1: the system user $unit_user stays, in its groups ($user_groups)" \
        test -n "$user_groups" -a "$(id -nG "$unit_user" 2>/dev/null)" = "$user_groups"
    snapshot >"$work/after"
    # Paths that came or went and belong to no package (another program may
    # install packages meanwhile; those are no leftovers of ours).
    leftovers=$(comm -3 "$work/before" "$work/after" | sed 's/^\t//' |
        while read -r p; do dpkg -S "$p" >/dev/null 2>&1 || echo "$p"; done)
    if [ -z "$leftovers" ]; then
        pass "$1: the file system is as before the install"
    else
        fail "$1: these differ from before the install: $(paste -sd' ' <<<"$leftovers")"
    fi
}
purged "after remove and purge"

# --- Upgrade ---------------------------------------------------------------------
version=$(field "$deb" Version)
check "repacked as $version~old, a lower version" repack_deb "$deb" "$version~old" "$work/old.deb"
with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$work/old.deb" >"$work/apt-old.log" 2>&1 ||
    { cat "$work/apt-old.log"; fail "apt-get install the $version~old package"; }
systemctl enable "$pkg.service" >/dev/null 2>&1
ids=$(id "$unit_user")
# Nothing asked: with no terminal, a question dpkg or debconf asked would end
# the upgrade with an error.
if with_package_lock apt-get install -y -q "./$deb" </dev/null >"$work/apt-upgrade.log" 2>&1 &&
    ! grep -q "Configuration file '" "$work/apt-upgrade.log"; then
    pass "upgrade from $version~old with apt-get, its unit enabled, asks nothing"
else
    cat "$work/apt-upgrade.log"
    fail "upgrade from $version~old with apt-get, its unit enabled, asks nothing"
fi
check "after the upgrade: $version installed" \
    test "$(dpkg-query -W -f='${Version} ${db:Status-Status}' "$pkg")" = "$version installed"
check "after the upgrade: the unit is still enabled" test "$(systemctl is-enabled "$pkg.service" 2>/dev/null)" = enabled
check "after the upgrade: the same user, uid and groups ($ids)" test "$(id "$unit_user")" = "$ids"

# The postinst run twice over, as a second "dpkg --configure" would, in
# dpkg's environment (deb-systemd-helper refuses to work outside it).
for run in 1 2; do
    out=$(DPKG_MAINTSCRIPT_PACKAGE=$pkg DPKG_MAINTSCRIPT_NAME=postinst DPKG_MAINTSCRIPT_ARCH=$(field "$deb" Architecture) \
        "/var/lib/dpkg/info/$pkg.postinst" configure "$version~old" 2>&1)
    check "postinst configure $version~old, run $run, succeeds and says nothing${out:+ (it said: $out)}" \
        test $? -eq 0 -a -z "$out"
done
check "after two configure runs: one user, the same uid and groups, the unit still enabled" \
    test "$(grep -c "^$unit_user:" /etc/passwd) $(id "$unit_user") $(systemctl is-enabled "$pkg.service" 2>/dev/null)" = "1 $ids enabled"

# An upgrade whose new preinst fails: dpkg unwinds it (abort-upgrade).
check "repacked as $version+1, a later version whose preinst fails" repack_deb "$deb" "$version+1" "$work/broken.deb" "exit 1"
if with_package_lock dpkg -i "$work/broken.deb" >"$work/dpkg-broken.log" 2>&1; then
    fail "dpkg -i of a package whose preinst fails reports an error"
else
    pass "dpkg -i of a package whose preinst fails reports an error"
fi
check "after the failed upgrade: $version still installed and configured, its program and unit in place" \
    test "$(dpkg-query -W -f='${Version} ${db:Status-Status}' "$pkg")" = "$version installed" -a -x "$bin" -a -f "$unit"
check "after the failed upgrade: the unit still enabled, the same user and groups" \
    test "$(systemctl is-enabled "$pkg.service" 2>/dev/null) $(id "$unit_user")" = "enabled $ids"
check "dpkg --audit finds nothing half-installed" test -z "$(dpkg --audit "$pkg" 2>&1)"

# A purge straight from installed, without a remove before it.
mkdir -p "$cache" && touch "$cache/fontconfig-cache"
with_package_lock env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$pkg" >"$work/apt-purge.log" 2>&1 ||
    { cat "$work/apt-purge.log"; fail "apt-get purge $pkg, installed"; }
purged "after a purge without a remove"

forget_user
finish
