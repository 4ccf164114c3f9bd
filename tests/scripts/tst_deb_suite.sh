#!/bin/bash
# Which suite a package is built for, from the build system's os-release:
# bookworm and trixie are named with their revisions, anything else is
# refused in one line; the revisions sort bookworm's before trixie's. Which
# systems the scripts run on: Debian and Raspberry Pi OS bookworm and
# trixie; on any other the scripts that install or build say so in one
# line and change nothing (as root, in a mount namespace of its own with
# that system's os-release; skipped otherwise, and in a chroot).
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
. scripts/lib/deb-suite.sh

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# check_cases FUNCTION CASE...: each CASE is "os-release lines|what
# FUNCTION prints for them, or refused"; a refusal is one line naming the
# suites.
check_cases() {
    local function=$1 case lines want got
    shift
    for case in "$@"; do
        lines=${case%|*} want=${case#*|}
        tr ' ' '\n' <<<"$lines" >"$dir/os-release"
        got=$("$function" "$dir/os-release" 2>"$dir/err") || got=refused
        check "$function, os-release '$lines': $want" test "$got" = "$want"
        if [ "$want" = refused ]; then
            check "  refused in one line naming the suites: $(cat "$dir/err")" \
                test "$(wc -l <"$dir/err")" -eq 1 -a -n "$(grep 'bookworm or 13 trixie' "$dir/err")"
        fi
    done
}

# os-release lines | what debian_suite prints, or "refused"
cases=(
    'ID=debian VERSION_ID="12" VERSION_CODENAME=bookworm|bookworm 12'
    'ID=debian VERSION_ID="13" VERSION_CODENAME=trixie|trixie 13'
    'ID=debian VERSION_CODENAME=forky|refused'
    'ID=debian VERSION_ID="13" VERSION_CODENAME=bookworm|refused'
    'ID=debian VERSION_ID="11" VERSION_CODENAME=bullseye|refused'
    'ID=raspbian ID_LIKE=debian VERSION_ID="12" VERSION_CODENAME=bookworm|refused'
    'ID=ubuntu ID_LIKE=debian VERSION_ID="24.04" VERSION_CODENAME=noble|refused'
    '|refused'
)
check_cases debian_suite "${cases[@]}"
got=$(debian_suite "$dir/none" 2>"$dir/err") || got=refused
check "no os-release: refused in one line" test "$got $(wc -l <"$dir/err")" = "refused 1"

check "revisions: 1~deb12u1 on 12, 1~deb13u1 on 13" test "$(deb_revision 12) $(deb_revision 13)" = "1~deb12u1 1~deb13u1"
check "bookworm's revision sorts before trixie's" \
    dpkg --compare-versions "0.1.0-$(deb_revision 12)" lt "0.1.0-$(deb_revision 13)"

# os-release lines | what supported_host prints, or "refused"
cases=(
    'ID=debian VERSION_ID="12" VERSION_CODENAME=bookworm|bookworm'
    'ID=debian VERSION_ID="13" VERSION_CODENAME=trixie|trixie'
    'ID=raspbian ID_LIKE=debian VERSION_ID="12" VERSION_CODENAME=bookworm|bookworm'
    'ID=debian VERSION_CODENAME=forky|refused'
    'ID=debian VERSION_ID="11" VERSION_CODENAME=bullseye|refused'
    'ID=ubuntu ID_LIKE=debian VERSION_ID="24.04" VERSION_CODENAME=noble|refused'
    'ID=fedora VERSION_ID=41|refused'
    '|refused'
)
check_cases supported_host "${cases[@]}"
check "the other suite of each" test "$(other_suite bookworm) $(other_suite trixie)" = "trixie bookworm"

# on_system OS_RELEASE SCRIPT ARG...: SCRIPT run as on a system of that
# os-release, with every command that installs or builds replaced by one
# that notes its name in $dir/changes and fails; its stderr in $dir/err.
mkdir -p "$dir/bin"
for tool in apt-get apt-cache dpkg dpkg-query sudo cmake ctest mmdebstrap unshare chroot; do
    printf '#!/bin/sh\necho %s >>"%s/changes"\nexit 1\n' "$tool" "$dir" >"$dir/bin/$tool"
    chmod +x "$dir/bin/$tool"
done
on_system() {
    local release=$1
    shift
    rm -f "$dir/changes" && : >"$dir/changes"
    tr ' ' '\n' <<<"$release" >"$dir/os-release"
    unshare --mount -- bash -c 'mount --bind "$0" /etc/os-release && PATH=$1:$PATH exec "${@:2}"' \
        "$dir/os-release" "$dir/bin" "$@" >/dev/null 2>"$dir/err"
}
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "SKIP: the scripts on another system need root and a mount namespace of their own (not in a chroot)"
    [ "$failures" -eq 0 ] || exit 1
    exit 77
fi
scripts=("scripts/run" "scripts/test" "scripts/package" "scripts/build-cross armhf --test"
    "scripts/test-board raspi3b" "scripts/test-packages" "scripts/test-pi-install virt-kms trixie"
    "scripts/test-suite bookworm")
for script in "${scripts[@]}"; do
    # shellcheck disable=SC2086
    on_system 'ID=debian VERSION_CODENAME=forky' $script
    status=$?
    check "$script on Debian forky: one line, exit $status, nothing changed ($(paste -sd' ' "$dir/changes")): $(head -c 300 "$dir/err")" \
        test "$status" -ne 0 -a "$(wc -l <"$dir/err")" -eq 1 -a ! -s "$dir/changes" -a -n "$(grep 'bookworm or 13 trixie' "$dir/err")"
done
# The stand-ins see a change when there is one: on bookworm each script's
# first step is to install or build.
for script in "scripts/run" "scripts/test"; do
    on_system 'ID=debian VERSION_ID="12" VERSION_CODENAME=bookworm' $script
    check "$script on Debian bookworm goes on to install or build: $(paste -sd' ' "$dir/changes")" test -s "$dir/changes"
done
[ "$failures" -eq 0 ]
