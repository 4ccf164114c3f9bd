#!/bin/bash
# The scripts' package installs wait while another package manager holds
# dpkg's lock, and give up with one line when it is never let go.
#   tst_package_lock.sh HOLD_FILE_LOCK
set -uo pipefail
holder=$1
cd "$(dirname "$0")/../.." || exit 1
. scripts/lib/packages.sh

[ "$(id -u)" -eq 0 ] || { echo "needs root: apt-get takes dpkg's lock"; exit 77; }

lock=/var/lib/dpkg/lock-frontend
dir=$(mktemp -d)
held=
trap '[ -z "$held" ] || kill "$held" 2>/dev/null; rm -rf "$dir"' EXIT
failures=0 passes=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
        passes=$((passes + 1))
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

# hold SECONDS: another package manager takes the lock for that long.
hold() {
    "$holder" "$lock" "$1" >"$dir/holder.out" &
    held=$!
    for _ in $(seq 100); do
        grep -q locked "$dir/holder.out" && return 0
        sleep 0.05
    done
    echo "the stand-in package manager did not get the lock"
    exit 1
}

# An install that changes nothing, but takes the lock like any other.
install_nothing() {
    with_package_lock env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-upgrade dpkg >"$dir/out" 2>&1
}

hold 3
started=$SECONDS
install_nothing
status=$?
waited=$((SECONDS - started))
wait "$held"
held=
cat "$dir/out"
check "install succeeds once the lock is let go" [ "$status" -eq 0 ]
check "it waited for the lock (${waited} s)" [ "$waited" -ge 2 ]
check "one line says what it waits for" \
    [ "$(grep -c 'another package manager has the lock (held by process [0-9]* (hold_file_lock)); waiting up to' "$dir/out")" -eq 1 ]
check "apt's own lock errors are not shown" [ "$(grep -c 'Could not get lock' "$dir/out")" -eq 0 ]

hold 60
started=$SECONDS
APT_LOCK_WAIT_S=4 install_nothing
status=$?
waited=$((SECONDS - started))
cat "$dir/out"
check "install fails when the lock is never let go" [ "$status" -ne 0 ]
check "it gave up after the bound (${waited} s)" [ "$waited" -ge 4 ] && [ "$waited" -lt 30 ]
check "one line names the holder and the remedy" \
    [ "$(grep -c 'lock is still held by process [0-9]* (hold_file_lock) after 4 s: let that finish, or set APT_LOCK_WAIT_S higher' "$dir/out")" -eq 1 ]

echo "tst_package_lock: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
