#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Define.h"
#include "util/Encoding.h"

namespace {

std::vector<char> fZ(std::initializer_list<int> values) {
    std::vector<char> bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    bytes.push_back('\0');
    return bytes;
}

TEST(EncodingTest, ConvertsToCodePage932WithOneTerminator) {
    struct Case {
        const char* utf8;
        std::vector<char> expected;
    };
    const Case cases[] = {
        {"abc", fZ({'a', 'b', 'c'})},
        {"", fZ({})},
        {"スタート", fZ({0x83, 0x58, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x67})},
        {"【ステージクリア】", fZ({0x81, 0x79, 0x83, 0x58, 0x83, 0x65, 0x81, 0x5B, 0x83, 0x57, 0x83,
                                   0x4E, 0x83, 0x8A, 0x83, 0x41, 0x81, 0x7A})},
        {"FPS60 x", fZ({'F', 'P', 'S', '6', '0', ' ', 'x'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(fToMultiByteZ(c.utf8), c.expected);
        const std::string bare = fToMultiByteString(c.utf8);
        EXPECT_EQ(std::vector<char>(bare.begin(), bare.end()),
                  std::vector<char>(c.expected.begin(), c.expected.end() - 1));
    }
}

// Mixed texts convert run by run, the converted runs kept: each answer must still be the
// whole text's conversion, asked again, after other texts, and past the kept runs' limit.
TEST(EncodingTest, MixedTextsConvertAsAWhole) {
    const std::string texts[] = {
        "スコア:0 残り時間:60 1速",
        "スコア:1200 残り時間:59 1速",
        "Combo:12",
        "a～b①c",              // characters only code page 932 has
        "x\xF0\x9D\x84\x9Ey",  // one that it lacks: replaced
        "Z:サイレン X:黄色くなる 上下:車線変更",
    };
    auto whole = [](const std::string& t) { return fToMultiByte(fUtf8ToUtf16(t)); };
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& t : texts) EXPECT_EQ(fToMultiByteString(t), whole(t)) << t;
    }
    const char* const kana[] = {"ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ"};
    for (int i = 0; i < 600; ++i) {  // more distinct runs than are kept
        const std::string t = std::string(kana[i % 10]) + kana[i / 10 % 10] + kana[i / 100] + ":" +
                              std::to_string(i) + "速";
        EXPECT_EQ(fToMultiByteString(t), whole(t)) << i;
    }
    try {
        fToMultiByteString("ok 残り\xC3\x28");
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_NE(std::string(e.what()).find("invalid UTF-8 at byte 10"), std::string::npos)
            << e.what();
    }
}

TEST(EncodingTest, Utf8DecodesToUtf16WithSurrogatePairs) {
    struct Case {
        const char* utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"A", u"A"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE3\x82\xB9", u"\u30B9"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9D\x84\x9E", u"\xD834\xDD1E"},  // U+1D11E
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
        {"x\xC2\x80y", u"x\u0080y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(fUtf8ToUtf16(c.utf8), c.expected);
    }
}

TEST(EncodingTest, InvalidUtf8IsAnError) {
    const char* cases[] = {
        "\x80",              // continuation without a lead
        "a\xC3",             // truncated at the end
        "\xE3\x82",          // truncated three-byte form
        "\xC3\x28",          // bad continuation
        "\xE3\x28\xB9",      // bad continuation in the middle
        "\xC0\xAF",          // overlong two-byte "/"
        "\xE0\x80\xAF",      // overlong three-byte
        "\xF0\x80\x80\xAF",  // overlong four-byte
        "\xED\xA0\x80",      // a surrogate
        "\xED\xBF\xBF",      // the last surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_THROW(fUtf8ToUtf16(text), CError);
        EXPECT_THROW(fToMultiByteZ(text), CError);
    }
}

TEST(EncodingTest, Utf16ConvertsDirectly) {
    const std::string bytes = fToMultiByte(u"\u30B9A");
    EXPECT_EQ(bytes, std::string("\x83\x58"
                                 "A"));
    EXPECT_EQ(fToMultiByte(u""), "");
}

}  // namespace
