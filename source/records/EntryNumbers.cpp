#include "records/EntryNumbers.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "os/Printable.h"
#include "util/Define.h"

namespace {

// The value as the message shows it, kept short: a tampered field may be long.
std::string fShown(const nlohmann::json& value) {
    constexpr size_t kMax = 40;
    std::string text = value.dump();
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return os::fPrintable(text);
}

std::string fRange(int64_t lo, int64_t hi) {
    return "outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

}  // namespace

std::optional<int64_t> fExactInteger(const nlohmann::json& value, int64_t lo, int64_t hi,
                                     std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<int64_t> {
        if (why != nullptr) *why = fShown(value) + ", " + reason;
        return std::nullopt;
    };
    if (value.is_number_unsigned()) {
        // Beyond INT64_MAX when it did not fit a signed number: compared unsigned.
        const auto n = value.get<uint64_t>();
        if (hi < 0 || n > static_cast<uint64_t>(hi) || (lo > 0 && n < static_cast<uint64_t>(lo)))
            return refuse(fRange(lo, hi));
        return static_cast<int64_t>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<int64_t>();
        if (n < lo || n > hi) return refuse(fRange(lo, hi));
        return n;
    }
    if (value.is_number_float()) {
        // Only compared, never converted: a double beyond the range has no integer value.
        const double d = value.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            return refuse(fRange(lo, hi));
        if (d != std::trunc(d)) return refuse("not a whole number");
        // 113000.0, 1.13e5, or digits beyond 64 bits: the game writes none of these.
        return refuse("a float, not an exact whole number");
    }
    return refuse("not a number");
}

int64_t fEntryInt64(const nlohmann::json& object, const char* field, int64_t lo, int64_t hi) {
    if (!object.is_object() || !object.contains(field))
        throw CError(std::string("'") + field + "' is missing");
    std::string why;
    const auto n = fExactInteger(object.at(field), lo, hi, &why);
    if (!n) throw CError(std::string("'") + field + "' is " + why);
    return *n;
}

int32_t fEntryInt32(const nlohmann::json& object, const char* field, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(fEntryInt64(object, field, lo, hi));
}
