# Sourced by the scripts: an armhf sysroot unpacked from Debian's own armhf
# packages, without installing any of them on the build machine.

# What the dashboard links against, as armhf packages; their dependencies are
# added by apt.
SYSROOT_ROOTS=(qtbase5-dev libgpiod-dev libc6-dev libstdc++-12-dev)

# Dependencies never linked against nor loaded by the dashboard: interpreters,
# package tools, Mesa's drivers and their compiler. libqt5gui5-gles is the
# alternative build of libqt5gui5 and would overwrite it.
SYSROOT_SKIP='perl|perl-base|libperl.*|python3.*|libpython3.*|dpkg|tar|cdebconf|install-info|sysvinit-utils|debconf|libdebian-installer.*|libnewt.*|libslang.*|libtextwrap.*|qt5-qmake-bin|qtbase5-dev-tools|qtchooser|xfonts-utils|libllvm.*|libz3-.*|libgl1-mesa-dri|libsensors.*|libedit.*|libasan.*|libubsan.*|libqt5gui5-gles|shared-mime-info|fontconfig'

# Makes apt able to fetch armhf packages. Only the package index is touched.
enable_armhf_downloads() {
    if ! dpkg --print-foreign-architectures | grep -qx armhf; then
        with_package_lock dpkg --add-architecture armhf || return 1
    fi
    if ! apt-cache show libc6:armhf >/dev/null 2>&1; then
        with_package_lock apt-get update -q >&2 || return 1
    fi
}

# The armhf packages, with versions, that the sysroot is made of.
sysroot_packages() {
    local roots=() root
    for root in "${SYSROOT_ROOTS[@]}"; do roots+=("$root:armhf"); done
    local names
    names=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
        sed -n 's/^\([^ <][^ ]*\):armhf$/\1:armhf/p' | sort -u | grep -Ev "^($SYSROOT_SKIP):armhf\$")
    # One call for all the versions: apt-cache is slow to start.
    # shellcheck disable=SC2086
    apt-cache policy $names | awk '/^[^ ].*:$/ { name = substr($1, 1, length($1) - 1) }
                                  /^  Candidate:/ { print name "=" $2 }'
}

# assemble_sysroot DIR: downloads (into DIR.debs) and unpacks the packages.
# Does nothing when DIR was made from the same package versions before.
assemble_sysroot() {
    local dir=$1 debs="$1.debs" wanted deb
    wanted=$(sysroot_packages) || return 1
    [ -n "$wanted" ] || { echo "no armhf packages found" >&2; return 1; }
    if [ -f "$dir/.packages" ] && [ "$(cat "$dir/.packages")" = "$wanted" ]; then
        return 0
    fi
    echo "Assembling the armhf sysroot in $dir ($(echo "$wanted" | wc -l) packages)" >&2
    mkdir -p "$debs" || return 1
    # apt-get download skips nothing it has already, so ask only for what is missing.
    local missing=() spec name version
    for spec in $wanted; do
        name=${spec%%:*} version=${spec#*=}
        ls "$debs/${name}_${version//:/%3a}_"*.deb >/dev/null 2>&1 || missing+=("$spec")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        (cd "$debs" && apt-get -q -o APT::Sandbox::User=root download "${missing[@]}" >&2) ||
            return 1
    fi
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    for spec in $wanted; do
        name=${spec%%:*} version=${spec#*=}
        deb=$(ls "$debs/${name}_${version//:/%3a}_"*.deb) && dpkg-deb -x "$deb" "$dir" || return 1
    done
    relink_absolute_symlinks "$dir" || return 1
    # Qt's CMake files expect its code generators inside the prefix; the
    # build machine's own are the same Qt version.
    mkdir -p "$dir/usr/lib/qt5/bin" "$dir/usr/lib/arm-linux-gnueabihf/qt5/bin" || return 1
    for tool in moc rcc uic qdbuscpp2xml qdbusxml2cpp; do
        ln -sf "/usr/lib/qt5/bin/$tool" "$dir/usr/lib/qt5/bin/$tool" || return 1
    done
    ln -sf "$(command -v qmake || echo /usr/lib/qt5/bin/qmake)" \
        "$dir/usr/lib/arm-linux-gnueabihf/qt5/bin/qmake" || return 1
    echo "$wanted" >"$dir/.packages"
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
