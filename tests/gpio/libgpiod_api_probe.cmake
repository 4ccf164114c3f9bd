# cmake -DVERSION=V -P libgpiod_api_probe.cmake: prints the libgpiod API that
# the configure chooses for version V of the library, or stops as it does.
include(${CMAKE_CURRENT_LIST_DIR}/../../gpio/libgpiod_api.cmake)
libgpiod_api("${VERSION}" api)
message("libgpiod ${VERSION}: API ${api}")
