# Cross build for Raspberry Pi OS / Debian on ARM with Debian's cross
# compilers, against a sysroot of Debian's packages of the target architecture
# (scripts/build-cross assembles one). Pass
#   -DCROSS_ARCH=armhf   32-bit (arm-linux-gnueabihf)
#   -DCROSS_ARCH=arm64   64-bit (aarch64-linux-gnu)
# and -DCROSS_SYSROOT=<dir>.
set(CMAKE_SYSTEM_NAME Linux)

set(CROSS_ARCH "" CACHE STRING "Debian architecture of the target: armhf or arm64")
set(CROSS_SYSROOT "" CACHE PATH "sysroot unpacked from Debian packages of CROSS_ARCH")
# try_compile's own configure runs see only the environment.
foreach(_var CROSS_ARCH CROSS_SYSROOT)
    if("${${_var}}" STREQUAL "" AND DEFINED ENV{${_var}})
        set(${_var} "$ENV{${_var}}")
    endif()
    set(ENV{${_var}} "${${_var}}")
endforeach()

if(CROSS_ARCH STREQUAL "armhf")
    set(CMAKE_SYSTEM_PROCESSOR armv7l)
    set(_triplet arm-linux-gnueabihf)
    set(_emulator qemu-arm-static)
elseif(CROSS_ARCH STREQUAL "arm64")
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(_triplet aarch64-linux-gnu)
    set(_emulator qemu-aarch64-static)
else()
    message(FATAL_ERROR "CROSS_ARCH='${CROSS_ARCH}': pass -DCROSS_ARCH=armhf or -DCROSS_ARCH=arm64")
endif()
if(NOT IS_DIRECTORY "${CROSS_SYSROOT}/usr/lib/${_triplet}")
    message(FATAL_ERROR "CROSS_SYSROOT='${CROSS_SYSROOT}' is not a ${CROSS_ARCH} sysroot")
endif()

set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(CMAKE_SYSROOT "${CROSS_SYSROOT}")
# GCC notes ABI changes of GCC 7 on every std::vector use; nothing of ours crosses them.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Libraries' own dependencies are found in the sysroot at link time.
set(_libdirs "${CROSS_SYSROOT}/lib/${_triplet}:${CROSS_SYSROOT}/usr/lib/${_triplet}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_libdirs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_libdirs}")

set(CMAKE_FIND_ROOT_PATH "${CROSS_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR} "${CROSS_SYSROOT}/usr/lib/${_triplet}/pkgconfig:${CROSS_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CROSS_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

# Tests run on the build machine under user-mode emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR ${_emulator} -L "${CROSS_SYSROOT}")
