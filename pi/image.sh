# Sourced by scripts/test-pi-install (with pi/board.sh and
# scripts/lib/suite-root.sh): an SD-card image of Debian (bookworm or trixie,
# armhf or arm64) for the emulated boards that boot one (root=LABEL=pi-root
# on each), made from Debian's packages alone with mmdebstrap. The ARM
# maintainer scripts run through qemu-arm-static or qemu-aarch64-static,
# registered with binfmt_misc inside a user and mount namespace of our own,
# so the build machine's binfmt_misc is left as it is.

# pi_image_packages: what the board runs besides the dashboard's own
# dependencies and the kernel: systemd as init with udev, initramfs-tools,
# and the tools the checks use (gpioinfo, ps); busybox, for its devmem in the
# initramfs (pi/park-cores).
pi_image_packages() {
    echo systemd-sysv udev kmod initramfs-tools busybox gpiod procps
}
pi_kernel_flavour() { case $1 in armhf) echo armmp ;; *) echo "$1" ;; esac; }

# pi_kernel_hook ARCH: installs Debian's kernel of ARCH (armmp, arm64), as
# mmdebstrap's chrooted hook, after everything else. Installed with the
# rest, its initramfs is made when it is set up and made again when the
# packages set up after it (udev, busybox) trigger an update: twice, at a
# minute and more each under qemu-user. Last, it is made once, with every
# hook in place.
pi_kernel_hook() {
    echo "DEBIAN_FRONTEND=noninteractive apt-get install -y -q linux-image-$(pi_kernel_flavour "$1")"
}

# The size of the SD card; QEMU wants a power of 2.
PI_IMAGE_SIZE=2G

