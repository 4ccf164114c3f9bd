#include "gpio/libgpiod_facility.h"

#include <gpiod.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace {
struct ChipCloser
{
    void operator()(gpiod_chip *chip) const { gpiod_chip_close(chip); }
};
using ChipHandle = std::unique_ptr<gpiod_chip, ChipCloser>;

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

// Owns the chip, and with it the requested line: closing the chip closes the
// line's handle, which is all that happens to the pin when the run ends.
class LibgpiodOutput final : public GpioOutput
{
public:
    LibgpiodOutput(ChipHandle chip, gpiod_line *line, const GpioLineLocation &where)
        : chip_(std::move(chip)), line_(line), where_(where)
    {}

    bool set(bool high, GpioFault &fault) override
    {
        if (gpiod_line_set_value(line_, high ? 1 : 0) == 0)
            return true;
        const int error = errno;
        fault = GpioFault::cannotDrive(where_.chip, where_.offset, high, error);
        return false;
    }

private:
    const ChipHandle chip_;
    gpiod_line *const line_;
    const GpioLineLocation where_;
};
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
    // One chip that cannot be opened must not hide the line on another, so
    // each is tried in turn; the first refusal is what gets reported when the
    // line turns up nowhere else.
    std::optional<GpioFault> refusal;
    std::string searched;
    for (const std::string &chipName : chips) {
        const ChipHandle chip(gpiod_chip_open((deviceDir_ + "/" + chipName).c_str()));
        if (!chip) {
            if (!refusal)
                refusal = GpioFault::cannotOpenChip(chipName, errno);
            continue;
        }
        if (gpiod_line *line = gpiod_chip_find_line(chip.get(), name.c_str()))
            return GpioLineLocation{chipName, gpiod_line_offset(line)};
        searched += (searched.empty() ? "" : ", ") + chipName;
    }
    fault = refusal ? *refusal : GpioFault::noLine(searched);
    return std::nullopt;
}

std::unique_ptr<GpioOutput> LibgpiodFacility::requestOutput(const GpioLineLocation &where,
                                                            const std::string &consumer, bool high,
                                                            GpioFault &fault)
{
    ChipHandle chip(gpiod_chip_open((deviceDir_ + "/" + where.chip).c_str()));
    if (!chip) {
        fault = GpioFault::cannotOpenChip(where.chip, errno);
        return nullptr;
    }
    gpiod_line *line = gpiod_chip_get_line(chip.get(), where.offset);
    if (!line) {
        fault = GpioFault::requestRefused(where.chip, where.offset, errno);
        return nullptr;
    }
    if (gpiod_line_request_output(line, consumer.c_str(), high ? 1 : 0) != 0) {
        const int error = errno;
        if (error != EBUSY) {
            fault = GpioFault::requestRefused(where.chip, where.offset, error);
            return nullptr;
        }
        // The kernel names the holder in the line's info.
        const char *holder = gpiod_line_update(line) == 0 ? gpiod_line_consumer(line) : nullptr;
        fault = GpioFault::lineBusy(where.chip, where.offset, holder ? holder : "");
        return nullptr;
    }
    return std::make_unique<LibgpiodOutput>(std::move(chip), line, where);
}
