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

if(NOT CROSS_ARCH MATCHES "^(armhf|arm64)$")
    message(FATAL_ERROR "CROSS_ARCH='${CROSS_ARCH}': pass -DCROSS_ARCH=armhf or -DCROSS_ARCH=arm64")
endif()
# The architecture's GNU triplet and CPU, as Debian's dpkg-architecture maps
# them (so does pi/sysroot.sh): arm-linux-gnueabihf and arm, or
# aarch64-linux-gnu and aarch64.
foreach(_query MULTIARCH GNU_CPU)
    execute_process(COMMAND dpkg-architecture -a ${CROSS_ARCH} -qDEB_HOST_${_query}
                    OUTPUT_VARIABLE _${_query} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
        message(FATAL_ERROR "dpkg-architecture failed: install dpkg-dev")
    endif()
endforeach()
set(CMAKE_SYSTEM_PROCESSOR ${_GNU_CPU})
set(_triplet ${_MULTIARCH})
set(_emulator qemu-${_GNU_CPU}-static)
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
