# Sourced by the scripts: which Debian release a system is, for the packages
# built there. The suites the packages are made for, oldest first, and their
# release numbers.
DEB_SUITES=(bookworm trixie)
DEB_SUITE_VERSIONS=(12 13)

# debian_suite [OS_RELEASE]: prints "CODENAME VERSION_ID" ("trixie 13") of
# the system OS_RELEASE describes (/etc/os-release by default), when the
# packages are made for it; otherwise says so in one line and fails.
debian_suite() {
    local file=${1:-/etc/os-release} release i
    release=$(. "$file" 2>/dev/null && echo "${ID:-?} ${VERSION_CODENAME:-?} ${VERSION_ID:-?}")
    for i in "${!DEB_SUITES[@]}"; do
        if [ "$release" = "debian ${DEB_SUITES[i]} ${DEB_SUITE_VERSIONS[i]}" ]; then
            echo "${release#debian }"
            return 0
        fi
    done
    echo "$(basename "$0"): packages are built on Debian 12 bookworm or 13 trixie, and this is '${release:-no $file}': build on one of those" >&2
    return 1
}

# supported_host [OS_RELEASE]: prints the suite (bookworm, trixie) of the
# system OS_RELEASE describes (/etc/os-release by default) when the scripts
# run there: Debian or Raspberry Pi OS of one of DEB_SUITES. Otherwise says
# so in one line and fails; the scripts call it before they change anything.
supported_host() {
    local file=${1:-/etc/os-release} id codename like release
    read -r id codename like < <(. "$file" 2>/dev/null && echo "${ID:-?} ${VERSION_CODENAME:-?} ${ID_LIKE:-}") || true
    if [[ " $id $like " == *" debian "* && " ${DEB_SUITES[*]} " == *" $codename "* ]]; then
        echo "$codename"
        return 0
    fi
    release=$(. "$file" 2>/dev/null && echo "${PRETTY_NAME:-${ID:-} ${VERSION_CODENAME:-${VERSION_ID:-}}}")
    # shellcheck disable=SC2086 # one space between the words
    release=$(echo $release)
    echo "$(basename "$0"): runs on Debian 12 bookworm or 13 trixie (or Raspberry Pi OS of those), and this is '${release:-no $file}': nothing was installed or changed" >&2
    return 1
}

# other_suite SUITE: the one of DEB_SUITES that SUITE is not.
other_suite() {
    local suite
    for suite in "${DEB_SUITES[@]}"; do [ "$suite" = "$1" ] || { echo "$suite"; return 0; }; done
    return 1
}

# deb_revision VERSION_ID: the Debian revision of a package built for that
# Debian release: 1~deb12u1 on 12, 1~deb13u1 on 13. The suffix says which
# suite a package is for, and sorts the older suite's first (apt upgrades
# from a bookworm package to the trixie one).
deb_revision() { echo "1~deb${1}u1"; }

# suite_revision SUITE: deb_revision of one of DEB_SUITES by its name;
# fails, saying nothing, for another name.
suite_revision() {
    local i
    for i in "${!DEB_SUITES[@]}"; do
        [ "${DEB_SUITES[i]}" != "$1" ] || { deb_revision "${DEB_SUITE_VERSIONS[i]}"; return 0; }
    done
    return 1
}
