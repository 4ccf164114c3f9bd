# Sourced by scripts/test-board and scripts/bench-pi: packs an initramfs for
# the loaded emulated board (pi/board.sh), of whichever architecture the
# sysroot and the programs are.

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

# stage_base ROOT SYSROOT BOARD_TREE INIT PROGRAM: busybox, INIT as /init
# with pi/guest.sh, PROGRAM's dynamic loader (/lib/ld-linux-armhf.so.3,
# /lib/ld-linux-aarch64.so.1) and the board's modules for powering off;
# BOARD_TREE holds the unpacked kernel and busybox-static packages.
stage_base() {
    local root=$1 sysroot=$2 kernel=$3 init=$4 program=$5 loader
    loader=$(readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
    [ -n "$loader" ] || { echo "$program names no dynamic loader" >&2; return 1; }
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules} &&
        cp "$(tree_file "$kernel" bin/busybox)" "$root/bin/busybox" &&
        cp "$init" "$root/init" &&
        cp "$(dirname "${BASH_SOURCE[0]}")/guest.sh" "$root/guest.sh" &&
        cp -L "$sysroot$loader" "$root/lib/" &&
        stage_modules "$root" "$kernel" poweroff "${BOARD_POWEROFF_MODULES[@]}"
}

# tree_file BOARD_TREE PATH: the file at PATH (bin/busybox) as the package
# put it, at PATH or under usr/ (a merged /usr, as trixie's packages have).
tree_file() {
    local path
    for path in "$1/$2" "$1/usr/$2"; do
        [ -e "$path" ] && { echo "$path"; return 0; }
    done
    echo "no $2 in $1" >&2
    return 1
}

# stage_modules ROOT BOARD_TREE SET NAME...: kernel modules, flat and
# uncompressed in /lib/modules (busybox's insmod reads plain .ko files), and
# their names in load order in /lib/modules/SET (the guest's load_modules
# SET). The kernel's package has them in lib/modules or usr/lib/modules, as
# .ko, .ko.xz or .ko.zst.
stage_modules() {
    local root=$1 kernel=$2 set=$3 name module dirs=() dir
    shift 3
    for dir in "$kernel/lib/modules" "$kernel/usr/lib/modules"; do
        [ -d "$dir" ] && dirs+=("$dir")
    done
    [ ${#dirs[@]} -gt 0 ] || { echo "no kernel modules in $kernel" >&2; return 1; }
    : >"$root/lib/modules/$set"
    for name in "$@"; do
        module=$(find "${dirs[@]}" \( -name "$name.ko" -o -name "$name.ko.xz" -o -name "$name.ko.zst" \) | head -1)
        [ -n "$module" ] || { echo "no kernel module $name in $kernel" >&2; return 1; }
        case $module in
        *.xz) xz -dc "$module" ;;
        *.zst) zstd -qdc "$module" ;;
        *) cat "$module" ;;
        esac >"$root/lib/modules/$name.ko" || { echo "cannot unpack $module" >&2; return 1; }
        echo "$name" >>"$root/lib/modules/$set"
    done
}

# stage_file ROOT SYSROOT FILE DEST: FILE at DEST inside ROOT, with every
# library it needs from SYSROOT.
stage_file() {
    local root=$1 sysroot=$2 file=$3 dest=$4 libs lib
    mkdir -p "$root/$(dirname "$dest")" && cp -L "$file" "$root/$dest" || return 1
    libs=$(needed_libraries "$sysroot" "$file") || return 1
    for lib in $libs; do
        [ -e "$root/$lib" ] && continue
        mkdir -p "$root/$(dirname "$lib")" && cp -L "$sysroot/$lib" "$root/$lib" || return 1
    done
}

# pack_initramfs ROOT OUT: the tree as a newc cpio archive; removes ROOT.
pack_initramfs() {
    local root=$1 out=$2 status
    (cd "$root" && find . | cpio -o -H newc --quiet) >"$out"
    status=$?
    rm -rf "$root"
    return $status
}

# build_initramfs OUT SYSROOT BOARD_TREE PROGRAM: pi/toggler-init with the program.
build_initramfs() {
    local out=$1 sysroot=$2 kernel=$3 program=$4 root
    root=$(mktemp -d) || return 1
    stage_base "$root" "$sysroot" "$kernel" "$(dirname "${BASH_SOURCE[0]}")/toggler-init" "$program" &&
        stage_file "$root" "$sysroot" "$program" "$(basename "$program")" || { rm -rf "$root"; return 1; }
    pack_initramfs "$root" "$out"
}

# The dashboard's fonts, from this machine's packages (fonts-dejavu-core
# and fonts-wqy-microhei, which the package depends on).
DASHBOARD_FONTS=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)

# build_dashboard_initramfs OUT SYSROOT BOARD_TREE PROGRAM...:
# pi/dashboard-init and the board's core parking with the programs in /,
# Qt's linuxfb and offscreen plugins, the dashboard's fonts with this
# machine's fontconfig configuration (Debian's, as installed: the sysroot's
# lacks the links that packages make when installed) and the modules of the
# board's screen and tablet.
build_dashboard_initramfs() {
    local out=$1 sysroot=$2 kernel=$3 root program multiarch plugins
    shift 3
    multiarch=$(sysroot_multiarch "$sysroot") || return 1
    plugins=usr/lib/$multiarch/qt5/plugins/platforms
    root=$(mktemp -d) || return 1
    stage_base "$root" "$sysroot" "$kernel" "$(dirname "${BASH_SOURCE[0]}")/dashboard-init" "$1" &&
        { [ -z "$BOARD_PARK_CORES" ] || install -m 0755 "$BOARD_PARK_CORES" "$root/bin/park-cores"; } &&
        stage_modules "$root" "$kernel" screen "${BOARD_SCREEN_MODULES[@]}" &&
        stage_modules "$root" "$kernel" tablet "${BOARD_TABLET_MODULES[@]}" &&
        stage_file "$root" "$sysroot" "$sysroot/$plugins/libqlinuxfb.so" "$plugins/libqlinuxfb.so" &&
        stage_file "$root" "$sysroot" "$sysroot/$plugins/libqoffscreen.so" "$plugins/libqoffscreen.so" &&
        mkdir -p "$root/etc" "$root/usr/share/fonts" && cp -rL /etc/fonts "$root/etc/" &&
        cp "${DASHBOARD_FONTS[@]}" "$root/usr/share/fonts/" || { rm -rf "$root"; return 1; }
    for program in "$@"; do
        stage_file "$root" "$sysroot" "$program" "$(basename "$program")" || { rm -rf "$root"; return 1; }
    done
    pack_initramfs "$root" "$out"
}
