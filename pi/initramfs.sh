# Sourced by scripts/test-pi: packs an initramfs for the emulated Pi.

# needed_libraries SYSROOT FILE...: every shared library the files need,
# directly or through each other, as paths inside SYSROOT.
needed_libraries() {
    local sysroot=$1 seen=" " queue lib file dir
    shift
    queue=("$@")
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]} queue=("${queue[@]:1}")
        for lib in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            case $seen in *" $lib "*) continue ;; esac
            seen="$seen$lib "
            for dir in lib/arm-linux-gnueabihf usr/lib/arm-linux-gnueabihf; do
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
    local out=$1 sysroot=$2 kernel=$3 program=$4 root lib
    root=$(mktemp -d) || return 1
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules} &&
        cp "$kernel/bin/busybox" "$root/bin/busybox" &&
        cp "$(dirname "${BASH_SOURCE[0]}")/init" "$root/init" &&
        cp "$program" "$root/" &&
        cp -L "$sysroot/lib/ld-linux-armhf.so.3" "$root/lib/" &&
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
