#!/bin/bash
# Builds the dashboard's Debian packages for the Debian release this runs on,
# with its own compiler and libraries, as Debian's builders do:
#   packaging/build.sh amd64|armhf|arm64...
# into build/packages/gui-1280-400-random-dial_<version>-1~debNNu1_ARCH.deb.
# amd64 is built natively; armhf and arm64 with this release's cross g++
# against a sysroot of its own armhf and arm64 packages (pi/sysroot.sh). The
# compiler and linker flags are dpkg-buildflags' for the architecture (on
# trixie's armhf, 64-bit time_t as its libraries), and dpkg-shlibdeps names
# the libraries' packages. scripts/package runs this on the build machine or
# in a root of the other release.
# The flags are those of all of dpkg's hardening features
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all, as a debian/rules sets it): on top
# of the defaults (-D_FORTIFY_SOURCE, -fstack-protector-strong, -z relro,
# and each release's own, such as trixie's -fstack-clash-protection and
# -fcf-protection or -mbranch-protection), -z now.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/packages.sh
. scripts/lib/deb-suite.sh
. pi/sysroot.sh

read -r suite version_id < <(debian_suite) || exit 1
revision=$(deb_revision "$version_id")
out=build/packages

# configure ARCH DIR [CMAKE_ARGS...]: a Release build of the program alone
# ("make install" does not wait for the tests: CMAKE_SKIP_INSTALL_ALL_DEPENDENCY)
# with dpkg-buildflags' flags. CMake takes CXXFLAGS and LDFLAGS from the
# environment on a build directory's first configure only, so a directory
# made with other flags is started afresh.
configure() {
    local arch=$1 dir=$2 flags
    shift 2
    flags=$(for f in CPPFLAGS CXXFLAGS LDFLAGS; do
        DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $f
    done)
    [ "$(cat "$dir/.buildflags" 2>/dev/null)" = "$flags" ] || rm -rf "$dir"
    mkdir -p "$dir" && echo "$flags" >"$dir/.buildflags"
    { read -r cppflags; read -r cxxflags; read -r ldflags; } <<<"$flags"
    CXXFLAGS="$cppflags $cxxflags" LDFLAGS=$ldflags \
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DDASHBOARD_DEB_RELEASE="$revision" \
        -DDASHBOARD_DEB_DISTRIBUTION="$suite" "$@" >/dev/null
}

# pack ARCH DIR: CPack's package of DIR into $out.
pack() {
    local arch=$1 dir=$2 deb
    rm -f "$dir"/*.deb
    (cd "$dir" && cpack -G DEB --config CPackConfig.cmake >/dev/null) ||
        { echo "package: cpack failed for $suite $arch" >&2; return 1; }
    deb=$(ls "$dir"/*-"$revision"_"$arch".deb 2>/dev/null) ||
        { echo "package: cpack made no $suite $arch package in $dir" >&2; return 1; }
    mkdir -p "$out"
    rm -f "$out"/*-"$revision"_"$arch".deb
    cp "$deb" "$out/"
    echo "package: $out/$(basename "$deb")"
}

for arch in "$@"; do
    dir=build/pkg-$suite-$arch
    case $arch in
    amd64)
        [ "$(dpkg --print-architecture)" = amd64 ] ||
            { echo "package: the amd64 package is built natively, on an amd64 machine" >&2; exit 1; }
        ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
        configure amd64 "$dir"
        cmake --build "$dir" --target gui_1280_400_random_dial
        ;;
    armhf | arm64)
        cross_arch "$arch"
        ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev binutils "$CROSS_COMPILER"
        enable_downloads "$arch"
        sysroot=$PWD/$(cross_sysroot "$arch" "$suite")
        assemble_sysroot "$arch" "$sysroot"
        cross_build_dir "$dir"
        cross=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/cross-toolchain.cmake" -DCROSS_ARCH="$arch"
            -DCROSS_SYSROOT="$sysroot")
        configure "$arch" "$dir" "${cross[@]}"
        cmake --build "$dir" --target gui_1280_400_random_dial
        # What dpkg-shlibdeps says on the target, against the sysroot's own
        # packages; kept while the program and the sysroot stay the same.
        key=$(cat "$dir/gui_1280_400_random_dial" "$sysroot/.packages" | sha256sum)
        if [ "$(head -1 "$dir/.depends" 2>/dev/null)" != "$key" ]; then
            depends=$(packaging/shlibdeps-cross.sh "$arch" "$CROSS_TRIPLET" "$sysroot" "$CROSS_DOWNLOADS" \
                "$dir/gui_1280_400_random_dial")
            [ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no libraries for $suite $arch" >&2; exit 1; }
            printf '%s\n%s\n' "$key" "$depends" >"$dir/.depends"
        fi
        depends=$(sed -n 2p "$dir/.depends")
        configure "$arch" "$dir" "${cross[@]}" -DDASHBOARD_LIBRARY_DEPENDS="$depends"
        ;;
    *)
        echo "usage: packaging/build.sh amd64|armhf|arm64..." >&2
        exit 2
        ;;
    esac
    pack "$arch" "$dir"
done
