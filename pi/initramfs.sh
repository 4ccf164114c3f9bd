# Sourced by scripts/test-pi and scripts/test-pi3: packs an initramfs for the
# emulated Pi, of whichever architecture the sysroot and the program are.

# sysroot_multiarch SYSROOT: its multiarch directory name (arm-linux-gnueabihf,
# aarch64-linux-gnu), the one that holds its C library.
sysroot_multiarch() {
    local libc
    for libc in "$1"/lib/*/libc.so.6; do
        [ -e "$libc" ] && basename "$(dirname "$libc")" && return 0
    done
    echo "no C library in $1/lib/*/" >&2
    return 1
}

# needed_libraries SYSROOT FILE...: every shared library the files need,
# directly or through each other, as paths inside SYSROOT.
needed_libraries() {
    local sysroot=$1 seen=" " queue lib file dir multiarch
    shift
    multiarch=$(sysroot_multiarch "$sysroot") || return 1
    queue=("$@")
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]} queue=("${queue[@]:1}")
        for lib in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            case $seen in *" $lib "*) continue ;; esac
            seen="$seen$lib "
            for dir in "lib/$multiarch" "usr/lib/$multiarch"; do
                if [ -e "$sysroot/$dir/$lib" ]; then
                    echo "$dir/$lib"
                    queue+=("$sysroot/$dir/$lib")
                    continue 2
                fi
            done
            echo "missing from the sysroot: $lib (needed by $file)" >&2
            return 1
        done
    done
}

# build_initramfs OUT SYSROOT BOARD_TREE PROGRAM: busybox, /init, the
# program with its libraries and the loader, and the watchdog module;
# BOARD_TREE holds the unpacked kernel and busybox-static packages.
build_initramfs() {
    local out=$1 sysroot=$2 kernel=$3 program=$4 root lib loader
    # The program's own dynamic loader (/lib/ld-linux-armhf.so.3, /lib/ld-linux-aarch64.so.1).
    loader=$(readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
    [ -n "$loader" ] || { echo "$program names no dynamic loader" >&2; return 1; }
    root=$(mktemp -d) || return 1
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules} &&
        cp "$kernel/bin/busybox" "$root/bin/busybox" &&
        cp "$(dirname "${BASH_SOURCE[0]}")/init" "$root/init" &&
        cp "$program" "$root/" &&
        cp -L "$sysroot$loader" "$root/lib/" &&
        cp "$(find "$kernel/lib/modules" -name bcm2835_wdt.ko)" "$root/lib/modules/" || return 1
    local libs
    libs=$(needed_libraries "$sysroot" "$program") || return 1
    for lib in $libs; do
        mkdir -p "$root/$(dirname "$lib")" && cp -L "$sysroot/$lib" "$root/$lib" || return 1
    done
    (cd "$root" && find . | cpio -o -H newc --quiet) >"$out"
    local status=$?
    rm -rf "$root"
    return $status
}
