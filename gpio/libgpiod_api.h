#pragma once

#include "gpio/gpio_facility.h"

#include <memory>
#include <optional>
#include <string>

// What differs between libgpiod's 1.x and 2.x APIs, behind the same two calls.
// gpio/CMakeLists.txt builds one of libgpiod_v1.cpp and libgpiod_v2.cpp, for
// the version pkg-config reports; LibgpiodFacility does the rest once.
namespace libgpiod_api {

// Looks for the line called `name` on the chip `chip` at `path`.
// Returns its offset there, or nothing with `fault` saying why: NoLine when
// the chip has no line of that name, OpenChip or Lookup when that cannot be
// told.
std::optional<unsigned int> findLine(const std::string &path, const std::string &chip,
                                     const std::string &name, GpioFault &fault);

// Takes the line at `where` on the chip at `path` for `consumer`, as an
// output already driven to `high`. A line held by another consumer gives a
// Busy fault naming it.
std::unique_ptr<GpioOutput> requestOutput(const std::string &path, const GpioLineLocation &where,
                                          const std::string &consumer, bool high, GpioFault &fault);

} // namespace libgpiod_api
