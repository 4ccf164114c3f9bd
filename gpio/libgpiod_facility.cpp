#include "gpio/libgpiod_facility.h"

#include "gpio/libgpiod_api.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace {
// gpiochipN names in the order of N, so that gpiochip10 comes after gpiochip2.
std::vector<std::string> chipNames(const std::string &deviceDir, int &error)
{
    const std::string prefix = "gpiochip";
    std::vector<std::pair<unsigned long, std::string>> chips;
    std::error_code code;
    for (const auto &entry : std::filesystem::directory_iterator(deviceDir, code)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            chips.emplace_back(std::stoul(name.substr(prefix.size())), name);
    }
    error = code.value();
    std::sort(chips.begin(), chips.end());
    std::vector<std::string> names;
    for (auto &chip : chips)
        names.push_back(std::move(chip.second));
    return names;
}
} // namespace

LibgpiodFacility::LibgpiodFacility(std::string deviceDir) : deviceDir_(std::move(deviceDir)) {}

std::optional<GpioLineLocation> LibgpiodFacility::find(const std::string &name, GpioFault &fault)
{
    int listError = 0;
    const std::vector<std::string> chips = chipNames(deviceDir_, listError);
    if (chips.empty()) {
        fault = GpioFault::noChip(listError);
        return std::nullopt;
    }
    // One chip that cannot be opened or searched must not hide the line on
    // another, so each is tried in turn; the first failure is what gets
    // reported when the line turns up nowhere else.
    std::optional<GpioFault> refusal;
    std::string searched;
    for (const std::string &chipName : chips) {
        GpioFault why;
        if (const auto offset =
                libgpiod_api::findLine(deviceDir_ + "/" + chipName, chipName, name, why))
            return GpioLineLocation{chipName, *offset};
        if (why.kind == GpioFault::Kind::NoLine)
            searched += (searched.empty() ? "" : ", ") + chipName;
        else if (!refusal)
            refusal = why;
    }
    fault = refusal ? *refusal : GpioFault::noLine(searched);
    return std::nullopt;
}

std::unique_ptr<GpioOutput> LibgpiodFacility::requestOutput(const GpioLineLocation &where,
                                                            const std::string &consumer, bool high,
                                                            GpioFault &fault)
{
    return libgpiod_api::requestOutput(deviceDir_ + "/" + where.chip, where, consumer, high, fault);
}
