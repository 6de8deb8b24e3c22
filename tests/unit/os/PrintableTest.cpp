// Text from files made safe to print: every control character and malformed byte is
// shown as an escape, printable text (UTF-8 included) is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "os/Printable.h"

namespace {

TEST(PrintableTest, ControlsAndMalformedBytesAreEscapedTheRestKept) {
    struct SCase {
        std::string_view in;
        std::string_view out;
    };
    using namespace std::string_view_literals;
    const SCase cases[] = {
        {"2026-01-02-093000-0badcafe.json", "2026-01-02-093000-0badcafe.json"},
        {"a\nok forged.json", "a\\nok forged.json"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"nul\0byte"sv, "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\slash"},
        {"日本語 ｶﾅ.json", "日本語 ｶﾅ.json"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // U+1F600
        {"nb\xc2\xa0sp", "nb\xc2\xa0sp"},          // U+00A0 is printable
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"},               // U+009B: a C1 control
        {"\xc2\x80", "\\xc2\\x80"},        // U+0080
        {"lone\xff", "lone\\xff"},         // never UTF-8
        {"cut\xe3\x81", "cut\\xe3\\x81"},  // a sequence cut short
        {"\xe3\x81"
         "a",
         "\\xe3\\x81a"},                               // interrupted by ASCII
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong, three bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\x80"
         "a",
         "\\x80a"},  // a stray continuation
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(os::fPrintable(c.in), c.out);
    }
}

TEST(PrintableTest, NoByteBelowSpaceEverSurvives) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const std::string shown = os::fPrintable(every);
    for (const char c : shown) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 && u != 0x7F) << static_cast<int>(u);
    }
}

}  // namespace
