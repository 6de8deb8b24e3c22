// The numbers of a library entry's metadata, read exactly: a number that is not a whole
// number within its field's range marks the entry as damaged. Nothing is wrapped,
// rounded or cast, whatever the text holds (1e300, 4295080296, 113000.7).
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// The value as a whole number in [lo, hi]; nothing, with why set, when it is not one
// (not a number, a fraction, an exponent or a decimal point, out of range).
std::optional<int64_t> fExactInteger(const nlohmann::json& value, int64_t lo, int64_t hi,
                                     std::string* why);

// The named field of an object, read as fExactInteger reads it. Throws CError naming the
// field and why when it is missing or not such a number.
int64_t fEntryInt64(const nlohmann::json& object, const char* field, int64_t lo, int64_t hi);
int32_t fEntryInt32(const nlohmann::json& object, const char* field, int32_t lo = INT32_MIN,
                    int32_t hi = INT32_MAX);
