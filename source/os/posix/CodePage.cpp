#include "os/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace os {
namespace {

// "SHIFT_JIS" rejects characters that code page 932 has (NEC and IBM extensions, ～ and
// friends), so the converter must be iconv's "CP932".
constexpr const char* kCp932 = "CP932";

// Where wchar_t holds a whole character, the UTF-16 text is turned into whole characters
// here and iconv takes them as its own wide characters: that direction is built into the
// C library, where a UTF-16 source loads a second converter module (about 100 us, more
// than all a run's texts). Where wchar_t is 16 bits, the UTF-16 goes in as it is.
constexpr bool kWholeWide = sizeof(wchar_t) >= 4;
constexpr const char* kWide = kWholeWide ? "WCHAR_T" : "UTF-16LE";

// One converter per direction and thread: opening one costs far more than a short HUD string.
class CConverter {
public:
    CConverter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~CConverter() {
        if (fOk()) iconv_close(cd);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    bool fOk() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t fGet() const { return cd; }

private:
    iconv_t cd;
};

iconv_t fToCodePage() {
    thread_local CConverter c(kCp932, kWide);
    return c.fOk() ? c.fGet() : nullptr;
}

iconv_t fFromCodePage() {
    thread_local CConverter c("UTF-8", kCp932);
    return c.fOk() ? c.fGet() : nullptr;
}

bool fIsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool fIsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converts all of `in`, replacing what the target lacks. `skip` tells how many input bytes
// an unconvertible sequence at `at` spans; `replacement` is written in its place.
template <class Skip>
bool fConvertAll(iconv_t cd, const char* in, size_t inBytes, const std::string& replacement,
                 Skip skip, std::string& out, bool& replaced) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[256];
    char* src = const_cast<char*>(in);
    size_t left = inBytes;
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno != EILSEQ && errno != EINVAL) return false;
        // An unmappable or broken sequence (EINVAL: cut off at the end).
        const size_t n = errno == EINVAL ? left : skip(src, left);
        src += n;
        left -= n;
        out += replacement;
        replaced = true;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (none for these encodings, but cheap).
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
}

// The text as whole characters: a surrogate pair is one; a surrogate without its partner
// stays one unit of its own, which the code page lacks, so it is replaced like any other.
std::wstring fWholeCharacters(const char16_t* text, size_t units) {
    std::wstring characters;
    characters.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = text[i];
        if (fIsHighSurrogate(c) && i + 1 < units && fIsLowSurrogate(text[i + 1])) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                  (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            characters.push_back(static_cast<wchar_t>(code));
            ++i;
        } else {
            characters.push_back(static_cast<wchar_t>(c));
        }
    }
    return characters;
}

// How many bytes of UTF-16LE the unconvertible character at `at` spans: a whole pair.
[[maybe_unused]] size_t fUtf16Span(const char* at, size_t left) {
    if (left < 2) return left;
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(at[0]) |
                                            (static_cast<unsigned char>(at[1]) << 8));
    if (fIsHighSurrogate(unit) && left >= 4) {
        const auto next = static_cast<char16_t>(static_cast<unsigned char>(at[2]) |
                                                (static_cast<unsigned char>(at[3]) << 8));
        if (fIsLowSurrogate(next)) return 4;
    }
    return 2;
}

}  // namespace

bool fUtf16ToCp932(const char16_t* text, size_t units, const std::string& replacement,
                   std::string& out, bool& replaced) {
    iconv_t cd = fToCodePage();
    if (cd == nullptr) return false;
    if constexpr (kWholeWide) {
        const std::wstring characters = fWholeCharacters(text, units);
        // One wide character stands for one character.
        auto skip = [](const char*, size_t left) -> size_t {
            return left >= sizeof(wchar_t) ? sizeof(wchar_t) : left;
        };
        return fConvertAll(cd, reinterpret_cast<const char*>(characters.data()),
                           characters.size() * sizeof(wchar_t), replacement, skip, out, replaced);
    } else {
        std::string little;
        little.reserve(units * 2);
        for (size_t i = 0; i < units; ++i) {
            little.push_back(static_cast<char>(text[i] & 0xFF));
            little.push_back(static_cast<char>(text[i] >> 8));
        }
        return fConvertAll(cd, little.data(), little.size(), replacement, fUtf16Span, out,
                           replaced);
    }
}

bool fCp932ToUtf8(const char* bytes, size_t length, std::string& out) {
    iconv_t cd = fFromCodePage();
    if (cd == nullptr) return false;
    const std::string replacementChar = "\xEF\xBF\xBD";
    // A bad byte is dropped on its own, so the next byte may start a character again.
    auto skip = [](const char*, size_t) -> size_t { return 1; };
    bool replaced = false;
    out.reserve(out.size() + length * 3 / 2);
    fConvertAll(cd, bytes, length, replacementChar, skip, out, replaced);
    return true;
}

}  // namespace os
