// Code page 932 by our own table against the C library's converter, which the table was
// made from: every text in the game's sources, every character and every one- and
// two-byte sequence must come out the same both ways, and what the converter refuses
// the table refuses with an error.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage932.h"
#include "support/SourceLiterals.h"

namespace {

// Converts all of `in` with the C library, or nothing if it refuses any of it. Nothing
// written for a character counts as refused (the converter drops the language tags).
// One converter per pair of names, kept open: the tests ask over a million times.
class CConverters {
public:
    ~CConverters() {
        for (auto& [names, cd] : open_) iconv_close(cd);
    }
    iconv_t get(const char* to, const char* from) {
        const auto it = open_.find({to, from});
        if (it != open_.end()) return it->second;
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv_open ") + from);
        open_.emplace(std::make_pair(std::string(to), std::string(from)), cd);
        return cd;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> open_;
};

std::optional<std::string> fIconv(const char* to, const char* from, const std::string& in) {
    static CConverters converters;
    iconv_t cd = converters.get(to, from);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char* dst = out.data();
    size_t room = out.size();
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    if (r == static_cast<size_t>(-1) || left != 0) return std::nullopt;
    out.resize(out.size() - room);
    if (out.empty() && !in.empty()) return std::nullopt;
    return out;
}

std::u16string fUtf16(const std::string& utf16le) {
    std::u16string s;
    for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
        s.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                          static_cast<unsigned char>(utf16le[i + 1]) << 8));
    }
    return s;
}

template <class F>
std::optional<std::string> fOurs(F convert) {
    try {
        return convert();
    } catch (const CCodePageError&) {
        return std::nullopt;
    }
}

std::string fShow(const std::optional<std::string>& bytes) {
    if (!bytes) return "(refused)";
    std::ostringstream out;
    for (unsigned char c : *bytes) out << std::hex << std::uppercase << int(c) << ' ';
    return out.str();
}

// Every literal of the game's sources, and those of its text table apart.
struct STexts {
    std::set<std::string> all;
    std::set<std::string> table;
};

const STexts& fGameTexts() {
    static const STexts texts = [] {
        STexts t;
        const std::filesystem::path source = MORVANE_SOURCE_DIR;
        // The table itself holds no text of the game's.
        t.all = test_support::fSourceLiterals(source, "CodePage932Table.cpp");
        for (const std::string& s :
             test_support::fLiterals(test_support::fReadFile(source / "lang/Text.cpp"))) {
            t.table.insert(s);
        }
        return t;
    }();
    return texts;
}

TEST(CodePage932, ReadsTheGameTextsFromItsSources) {
    // Both languages of the text table, and texts drawn from elsewhere.
    const STexts& texts = fGameTexts();
    for (const char* text :
         {"スタート", "Start", "【ステージクリア】", "[ Stage Clear ]", "（消音）", "(muted)",
          "Z:サイレン X:黄色くなる 上下:車線変更", "Z:Siren X:Turn yellow Up/Down:Change lane"}) {
        EXPECT_TRUE(texts.table.count(text)) << text;
    }
    EXPECT_TRUE(texts.all.count("このゲームは記録されません"));
    EXPECT_TRUE(texts.all.count("Morvane ver1.1"));
}

TEST(CodePage932, EveryGameTextAsTheConverterWritesAndReadsIt) {
    const STexts& texts = fGameTexts();
    for (const std::string& text : texts.all) {
        const std::optional<std::string> expected = fIconv("CP932", "UTF-8", text);
        // The text table's texts are drawn: the code page must have every one of them.
        if (texts.table.count(text)) {
            ASSERT_TRUE(expected.has_value()) << "the converter refuses " << text;
        }
        EXPECT_EQ(fShow(fOurs([&] { return fCp932FromUtf8(text); })), fShow(expected)) << text;
        const std::optional<std::string> wide = fIconv("UTF-16LE", "UTF-8", text);
        ASSERT_TRUE(wide.has_value()) << text;
        EXPECT_EQ(fShow(fOurs([&] { return fCp932FromUtf16(fUtf16(*wide)); })), fShow(expected))
            << text;
        if (expected) {
            EXPECT_EQ(fOurs([&] { return fCp932ToUtf8(*expected); }),
                      fIconv("UTF-8", "CP932", *expected))
                << text;
        }
    }
}

