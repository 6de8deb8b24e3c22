#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lang/Text.h"
#include "os/Environment.h"
#include "platform/WideChar.h"
#include "util/Encoding.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// The conversion as the game's text helper uses it: size query, then the real call.
std::string toCodePage(const std::u16string& wide, int* usedDefault = nullptr,
                       const char* defaultChar = nullptr) {
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(kCodePageSystem, 0, wide.data(), length, nullptr, 0,
                                           defaultChar, nullptr);
    std::string out(static_cast<size_t>(needed), '\0');
    const int written = WideCharToMultiByte(kCodePageSystem, 0, wide.data(), length, out.data(),
                                            needed, defaultChar, usedDefault);
    EXPECT_EQ(written, needed) << "the size query must answer what the conversion writes";
    return out;
}

TEST(WideCharTest, ConvertsToCodePage932) {
    struct Case {
        std::u16string wide;
        std::string expected;
        bool usedDefault;
    };
    const Case cases[] = {
        {u"スタート", bytes({0x83, 0x58, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x67}), false},
        {u"Morvane ver1.1", "Morvane ver1.1", false},
        {u"おわる", bytes({0x82, 0xA8, 0x82, 0xED, 0x82, 0xE9}), false},
        // Characters only the extended code page has (the wave dash form, circled digits).
        {u"～①", bytes({0x81, 0x60, 0x87, 0x40}), false},
        // Half-width katakana are single bytes.
        {u"ｱ", bytes({0xB1}), false},
        // No such character in the code page: a question mark each, a pair counting as one.
        {u"a€b", "a?b", true},
        {u"x\U0001F600y", "x?y", true},
        {u"\xD800z", "?z", true},  // a lone surrogate
        {u"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        int used = -1;
        EXPECT_EQ(toCodePage(c.wide, &used), c.expected);
        EXPECT_EQ(used, c.usedDefault ? 1 : 0);
    }
}

TEST(WideCharTest, SizeQueryBufferLimitsAndCodePages) {
    const std::u16string start = u"スタート";
    char out[16] = {};
    // With outSize 0 the answer is the size, and nothing is written.
    EXPECT_EQ(WideCharToMultiByte(0, 0, start.data(), 4, out, 0, nullptr, nullptr), 8);
    EXPECT_EQ(out[0], 0);
    // Too small a buffer fails as a whole.
    EXPECT_EQ(WideCharToMultiByte(0, 0, start.data(), 4, out, 7, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(0, 0, start.data(), 4, out, 8, nullptr, nullptr), 8);
    EXPECT_EQ(std::string(out, 8), bytes({0x83, 0x58, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x67}));
    // A negative length converts up to and including the terminator.
    EXPECT_EQ(WideCharToMultiByte(0, 0, u"ab", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(0, 0, u"ab", -1, out, 16, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(out, 3), std::string("ab\0", 3));
    // 932 named outright is the same code page; any other is refused.
    EXPECT_EQ(WideCharToMultiByte(932, 0, start.data(), 4, nullptr, 0, nullptr, nullptr), 8);
    EXPECT_EQ(WideCharToMultiByte(65001, 0, start.data(), 4, nullptr, 0, nullptr, nullptr), 0);
}

TEST(WideCharTest, CallerChosenDefaultCharacter) {
    int used = 0;
    EXPECT_EQ(toCodePage(u"a€", &used, "*"), "a*");
    EXPECT_EQ(used, 1);
}

TEST(WideCharTest, DecodesBackToUtf8) {
    struct Case {
        std::string codePage;
        std::string utf8;
    };
    const Case cases[] = {
        {bytes({0x83, 0x58, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x67}), "スタート"},
        {bytes({0x81, 0x79, 0x83, 0x58, 0x83, 0x65, 0x81, 0x5B, 0x83, 0x57, 0x83, 0x4E, 0x83, 0x8A,
                0x83, 0x41, 0x81, 0x7A}),
         "【ステージクリア】"},
        {"SCORE 1200", "SCORE 1200"},
        {bytes({0x81, 0x60, 0x87, 0x40, 0xB1}), "～①ｱ"},
        // Broken input: each bad byte is one replacement character and decoding goes on.
        {bytes({'A', 0x81, 0x20, 'B'}), "A\uFFFD B"},
        {bytes({'x', 0x83}), "x\uFFFD"},  // a lead byte cut off at the end
        {bytes({0xFF, 'y'}), "\uFFFDy"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(fCodePageToUtf8(c.codePage.data(), static_cast<int>(c.codePage.size())), c.utf8);
    }
    // A negative length reads to the terminator.
    EXPECT_EQ(fCodePageToUtf8("\x83\x58\x83\x5E", -1), "スタ");
}

TEST(WideCharTest, RoundTripKeepsEveryMappableText) {
    const std::u16string texts[] = {u"リプレイ",           u"おわる",
                                    u"Morvane ver1.1",     u"得点：12345",
                                    u"【ステージクリア】", u"ﾊﾝｶｸ and ＺＥＮＫＡＫＵ"};
    for (const std::u16string& text : texts) {
        const std::string cp = toCodePage(text);
        const std::string utf8 = fCodePageToUtf8(cp.data(), static_cast<int>(cp.size()));
        // Back to UTF-16 by hand, as the game does not offer the reverse.
        std::u16string back;
        for (size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            char32_t cp32 = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
            for (int k = 1; k < n; ++k) cp32 = (cp32 << 6) | (utf8[i + k] & 0x3F);
            back.push_back(static_cast<char16_t>(cp32));
            i += static_cast<size_t>(n);
        }
        EXPECT_EQ(back, text);
    }
}

// The bytes code page 932 gives each text the game can draw, as iconv gives them on
// Linux (tests/unit/platform/cp932_texts.txt: the text, a tab, the bytes in hex): both
// systems' converters are held to the same table, so the Windows game hands its fonts the
// very bytes the Linux one does. The table is iconv's: on Linux the same check proves it,
// and MORVANE_WRITE_CP932_TABLE=FILE writes it afresh there.
std::string fHex(const std::string& bytes) {
    std::string hex;
    char two[3];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

std::vector<std::string> fDrawnTexts() {
    std::vector<std::string> texts = fAllTexts();
    // Drawn but no text of the table: the window title, the numbers of the HUD; and
    // characters at the code page's edges, which no text has yet. (The two tables differ
    // where no game text goes: iconv also takes U+00A5 to 0x5C and U+301C to 0x8160, one
    // way; Windows' table has no such stand-ins and gives '?'.)
    for (const char* more : {"Morvane ver1.1", "0123456789 -+:/.", "～①ｱ（）【】、。「」",
                             "€¦é\u00A0\u2015\u2225\uFF5E"}) {
        texts.push_back(more);
    }
    return texts;
}

TEST(WideCharTest, EveryTextTheGameDrawsGivesTheBytesIconvGives) {
    std::map<std::string, std::string> table;
    std::ifstream in(MORVANE_CP932_TABLE);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) table[line.substr(0, tab)] = line.substr(tab + 1);
    }
    const std::optional<std::string> write = os::fGetEnv("MORVANE_WRITE_CP932_TABLE");
    std::ofstream out;
    if (write) out.open(*write, std::ios::binary | std::ios::trunc);
    for (const std::string& text : fDrawnTexts()) {
        SCOPED_TRACE(text);
        const std::string bytes = fHex(fToMultiByteString(text));
        if (out.is_open()) out << text << '\t' << bytes << '\n';
        const auto it = table.find(text);
        if (it == table.end()) {
            ADD_FAILURE() << "not in " << MORVANE_CP932_TABLE
                          << ": write the table afresh on Linux (MORVANE_WRITE_CP932_TABLE)";
            continue;
        }
        EXPECT_EQ(bytes, it->second);
    }
    EXPECT_GT(table.size(), 40u);
}

}  // namespace
