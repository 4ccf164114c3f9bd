#pragma once

#include "gpio/gpio_facility.h"

#include <memory>
#include <optional>
#include <string>

// What differs between libgpiod's 1.x and 2.x APIs, behind the same two calls.
// gpio/CMakeLists.txt builds one of libgpiod_v1.cpp and libgpiod_v2.cpp, for
// the version pkg-config reports; LibgpiodFacility does the rest once.
namespace libgpiod_api {

// Looks for the line called `name` on the chip at `path`. Returns false with
// errno set when the chip cannot be opened; otherwise `offset` holds the
// line's offset there, or nothing when the chip has no line of that name.
bool findLine(const std::string &path, const std::string &name,
              std::optional<unsigned int> &offset);

// Takes the line at `where` on the chip at `path` for `consumer`, as an
// output already driven to `high`. A line held by another consumer gives a
// Busy fault naming it.
std::unique_ptr<GpioOutput> requestOutput(const std::string &path, const GpioLineLocation &where,
                                          const std::string &consumer, bool high, GpioFault &fault);

} // namespace libgpiod_api
