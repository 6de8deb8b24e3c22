#include "os/CodePage.h"

#include <windows.h>

#include <string>

#include "os/win32/Wide.h"

namespace os {
namespace {

constexpr UINT kCp932 = 932;

bool fIsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool fIsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One character (one unit, or a surrogate pair) in code page 932, exactly: no "best fit"
// stand-in such as 'A' for 'Â', which iconv would not give either. False when the code
// page lacks it.
bool fOneCharacter(const wchar_t* at, int units, std::string& out) {
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, at, units, bytes, sizeof bytes,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.append(bytes, static_cast<size_t>(n));
    return true;
}

// Whether the byte starts a two-byte character in code page 932.
bool fIsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

bool fUtf16ToCp932(const char16_t* text, size_t units, const std::string& replacement,
                   std::string& out, bool& replaced) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    // The whole text in one call when the code page has every character of it (the game's
    // own texts), else character by character, each one it lacks replaced.
    BOOL usedDefault = FALSE;
    const int whole = static_cast<int>(units);
    const int needed = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, whole, nullptr, 0,
                                           nullptr, &usedDefault);
    if (needed > 0 && !usedDefault) {
        const size_t from = out.size();
        out.resize(from + static_cast<size_t>(needed));
        WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, whole, out.data() + from, needed,
                            nullptr, nullptr);
        return true;
    }
    if (!IsValidCodePage(kCp932)) return false;
    for (size_t i = 0; i < units;) {
        const bool pair =
            fIsHighSurrogate(text[i]) && i + 1 < units && fIsLowSurrogate(text[i + 1]);
        const int length = pair ? 2 : 1;
        // A lone surrogate is no character of any code page.
        const bool lone = !pair && (fIsHighSurrogate(text[i]) || fIsLowSurrogate(text[i]));
        if (lone || !fOneCharacter(wide + i, length, out)) {
            out += replacement;
            replaced = true;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

bool fCp932ToUtf8(const char* bytes, size_t length, std::string& out) {
    if (!IsValidCodePage(kCp932)) return false;
    // The whole text in one call when it is all valid, else character by character.
    const int whole = static_cast<int>(length);
    const int needed = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes, whole, nullptr, 0);
    if (needed > 0) {
        std::wstring wide(static_cast<size_t>(needed), L'\0');
        MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes, whole, wide.data(), needed);
        out += win32::fUtf8(wide);
        return true;
    }
    for (size_t i = 0; i < length;) {
        const int size =
            fIsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < length ? 2 : 1;
        wchar_t wide[2];
        const int n = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes + i, size, wide, 2);
        if (n > 0) {
            out += win32::fUtf8(wide, static_cast<size_t>(n));
            i += static_cast<size_t>(size);
        } else {
            // A bad byte is dropped on its own, so the next byte may start a character again.
            out += "\xEF\xBF\xBD";
            i += 1;
        }
    }
    return true;
}

}  // namespace os
