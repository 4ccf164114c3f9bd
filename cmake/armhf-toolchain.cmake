# Cross build for 32-bit Raspberry Pi OS / Debian armhf with Debian's
# arm-linux-gnueabihf compiler, against a sysroot of Debian's armhf packages
# (scripts/build-armhf assembles one). Pass -DARMHF_SYSROOT=<dir>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(ARMHF_SYSROOT "" CACHE PATH "armhf sysroot unpacked from Debian packages")
if(NOT ARMHF_SYSROOT AND DEFINED ENV{ARMHF_SYSROOT})
    set(ARMHF_SYSROOT "$ENV{ARMHF_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf")
    message(FATAL_ERROR "ARMHF_SYSROOT='${ARMHF_SYSROOT}' is not an armhf sysroot")
endif()
# Seen again by try_compile's own configure runs.
set(ENV{ARMHF_SYSROOT} "${ARMHF_SYSROOT}")

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_SYSROOT "${ARMHF_SYSROOT}")
# GCC notes ABI changes of GCC 7 on every std::vector use; nothing of ours crosses them.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Libraries' own dependencies are found in the sysroot at link time.
set(_armhf_libdirs "${ARMHF_SYSROOT}/lib/arm-linux-gnueabihf:${ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_armhf_libdirs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_armhf_libdirs}")

set(CMAKE_FIND_ROOT_PATH "${ARMHF_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR}
    "${ARMHF_SYSROOT}/usr/lib/arm-linux-gnueabihf/pkgconfig:${ARMHF_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${ARMHF_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# Tests run on the build machine under user-mode emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L "${ARMHF_SYSROOT}")
