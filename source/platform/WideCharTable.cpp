// WideChar.h by our own code page table, for a C library without a CP932 converter (the
// browser's): the same bytes and the same replacements as the converter's WideChar.cpp.
#include <cstring>
#include <string>

#include "platform/CodePage932.h"
#include "platform/WideChar.h"

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

int WideCharToMultiByte(unsigned int codePage, unsigned long /*flags*/, const char16_t* wide,
                        int wideLength, char* out, int outSize, const char* defaultChar,
                        int* usedDefaultChar) {
    if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
    if (codePage != kCodePageSystem && codePage != 932) return 0;
    if (wide == nullptr || outSize < 0 || (outSize > 0 && out == nullptr)) return 0;

    // A negative length means NUL-terminated, and then the NUL is converted too.
    size_t units = 0;
    if (wideLength < 0) {
        while (wide[units] != 0) ++units;
        ++units;
    } else {
        units = static_cast<size_t>(wideLength);
    }
    const std::string replacement =
        defaultChar != nullptr && defaultChar[0] != 0 ? std::string(defaultChar) : std::string("?");
    std::string bytes;
    bytes.reserve(units * 2);
    bool replaced = false;
    for (size_t i = 0; i < units; ++i) {
        // A surrogate pair is one character (which the code page lacks); a surrogate
        // without its partner stays one unit of its own, replaced like any other.
        char32_t c = wide[i];
        if (isHighSurrogate(wide[i]) && i + 1 < units && isLowSurrogate(wide[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        const bool lone = c >= 0xD800 && c <= 0xDFFF;
        if (lone || !fCp932Write(c, bytes)) {
            bytes += replacement;
            replaced = true;
        }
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
    const std::string_view text(bytes, length);
    result.reserve(length * 3 / 2);
    for (size_t at = 0; at < length;) {
        char16_t c = 0;
        const size_t taken = fCp932Read(text, at, c);
        // A bad byte is dropped on its own, so the next byte may start a character again.
        appendUtf8(taken == 0 ? U'\uFFFD' : c, result);
        at += taken == 0 ? 1 : taken;
    }
    return result;
}