TEST(CodePage932, EveryCharacterAsTheConverterWritesIt) {
    int written = 0;
    std::vector<std::string> wrong;
    // All of the BMP; beyond it, which the code page lacks whole, every 257th character
    // and the last (each refusal is an exception, some 10 us under the sanitizers).
    std::vector<char32_t> characters;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) characters.push_back(c);
    }
    for (char32_t c = 0x10000; c < 0x10FFFF; c += 257) characters.push_back(c);
    characters.push_back(0x10FFFF);
    for (const char32_t c : characters) {
        const std::string utf32(reinterpret_cast<const char*>(&c), sizeof c);
        const std::optional<std::string> expected = fIconv("CP932", "UTF-32LE", utf32);
        std::u16string units;
        if (c > 0xFFFF) {
            units = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                     static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        } else {
            units = {static_cast<char16_t>(c)};
        }
        const std::optional<std::string> ours = fOurs([&] { return fCp932FromUtf16(units); });
        if (expected) ++written;
        if (ours != expected && wrong.size() < 20) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X: ", static_cast<unsigned>(c));
            wrong.push_back(name + fShow(ours) + "/ " + fShow(expected));
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_GT(written, 7000);  // the converter was asked: it writes the whole code page
}

TEST(CodePage932, EveryOneAndTwoByteSequenceAsTheConverterReadsIt) {
    int read = 0;
    std::vector<std::string> wrong;
    for (int length = 1; length <= 2; ++length) {
        for (int v = 0; v < (length == 1 ? 0x100 : 0x10000); ++v) {
            const std::string bytes =
                length == 1 ? std::string(1, static_cast<char>(v))
                            : std::string{static_cast<char>(v >> 8), static_cast<char>(v)};
            const std::optional<std::string> expected = fIconv("UTF-8", "CP932", bytes);
            const std::optional<std::string> ours = fOurs([&] { return fCp932ToUtf8(bytes); });
            const std::optional<std::string> wide = fIconv("UTF-16LE", "CP932", bytes);
            const std::optional<std::u16string> ours16 = [&]() -> std::optional<std::u16string> {
                try {
                    return fCp932ToUtf16(bytes);
                } catch (const CCodePageError&) {
                    return std::nullopt;
                }
            }();
            if (expected) ++read;
            const bool same16 = wide ? ours16 && *ours16 == fUtf16(*wide) : !ours16;
            if ((ours != expected || !same16) && wrong.size() < 20) {
                wrong.push_back(fShow(bytes) + "-> " + fShow(ours) + "/ " + fShow(expected));
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_GT(read, 7000);
}

TEST(CodePage932, RefusesLoudlyWhatItCannotConvert) {
    struct SCase {
        const char* what;
        std::function<std::string()> convert;
        const char* message;
    };
    const std::vector<SCase> cases = {
        {"a character the code page lacks", [] { return fCp932FromUtf8("caf\xC3\xA9"); },
         "no character U+00E9 (at 3)"},
        {"one beyond the BMP", [] { return fCp932FromUtf16(u"a\U0001F600"); },
         "no character U+1F600"},
        {"a lone surrogate", [] { return fCp932FromUtf16(std::u16string(1, char16_t(0xD800))); },
         "lone surrogate U+D800"},
        {"a byte that is not UTF-8", [] { return fCp932FromUtf8("ab\xFF"); },
         "not UTF-8 (at byte 2)"},
        {"UTF-8 cut off", [] { return fCp932FromUtf8("\xE3\x82"); }, "not UTF-8"},
        {"an overlong form", [] { return fCp932FromUtf8("\xC0\xAF"); }, "not UTF-8"},
        {"a surrogate in UTF-8", [] { return fCp932FromUtf8("\xED\xA0\x80"); }, "not UTF-8"},
        {"a lead byte cut off", [] { return fCp932ToUtf8("ab\x82"); },
         "0x82 (cut off) are no character"},
        {"a pair that is no character", [] { return fCp932ToUtf8("\x81\x20"); },
         "0x81 0x20 are no character"},
        {"a byte that is no character", [] { return fCp932ToUtf8("\xA0"); },
         "0xA0 are no character"},
    };
    for (const SCase& c : cases) {
        try {
            const std::string result = c.convert();
            ADD_FAILURE() << c.what << ": converted to " << fShow(result);
        } catch (const CCodePageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // What it can convert, it converts whole.
    EXPECT_EQ(fCp932FromUtf8(""), "");
    EXPECT_EQ(fCp932FromUtf8("abc"), "abc");
    EXPECT_EQ(fCp932FromUtf8("スタート"), "\x83\x58\x83\x5E\x81\x5B\x83\x67");
    EXPECT_EQ(fCp932ToUtf8("\x83\x58\x83\x5E\x81\x5B\x83\x67"), "スタート");
}

}  // namespace
