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
kernel_package() { apt-cache depends "linux-image-$2:$1" 2>/dev/null | versioned_kernel; }

# versioned_kernel: the linux-image-N... package among apt-cache depends'
# lines on stdin.
versioned_kernel() { sed -n 's/ *Depends: \(linux-image-[0-9][^ ]*\)/\1/p' | head -1; }

# suite_kernel_package SUITE ARCH FLAVOUR: kernel_package in Debian SUITE's
# own index of ARCH (whatever suite this machine runs), kept with its own apt
# state in CROSS_DOWNLOADS/index-SUITE-ARCH and brought up to date each time.
suite_kernel_package() {
    local dir=$CROSS_DOWNLOADS/index-$1-$2 apt_options kernel
    mkdir -p "$dir/lists/partial" "$dir/cache" "$dir/parts" && dir=$(realpath "$dir") || return 1
    suite_mirrors "$1" >"$dir/sources.list" && : >"$dir/status" || return 1
    apt_options=(-o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts"
        -o Dir::State::Lists="$dir/lists" -o Dir::State::status="$dir/status" -o Dir::Cache="$dir/cache"
        -o APT::Architecture="$2" -o APT::Architectures="$2" -o Debug::NoLocking=1)
    apt-get -q "${apt_options[@]}" update >/dev/null ||
        { echo "no index of Debian $1 $2: is deb.debian.org reachable?" >&2; return 1; }
    kernel=$(apt-cache "${apt_options[@]}" depends "linux-image-$3" 2>/dev/null | versioned_kernel)
    [ -n "$kernel" ] || { echo "no linux-image-$3 in Debian $1's index of $2" >&2; return 1; }
    echo "$kernel"
}