# as_arm_root COMMAND...: runs COMMAND as root (all user and group ids mapped
# one to one) in new user, mount and PID namespaces, where 32- and 64-bit ARM
# executables run through qemu-arm-static and qemu-aarch64-static.
as_arm_root() {
    local sync status
    sync=$(mktemp -d) || return 1
    # The child waits until its ids are mapped, which only the parent can do.
    unshare --user --mount --pid --fork --mount-proc --kill-child -- bash -c '
        touch "$0/unshared"
        while [ -z "$(cat /proc/self/uid_map)" ]; do sleep 0.05; done
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 1
        printf "%s" ":qemu-arm:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-arm-static:F" \
            >/proc/sys/fs/binfmt_misc/register || exit 1
        printf "%s" ":qemu-aarch64:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-aarch64-static:F" \
            >/proc/sys/fs/binfmt_misc/register || exit 1
        exec "${@:1}"' "$sync" "$@" &
    local child=$! i=0
    while [ ! -e "$sync/unshared" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    # unshare itself is in the new user namespace: its map is the child's.
    if [ -e "$sync/unshared" ]; then
        echo "0 0 4294967295" >"/proc/$child/uid_map" &&
            echo "0 0 4294967295" >"/proc/$child/gid_map" || kill $child
    else
        kill $child
    fi
    wait $child && status=0 || status=$?
    rm -rf "$sync"
    return $status
}

# The two pieces of Raspberry Pi OS the package relies on, as small stand-ins
# written here (Raspberry Pi OS has them from its own packages): the group
# gpio, and a udev rule that gives that group the GPIO character devices.
PI_STANDIN_RULE=/etc/udev/rules.d/60-gpio-standin.rules
pi_standins_hook() {
    cat <<EOF
chroot "\$1" groupadd --system gpio
echo 'SUBSYSTEM=="gpio", KERNEL=="gpiochip*", GROUP="gpio", MODE="0660"' >"\$1$PI_STANDIN_RULE"
EOF
}

# The initramfs holds what mounts the root from the SD card and nothing else
# (the default, every storage and network driver, takes many minutes to pack
# under qemu-arm-static): the Pi 2B's SD host (bcm2835, "sdhost"), the virt
# board's virtio disk (virtio_mmio, virtio_blk) and ext4, each loaded at
# once (a board without the device leaves its driver idle); and, first thing
# at boot, pi/park-cores.
pi_initramfs_hook() {
    echo "mkdir -p \"\$1/etc/initramfs-tools/scripts/init-top\""
    echo "install -m 0755 '$(realpath pi/park-cores)' \"\$1/etc/initramfs-tools/scripts/init-top/park-cores\""
    cat <<'EOF'
mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/etc/initramfs-tools/hooks"
echo MODULES=list >"$1/etc/initramfs-tools/conf.d/sd-root"
printf '%s\n' '#!/bin/sh' '[ "$1" = prereqs ] && exit 0' \
    '. /usr/share/initramfs-tools/hook-functions' \
    'manual_add_modules crc32c_generic' 'force_load bcm2835' \
    'force_load virtio_mmio' 'force_load virtio_blk' 'force_load ext4' \
    >"$1/etc/initramfs-tools/hooks/sd-root"
chmod 0755 "$1/etc/initramfs-tools/hooks/sd-root"
EOF
}

# pi_dpkg_excludes_hook: what leaves other packages' documentation, manual
# pages and translations out of the image, as mmdebstrap's hook.
pi_dpkg_excludes_hook() {
    cat <<'EOF'
printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-include=/usr/share/doc/gui-1280-400-random-dial/*' \
    'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/info/*' 'path-exclude=/usr/share/locale/*' \
    >"$1/etc/dpkg/dpkg.cfg.d/pi-image-excludes"
EOF
}

# deb_depends DEB: the packages its Depends name (first of alternatives).
deb_depends() {
    dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g' | grep -v '^$'
}

# build_base_rootfs SUITE ARCH DIR PACKAGE...: Debian SUITE for ARCH with the
# packages, the kernel and the stand-ins, in DIR.
build_base_rootfs() {
    local suite=$1 arch=$2 dir=$3 mirrors=()
    shift 3
    rm -rf "$dir" && mkdir -p "$(dirname "$dir")" || return 1
    mapfile -t mirrors < <(suite_mirrors "$suite")
    local standins initramfs
    standins=$(pi_standins_hook)
    initramfs=$(pi_initramfs_hook)
    # dpkg runs emulated: it is spared its fsync of every file (an image cut
    # short is made again anyway) and, past the essential packages, the
    # documentation of every package but the dashboard's. Set as mmdebstrap's
    # --dpkgopt, the exclusions would also filter the essential packages'
    # extraction on the host through a Python process each, which costs more
    # than it saves.
    as_arm_root mmdebstrap --mode=root --arch="$arch" --variant=apt \
        --include="$(echo "$@" | tr ' ' ',')" \
        --aptopt='APT::Sandbox::User "root"' \
        --dpkgopt=force-unsafe-io \
        --essential-hook="$(pi_dpkg_excludes_hook)" \
        --setup-hook="$initramfs" \
        --chrooted-customize-hook="$(pi_kernel_hook "$arch")" \
        --customize-hook="$standins" \
        --customize-hook='echo pi2b >"$1/etc/hostname"' \
        --customize-hook='echo "LABEL=pi-root / ext4 rw,errors=remount-ro 0 1" >"$1/etc/fstab"' \
        "$suite" "$dir" "${mirrors[@]}"
}

# stamped: the lines of stdin, each after the seconds since it started, to
# show where the time of a long step goes.
stamped() {
    local start=$SECONDS line
    while IFS= read -r line; do printf '%4d s  %s\n' $((SECONDS - start)) "$line"; done
}

# in_rootfs DIR COMMAND...: runs COMMAND chrooted into DIR, as root, with
# /proc, /sys and /dev.
in_rootfs() {
    local dir=$1
    shift
    as_arm_root bash -c '
        dir=$0
        mount -t proc proc "$dir/proc" && mount --rbind /sys "$dir/sys" &&
            mount --rbind /dev "$dir/dev" || exit 1
        chroot "$dir" "$@"' "$dir" "$@"
}

# sd_image ROOTFS OUT: an ext4 file system of ROOTFS, PI_IMAGE_SIZE bytes
# (sparse), the whole card without a partition table (root=/dev/mmcblk0).
sd_image() {
    rm -f "$2" && truncate -s "$PI_IMAGE_SIZE" "$2" &&
        mke2fs -q -t ext4 -L pi-root -d "$1" "$2"
}

# base_image SUITE ARCH WORK DEB: the image of Debian SUITE for ARCH without
# the package, with DEB's dependencies, in WORK/base-<key>, made again only
# when what makes it changes (this file's functions, pi/park-cores, DEB's
# Depends, the sources, the kernel Debian has); prints its directory.
base_image() {
    local suite=$1 arch=$2 work=$3 deb=$4 deps packages kernel_pkg key base started status
    deps=$(deb_depends "$deb" | paste -sd' ')
    packages=$(pi_image_packages)
    kernel_pkg=$(suite_kernel_package "$suite" "$arch" "$(pi_kernel_flavour "$arch")") || return 1
    key=$({ declare -f build_base_rootfs pi_standins_hook pi_initramfs_hook pi_dpkg_excludes_hook pi_image_packages pi_kernel_flavour pi_kernel_hook suite_mirrors
        cat pi/park-cores
        echo "$suite $arch $packages $deps $kernel_pkg"; } | sha256sum | cut -c1-16)
    base=$work/base-$key
    if [ ! -f "$base.complete" ]; then
        rm -rf --one-file-system "$work"/base-*
        started=$(date +%s)
        echo "Building the Debian $suite $arch image (mmdebstrap), with $kernel_pkg" >&2
        # shellcheck disable=SC2086
        build_base_rootfs "$suite" "$arch" "$base" $packages $deps 2>&1 | stamped >&2
        status=${PIPESTATUS[0]}
        [ "$status" = 0 ] || return 1
        touch "$base.complete"
        echo "image without the package: built in $(($(date +%s) - started)) s" >&2
    else
        echo "image without the package: up to date ($base)" >&2
    fi
    echo "$base"
}
