# Sourced by pi/sysroot.sh and pi/board.sh: the one home of what the cross
# builds and the emulated boards download from Debian, of either
# architecture (the packages' file names carry it, so one directory serves
# both), and of what is unpacked from it.

CROSS_DOWNLOADS=build-downloads

# downloaded_deb NAME:ARCH=VERSION: the path of that package in CROSS_DOWNLOADS.
downloaded_deb() {
    local name=${1%%:*} arch=${1#*:} version=${1#*=}
    arch=${arch%%=*}
    echo "$CROSS_DOWNLOADS/${name}_${version//:/%3a}_$arch.deb"
}

# candidate NAME:ARCH...: NAME:ARCH=VERSION of the version apt would install.
candidate() {
    apt-cache policy "$@" | awk '/^[^ ].*:$/ { name = substr($1, 1, length($1) - 1) }
                                /^  Candidate:/ { print name "=" $2 }'
}

# download_debs NAME:ARCH=VERSION...: fetches into CROSS_DOWNLOADS those not there yet.
download_debs() {
    local missing=() spec
    mkdir -p "$CROSS_DOWNLOADS" || return 1
    # apt-get download skips nothing it has already, so ask only for what is missing.
    for spec in "$@"; do
        [ -f "$(downloaded_deb "$spec")" ] || missing+=("$spec")
    done
    [ ${#missing[@]} -eq 0 ] ||
        (cd "$CROSS_DOWNLOADS" && apt-get -q -o APT::Sandbox::User=root download "${missing[@]}" >&2)
}

# kernel_package ARCH FLAVOUR: the kernel package that linux-image-FLAVOUR:ARCH
# currently stands for (linux-image-6.1.0-NN-armmp:armhf).
kernel_package() {
    apt-cache depends "linux-image-$2:$1" 2>/dev/null |
        sed -n 's/ *Depends: \(linux-image-[0-9][^ ]*\)/\1/p' | head -1
}
