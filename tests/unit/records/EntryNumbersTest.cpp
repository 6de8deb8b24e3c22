// An entry's numbers are whole numbers within their field's range, or the entry is
// damaged: nothing beyond the range wraps, no fraction is rounded, no huge float is cast.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "records/EntryNumbers.h"
#include "util/Define.h"

namespace {

using nlohmann::json;

struct SCase {
    const char* text;  // the field's value as the file holds it
    int64_t lo, hi;
    bool ok;
    int64_t value;     // when ok
    const char* says;  // a part of the reason, when not
};

constexpr int64_t kI32Min = INT32_MIN;
constexpr int64_t kI32Max = INT32_MAX;
constexpr int64_t kMaxFrames = INT64_MAX / 112;

TEST(EntryNumbersTest, OnlyWholeNumbersWithinTheRangeAreRead) {
    const SCase cases[] = {
        {"113000", kI32Min, kI32Max, true, 113000, ""},
        {"-4000", kI32Min, kI32Max, true, -4000, ""},
        {"0", 0, kI32Max, true, 0, ""},
        {"-0", 0, kI32Max, true, 0, ""},
        {"2147483647", kI32Min, kI32Max, true, kI32Max, ""},
        {"-2147483648", kI32Min, kI32Max, true, kI32Min, ""},
        {"2147483648", kI32Min, kI32Max, false, 0, "outside -2147483648..2147483647"},
        {"-2147483649", kI32Min, kI32Max, false, 0, "outside"},
        // 113000 + 2^32: cast to int32 it would read as 113000 and prove as that score.
        {"4295080296", kI32Min, kI32Max, false, 0, "4295080296, outside"},
        // A seed's bits written unsigned: the game writes seeds signed.
        {"2640268529", kI32Min, kI32Max, false, 0, "2640268529, outside"},
        {"113000.7", kI32Min, kI32Max, false, 0, "113000.7, not a whole number"},
        {"-0.5", kI32Min, kI32Max, false, 0, "not a whole number"},
        {"113000.0", kI32Min, kI32Max, false, 0, "a float"},
        {"1.13e5", kI32Min, kI32Max, false, 0, "a float"},
        {"1e300", kI32Min, kI32Max, false, 0, "outside"},
        {"-1e300", kI32Min, kI32Max, false, 0, "outside"},
        {"1e20", kI32Min, kI32Max, false, 0, "outside"},
        {"1e20", 0, kMaxFrames, false, 0, "outside"},
        {"9223372036854775807.0", 0, INT64_MAX, false, 0, "a float"},
        {"-1", 0, kI32Max, false, 0, "-1, outside 0..2147483647"},
        // 2^60 frames of 112 bytes: the byte count would wrap to 0, an empty stream.
        {"1152921504606846976", 0, kMaxFrames, false, 0, "outside"},
        {"82351536043346212", 0, kMaxFrames, true, kMaxFrames, ""},
        {"82351536043346213", 0, kMaxFrames, false, 0, "outside"},
        {"9223372036854775807", 0, INT64_MAX, true, INT64_MAX, ""},
        {"18446744073709551615", 0, INT64_MAX, false, 0, "outside"},
        {"99999999999999999999999", 0, INT64_MAX, false, 0, "outside"},
        {"-9223372036854775809", INT64_MIN, INT64_MAX, false, 0, "a float"},
        {"5", -10, -1, false, 0, "outside -10..-1"},
        {"\"113000\"", kI32Min, kI32Max, false, 0, "not a number"},
        {"true", kI32Min, kI32Max, false, 0, "not a number"},
        {"null", kI32Min, kI32Max, false, 0, "not a number"},
        {"[113000]", kI32Min, kI32Max, false, 0, "not a number"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const json value = json::parse(c.text);
        std::string why;
        const auto n = fExactInteger(value, c.lo, c.hi, &why);
        ASSERT_EQ(n.has_value(), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(*n, c.value);
        } else {
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
}

TEST(EntryNumbersTest, FieldsAreNamedInTheError) {
    const json meta = json::parse(R"({"score": 4295080296, "seed": -5,
        "date": "x", "note": "\u001b[2J and a long tail that goes on and on and on"})");
    EXPECT_EQ(fEntryInt32(meta, "seed"), -5);
    auto message = [&](const char* field, int32_t lo) {
        try {
            fEntryInt32(meta, field, lo);
        } catch (const CError& e) {
            return std::string(e.what());
        }
        return std::string("<read>");
    };
    EXPECT_EQ(message("score", INT32_MIN),
              "'score' is 4295080296, outside -2147483648..2147483647");
    EXPECT_EQ(message("seed", 0), "'seed' is -5, outside 0..2147483647");
    EXPECT_EQ(message("frames", 0), "'frames' is missing");
    // A tampered value is shown short and printable.
    EXPECT_EQ(message("note", 0),
              "'note' is \"\\u001b[2J and a long tail that goes on ..., not a number");
    EXPECT_THROW(fEntryInt64(json::array({1, 2}), "score", 0, 10), CError);
}

}  // namespace
