#include "platform/WideChar.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// "SHIFT_JIS" rejects characters that code page 932 has (NEC and IBM extensions, ～ and
// friends), so the converter must be iconv's "CP932".
constexpr const char* kCp932 = "CP932";
// The UTF-16 text is turned into whole characters here, and iconv takes them as its own
// wide characters: that direction is built into the C library, where a UTF-16 source
// would load a second converter module (about 100 us, more than all a run's texts).
constexpr const char* kWide = "WCHAR_T";
static_assert(sizeof(wchar_t) == 4, "iconv's WCHAR_T holds one whole character");

// One converter per direction and thread: opening one costs far more than a short HUD string.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t toCodePage() {
    thread_local Converter c(kCp932, kWide);
    return c.ok() ? c.get() : nullptr;
}

iconv_t fromCodePage() {
    thread_local Converter c("UTF-8", kCp932);
    return c.ok() ? c.get() : nullptr;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Converts all of `in`, replacing what the target lacks. `skip` tells how many input bytes
// an unconvertible sequence at `at` spans; `replacement` is written in its place.
template <class Skip>
bool convertAll(iconv_t cd, const char* in, size_t inBytes, const std::string& replacement,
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

}  // namespace

int WideCharToMultiByte(unsigned int codePage, unsigned long /*flags*/, const char16_t* wide,
                        int wideLength, char* out, int outSize, const char* defaultChar,
                        int* usedDefaultChar) {
    if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
    if (codePage != kCodePageSystem && codePage != 932) return 0;
    if (wide == nullptr || outSize < 0 || (outSize > 0 && out == nullptr)) return 0;
    iconv_t cd = toCodePage();
    if (cd == nullptr) return 0;

    // A negative length means NUL-terminated, and then the NUL is converted too.
    size_t units = 0;
    if (wideLength < 0) {
        while (wide[units] != 0) ++units;
        ++units;
    } else {
        units = static_cast<size_t>(wideLength);
    }
    if (units == 0) return 0;

    const std::string replacement =
        defaultChar != nullptr && defaultChar[0] != 0 ? std::string(defaultChar) : std::string("?");
    // A surrogate pair is one character; a surrogate without its partner stays one unit
    // of its own, which the code page lacks, so it is replaced like any other.
    std::wstring characters;
    characters.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = wide[i];
        if (isHighSurrogate(c) && i + 1 < units && isLowSurrogate(wide[i + 1])) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                  (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            characters.push_back(static_cast<wchar_t>(code));
            ++i;
        } else {
            characters.push_back(static_cast<wchar_t>(c));
        }
    }
    // One wide character stands for one character.
    auto skip = [](const char*, size_t left) -> size_t {
        return left >= sizeof(wchar_t) ? sizeof(wchar_t) : left;
    };
    std::string bytes;
    bytes.reserve(units * 2);
    bool replaced = false;
    if (!convertAll(cd, reinterpret_cast<const char*>(characters.data()),
                    characters.size() * sizeof(wchar_t), replacement, skip, bytes, replaced)) {
        return 0;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = replaced ? 1 : 0;

    const int needed = static_cast<int>(bytes.size());
    if (outSize == 0) return needed;
    if (needed > outSize) return 0;  // too small a buffer is a failure, nothing partial
    std::memcpy(out, bytes.data(), bytes.size());
    return needed;
}

std::string fCodePageToUtf8(const char* bytes, int byteLength) {
    std::string result;
    if (bytes == nullptr) return result;
    const size_t length = byteLength < 0 ? std::strlen(bytes) : static_cast<size_t>(byteLength);
    if (length == 0) return result;

    // Plain ASCII is the same in both: skip iconv for it (most HUD text is digits).
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return std::string(bytes, length);

    iconv_t cd = fromCodePage();
    if (cd == nullptr) return result;
    const std::string replacementChar = "\xEF\xBF\xBD";
    // A bad byte is dropped on its own, so the next byte may start a character again.
    auto skip = [](const char*, size_t) -> size_t { return 1; };
    bool replaced = false;
    result.reserve(length * 3 / 2);
    convertAll(cd, bytes, length, replacementChar, skip, result, replaced);
    return result;
}
