#!/bin/bash
# Prints what dpkg-shlibdeps computes as the shared-library Depends of a
# cross-built binary, the way it would on the target: it looks the libraries
# up in a throwaway dpkg database made of the sysroot's own .debs (file lists,
# symbols and shlibs files), so the build machine needs none of them installed.
#   packaging/shlibdeps-cross.sh ARCH MULTIARCH SYSROOT DEBS_DIR BINARY
# SYSROOT/.packages lists the name=version of each package unpacked there.
set -euo pipefail
arch=$1 multiarch=$2 sysroot=$(realpath "$3") debs=$4 binary=$(realpath "$5")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
admin=$tmp/admin
mkdir -p "$admin/info" "$admin/updates" "$tmp/control" "$tmp/src/debian"
echo 1 >"$admin/info/format"
printf '%s\n%s\n' "$(dpkg --print-architecture)" "$arch" >"$admin/arch"
: >"$admin/status"

# The libraries the binary links: only the packages that declare one of them
# go into the database.
needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "shlibdeps-cross: $binary needs no shared libraries?" >&2; exit 1; }
declares_needed() { # CONTROL_DIR: does its symbols or shlibs file name a needed library?
    local lib base ver
    for lib in $needed; do
        [ -f "$1/symbols" ] && grep -q "^$lib " "$1/symbols" && return 0
        base=${lib%%.so.*} ver=${lib##*.so.}
        [ -f "$1/shlibs" ] && grep -Eq "^(udeb: )?$base $ver " "$1/shlibs" && return 0
    done
    return 1
}

[ -s "$sysroot/.packages" ] || { echo "shlibdeps-cross: no $sysroot/.packages" >&2; exit 1; }
while IFS= read -r spec; do
    name=${spec%%:*} version=${spec#*=}
    deb=$debs/${name}_${version//:/%3a}_$arch.deb
    rm -rf "${tmp:?}/control" && dpkg-deb -e "$deb" "$tmp/control"
    declares_needed "$tmp/control" || continue
    { dpkg-deb -f "$deb" | sed '1a Status: install ok installed'; echo; } >>"$admin/status"
    if [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ]; then key="$name:$arch"; else key=$name; fi
    # Paths as they are on this machine: inside the sysroot.
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's#^\./#/#' -e 's#/$##' | grep -v '^/\?$' |
        sed "s#^#$sysroot#" >"$admin/info/$key.list"
    for f in symbols shlibs; do
        [ -f "$tmp/control/$f" ] && cp "$tmp/control/$f" "$admin/info/$key.$f"
    done
done <"$sysroot/.packages"

printf 'Source: cross\n\nPackage: cross\nArchitecture: %s\n' "$arch" >"$tmp/src/debian/control"
cp "$binary" "$tmp/src/binary"
cd "$tmp/src"
DEB_HOST_ARCH=$arch DEB_HOST_MULTIARCH=$multiarch \
    dpkg-shlibdeps --admindir="$admin" -l"$sysroot/lib/$multiarch" -l"$sysroot/usr/lib/$multiarch" \
    -O binary 2>"$tmp/warnings" | sed -n 's/^shlibs:Depends=//p'
# Its warnings about symbols it cannot place are informational; errors fail above.
