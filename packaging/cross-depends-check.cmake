# Read by cpack for a cross build's package: refuses to make it without the
# shared-library Depends that packaging/build.sh computes with dpkg-shlibdeps.
if(NOT CPACK_DEBIAN_PACKAGE_DEPENDS MATCHES "^libc6")
    message(FATAL_ERROR "no shared-library Depends for this cross build: build its package with packaging/build.sh")
endif()
