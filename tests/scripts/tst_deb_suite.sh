#!/bin/bash
# Which suite a package is built for, from the build system's os-release:
# bookworm and trixie are named with their revisions, anything else is
# refused in one line; the revisions sort bookworm's before trixie's.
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
for case in "${cases[@]}"; do
    lines=${case%|*} want=${case#*|}
    tr ' ' '\n' <<<"$lines" >"$dir/os-release"
    got=$(debian_suite "$dir/os-release" 2>"$dir/err") || got=refused
    check "os-release '$lines': $want" test "$got" = "$want"
    if [ "$want" = refused ]; then
        check "  refused in one line naming the suites built for: $(cat "$dir/err")" \
            test "$(wc -l <"$dir/err")" -eq 1 -a -n "$(grep 'bookworm or 13 trixie' "$dir/err")"
    fi
done
got=$(debian_suite "$dir/none" 2>"$dir/err") || got=refused
check "no os-release: refused in one line" test "$got $(wc -l <"$dir/err")" = "refused 1"

check "revisions: 1~deb12u1 on 12, 1~deb13u1 on 13" test "$(deb_revision 12) $(deb_revision 13)" = "1~deb12u1 1~deb13u1"
check "bookworm's revision sorts before trixie's" \
    dpkg --compare-versions "0.1.0-$(deb_revision 12)" lt "0.1.0-$(deb_revision 13)"
[ "$failures" -eq 0 ]
