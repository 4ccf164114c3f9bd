# Sourced by the package tests: a package relabelled with another version
# number, as one of an earlier or a later build would be, without a second
# build.

# repack_deb DEB VERSION OUT [PREINST]: DEB with VERSION (and, if given, a
# preinst whose body is PREINST) into OUT.
repack_deb() {
    local dir
    dir=$(mktemp -d) || return 1
    dpkg-deb -R "$1" "$dir/pkg" && sed -i "s/^Version: .*/Version: $2/" "$dir/pkg/DEBIAN/control" &&
        if [ -n "${4:-}" ]; then
            printf '#!/bin/sh\n%s\n' "$4" >"$dir/pkg/DEBIAN/preinst" && chmod 0755 "$dir/pkg/DEBIAN/preinst"
        fi &&
        dpkg-deb --root-owner-group -b "$dir/pkg" "$3" >/dev/null
    local status=$?
    rm -rf "$dir"
    return $status
}
