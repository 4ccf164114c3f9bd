#include "gpio/header_pins.h"

#include <array>

namespace {
constexpr int kNone = -1;

// Index = physical pin - 1. Same on every board with the 40-pin header.
constexpr std::array<int, 40> kSocGpio = {
    kNone, kNone, // 1 3V3, 2 5V
    2,     kNone, // 3, 4 5V
    3,     kNone, // 5, 6 GND
    4,     14,    // 7, 8
    kNone, 15,    // 9 GND, 10
    17,    18,    // 11, 12
    27,    kNone, // 13, 14 GND
    22,    23,    // 15, 16
    kNone, 24,    // 17 3V3, 18
    10,    kNone, // 19, 20 GND
    9,     25,    // 21, 22
    11,    8,     // 23, 24
    kNone, 7,     // 25 GND, 26
    0,     1,     // 27 ID_SD, 28 ID_SC
    5,     kNone, // 29, 30 GND
    6,     12,    // 31, 32
    13,    kNone, // 33, 34 GND
    19,    16,    // 35, 36
    26,    20,    // 37, 38
    kNone, 21,    // 39 GND, 40
};
} // namespace

std::optional<int> socGpioOfHeaderPin(int physicalPin)
{
    if (physicalPin < 1 || physicalPin > static_cast<int>(kSocGpio.size()))
        return std::nullopt;
    const int gpio = kSocGpio[physicalPin - 1];
    if (gpio == kNone)
        return std::nullopt;
    return gpio;
}

std::string lineNameOfHeaderPin(int physicalPin)
{
    // Mainline and Raspberry Pi device trees agree on "GPIOn" for the plain
    // GPIO lines; a few pins with a dedicated function (ID_SD, SDA1, TXD0...)
    // are named after it instead on some boards.
    const std::optional<int> gpio = socGpioOfHeaderPin(physicalPin);
    return gpio ? "GPIO" + std::to_string(*gpio) : std::string();
}
