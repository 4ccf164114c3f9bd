# libgpiod_api(VERSION OUT): the libgpiod API the dashboard builds against for
# that version of the library, 1 or 2 (gpio/libgpiod_v1.cpp or
# libgpiod_v2.cpp), in OUT. Any other version stops the configure in one line.
function(libgpiod_api version out)
    if(version VERSION_GREATER_EQUAL 1.6 AND version VERSION_LESS 2)
        set(${out} 1 PARENT_SCOPE)
    elseif(version VERSION_GREATER_EQUAL 2 AND version VERSION_LESS 3)
        set(${out} 2 PARENT_SCOPE)
    else()
        # The leading space keeps CMake from wrapping the line.
        message(FATAL_ERROR " libgpiod ${version} found (pkg-config); supported: libgpiod 1.x "
                            "from 1.6 (Debian bookworm) or 2.x (trixie)")
    endif()
endfunction()
