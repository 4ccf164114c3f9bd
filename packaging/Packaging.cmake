# Installation and Debian packages of the dashboard (CPack's DEB generator).
#
#   cpack -G DEB --config <build>/CPackConfig.cmake
#
# builds <name>_<version>-<release>_<arch>.deb in the build directory.
# packaging/build.sh does that for amd64 (native), armhf and arm64 (cross
# builds) on each Debian suite; scripts/package runs it for every suite.
#
# Files, all under /usr but for the desktop autostart entry:
#   /usr/bin/gui_1280_400_random_dial                 the dashboard
#   /etc/xdg/autostart/gui-1280-400-random-dial.desktop  starts it with a desktop session (conffile)
#   /usr/lib/systemd/system/gui-1280-400-random-dial.service  console kiosk on eglfs, shipped disabled
#   /usr/share/man/man1/gui_1280_400_random_dial.1.gz  its manual page
#   /usr/share/doc/gui-1280-400-random-dial/{copyright,changelog.Debian.gz}
#   /usr/share/lintian/overrides/gui-1280-400-random-dial  lintian's notes that stay, each with its reason

set(DASHBOARD_PACKAGE_NAME gui-1280-400-random-dial)
set(_pkg_dir "${CMAKE_CURRENT_LIST_DIR}")

install(TARGETS gui_1280_400_random_dial RUNTIME DESTINATION bin)
install(FILES "${_pkg_dir}/${DASHBOARD_PACKAGE_NAME}.desktop" DESTINATION /etc/xdg/autostart)
install(FILES "${_pkg_dir}/${DASHBOARD_PACKAGE_NAME}.service" DESTINATION lib/systemd/system)
# Without the .comment and .note sections strip leaves in, as dh_strip does.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/gui_1280_400_random_dial\" RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
        message(FATAL_ERROR \"objcopy could not remove the .comment and .note sections\")
    endif()")

# The Debian architecture. Native builds ask dpkg (CPack's default); for a
# cross build dpkg only knows the build machine, so it is the toolchain's
# CROSS_ARCH (cmake/cross-toolchain.cmake): armhf or arm64.
if(CMAKE_CROSSCOMPILING)
    if(NOT CROSS_ARCH MATCHES "^(armhf|arm64)$")
        message(FATAL_ERROR "Debian packages of cross builds are made with cmake/cross-toolchain.cmake "
                            "for armhf or arm64, not for '${CMAKE_LIBRARY_ARCHITECTURE}'")
    endif()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CROSS_ARCH})
endif()

# What the program needs besides its libraries: the buttons' Chinese labels
# need a font with CJK glyphs, and the maintainer scripts create a system user.
set(_extra_depends "fonts-wqy-microhei, adduser")

# Shared libraries. Natively dpkg-shlibdeps reads them off the binary. For a
# cross build it cannot (the target's libraries are not installed packages):
# packaging/build.sh runs it against a dpkg database made of the sysroot's own
# packages (packaging/shlibdeps-cross.sh) and passes what it says here.
set(DASHBOARD_LIBRARY_DEPENDS "" CACHE STRING
    "Shared-library Depends of a cross build's package, as dpkg-shlibdeps finds them on the target")
# A Pi's console unit draws through eglfs, and eglfs through Mesa's DRI
# drivers (vc4_dri.so, v3d_dri.so, kms_swrast_dri.so): Qt's own dependencies
# (libegl1, libgbm1, libgles2) do not bring them, and a minimal system lacks
# them. A package Mesa loads, not a library the program links: it stays out
# of the shared-library lists above.
set(_console_depends "libgl1-mesa-dri")
if(CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${DASHBOARD_LIBRARY_DEPENDS}, ${_extra_depends}, ${_console_depends}")
    # A package without its libraries would install and then not start.
    set(CPACK_PROJECT_CONFIG_FILE "${_pkg_dir}/cross-depends-check.cmake")
else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_extra_depends}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${DASHBOARD_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The Debian revision says which suite the package was built for:
# packaging/build.sh sets 1~deb12u1 on bookworm, 1~deb13u1 on trixie.
set(DASHBOARD_DEB_RELEASE 1 CACHE STRING "Debian revision of the package")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${DASHBOARD_DEB_RELEASE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(DASHBOARD_DEB_MAINTAINER "gui_1280_400_random_dial developers <dashboard@random-dial.example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${DASHBOARD_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DASHBOARD_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# CPack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One frameless 1280x400 window with three dial gauges and a five-digit
readout, driven by two simulated speed sensors, while physical pin 40 of
the 40-pin header toggles once a second. Starts with the desktop session
through /etc/xdg/autostart; a systemd unit (disabled) runs it on the
console with Qt's eglfs platform on boards without a desktop.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qtwayland5")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${_pkg_dir}/deb/conffiles;${_pkg_dir}/deb/postinst;${_pkg_dir}/deb/prerm;${_pkg_dir}/deb/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The documents Debian expects of a binary package. The changelog's entry is
# the package's version for its suite (bookworm for ~deb12u1, trixie for
# ~deb13u1), written and compressed (gzip -9n, no time stamp) at configure
# time, as cpack installs without building.
set(DASHBOARD_DEB_DISTRIBUTION unstable CACHE STRING "Distribution of the Debian changelog's entry")
set(DASHBOARD_DEB_VERSION "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(_doc_out "${CMAKE_CURRENT_BINARY_DIR}/debian-doc")
configure_file("${_pkg_dir}/doc/changelog.Debian.in" "${_doc_out}/changelog.Debian" @ONLY)
configure_file("${_pkg_dir}/doc/gui_1280_400_random_dial.1" "${_doc_out}/gui_1280_400_random_dial.1" @ONLY)
foreach(_doc changelog.Debian gui_1280_400_random_dial.1)
    execute_process(COMMAND gzip -9nc "${_doc_out}/${_doc}" OUTPUT_FILE "${_doc_out}/${_doc}.gz"
                    RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${_doc_out}/${_doc}")
    endif()
endforeach()
install(FILES "${_doc_out}/gui_1280_400_random_dial.1.gz" DESTINATION share/man/man1)
install(FILES "${_pkg_dir}/doc/copyright" "${_doc_out}/changelog.Debian.gz"
        DESTINATION share/doc/${DASHBOARD_PACKAGE_NAME})
# lintian's notes that stay, each with its reason: those of every suite, and
# those of the package's own suite's lintian, whose tags differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_pkg_dir}/doc/lintian-overrides")
file(READ "${_pkg_dir}/doc/lintian-overrides" _overrides)
if(EXISTS "${_pkg_dir}/doc/lintian-overrides.${DASHBOARD_DEB_DISTRIBUTION}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${_pkg_dir}/doc/lintian-overrides.${DASHBOARD_DEB_DISTRIBUTION}")
    file(READ "${_pkg_dir}/doc/lintian-overrides.${DASHBOARD_DEB_DISTRIBUTION}" _suite_overrides)
    string(APPEND _overrides "${_suite_overrides}")
endif()
file(WRITE "${_doc_out}/lintian-overrides" "${_overrides}")
install(FILES "${_doc_out}/lintian-overrides" DESTINATION share/lintian/overrides RENAME ${DASHBOARD_PACKAGE_NAME})
