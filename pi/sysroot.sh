# Sourced by the scripts: a sysroot for a cross build, unpacked from Debian's
# own packages of the target architecture (armhf or arm64), without
# installing any of them on the build machine.

. "$(dirname "${BASH_SOURCE[0]}")/downloads.sh"

# What the dashboard links against; their dependencies are added by apt.
# With them the C++ library of the cross g++'s own version (sysroot_packages).
SYSROOT_ROOTS=(qtbase5-dev libgpiod-dev libc6-dev)

# Dependencies never linked against nor loaded by the dashboard: interpreters,
# package tools, Mesa's drivers and their compiler. libqt5gui5-gles is the
# alternative build of libqt5gui5 and would overwrite it.
SYSROOT_SKIP='perl|perl-base|libperl.*|python3.*|libpython3.*|dpkg|tar|cdebconf|install-info|sysvinit-utils|debconf|libdebian-installer.*|libnewt.*|libslang.*|libtextwrap.*|qt5-qmake-bin|qtbase5-dev-tools|qtchooser|xfonts-utils|libllvm.*|libz3-.*|libgl1-mesa-dri|libsensors.*|libedit.*|libasan.*|libubsan.*|libqt5gui5-gles|shared-mime-info|fontconfig'

# cross_arch ARCH: sets CROSS_TRIPLET (the multiarch name) and CROSS_COMPILER
# (Debian's cross g++ package) for a Debian architecture, as Debian's
# dpkg-architecture maps them (so does cmake/cross-toolchain.cmake).
cross_arch() {
    case $1 in
    armhf | arm64) ;;
    *)
        echo "$(basename "$0"): no cross build for '$1'; choose armhf or arm64" >&2
        return 1
        ;;
    esac
    ensure_packages dpkg-dev || return 1
    CROSS_TRIPLET=$(dpkg-architecture -a "$1" -qDEB_HOST_MULTIARCH 2>/dev/null) || return 1
    CROSS_COMPILER=g++-$CROSS_TRIPLET
}

# cross_sysroot ARCH SUITE, cross_build ARCH SUITE: where the cross builds
# for ARCH made on a system of SUITE keep their sysroot (of SUITE's ARCH
# packages) and their build, relative to the source tree. One of each per
# suite and architecture: neither is made again because builds of the two
# suites take turns.
cross_sysroot() { echo "build-$1/sysroot-$2"; }
cross_build() { echo "build-$1/build-$2"; }

# cross_build_dir DIR: DIR as a build directory for cmake/cross-toolchain.cmake.
# CMake reads a build directory's toolchain file again on every configure, so
# one set up with another toolchain file is started afresh.
cross_build_dir() {
    local cache=$1/CMakeCache.txt
    if [ -f "$cache" ] && ! grep -qxE "CMAKE_TOOLCHAIN_FILE:[A-Z]+=$PWD/cmake/cross-toolchain.cmake" "$cache"; then
        rm -rf "$1"
    fi
}

# enable_downloads ARCH: makes apt able to fetch ARCH packages. Only the
# package index is touched.
enable_downloads() {
    local arch=$1
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        with_package_lock dpkg --add-architecture "$arch" || return 1
    fi
    if ! apt-cache show "libc6:$arch" >/dev/null 2>&1; then
        with_package_lock apt-get update -q >&2 || return 1
    fi
}

# sysroot_packages ARCH: the ARCH packages, with versions, that the sysroot is
# made of.
sysroot_packages() {
    local arch=$1 roots=() root names gcc
    gcc=$("$CROSS_TRIPLET-g++" -dumpversion) || return 1
    for root in "${SYSROOT_ROOTS[@]}" "libstdc++-${gcc%%.*}-dev"; do roots+=("$root:$arch"); done
    names=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
        sed -n "s/^\([^ <][^ ]*\):$arch\$/\1:$arch/p" | sort -u | grep -Ev "^($SYSROOT_SKIP):$arch\$")
    # One call for all the versions: apt-cache is slow to start.
    # shellcheck disable=SC2086
    candidate $names
}

# assemble_sysroot ARCH DIR: downloads (into CROSS_DOWNLOADS) and unpacks the
# packages. Does nothing when DIR was made from the same package versions before.
assemble_sysroot() {
    local arch=$1 dir=$2 wanted spec tool
    cross_arch "$arch" || return 1
    wanted=$(sysroot_packages "$arch") || return 1
    [ -n "$wanted" ] || { echo "no $arch packages found" >&2; return 1; }
    if [ -f "$dir/.packages" ] && [ "$(cat "$dir/.packages")" = "$wanted" ]; then
        return 0
    fi
    echo "Assembling the $arch sysroot in $dir ($(echo "$wanted" | wc -l) packages)" >&2
    # shellcheck disable=SC2086
    download_debs $wanted || return 1
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    for spec in $wanted; do
        dpkg-deb -x "$(downloaded_deb "$spec")" "$dir" || return 1
    done
    relink_absolute_symlinks "$dir" || return 1
    merge_usr "$dir" || return 1
    # Qt's CMake files expect its code generators inside the prefix; the
    # build machine's own are the same Qt version.
    mkdir -p "$dir/usr/lib/qt5/bin" "$dir/usr/lib/$CROSS_TRIPLET/qt5/bin" || return 1
    for tool in moc rcc uic qdbuscpp2xml qdbusxml2cpp; do
        ln -sf "/usr/lib/qt5/bin/$tool" "$dir/usr/lib/qt5/bin/$tool" || return 1
    done
    ln -sf "$(command -v qmake || echo /usr/lib/qt5/bin/qmake)" \
        "$dir/usr/lib/$CROSS_TRIPLET/qt5/bin/qmake" || return 1
    echo "$wanted" >"$dir/.packages"
}

# merge_usr DIR: where the packages put /bin, /sbin and /lib under /usr
# (trixie's merged /usr), the links to them that base-files makes on an
# installed system (/lib/ld-linux-aarch64.so.1 is the loader's name).
merge_usr() {
    local dir=$1 top
    for top in bin sbin lib; do
        if [ -d "$dir/usr/$top" ] && [ ! -e "$dir/$top" ] && [ ! -L "$dir/$top" ]; then
            ln -s "usr/$top" "$dir/$top" || return 1
        fi
    done
}

# Packages link some libraries by absolute path (/lib/...); inside a sysroot
# those must point into the sysroot.
relink_absolute_symlinks() {
    local dir=$1 link target
    find "$dir" -type l -lname '/*' | while read -r link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir$target")" "$link"
    done
}
