#include "util/Encoding.h"

#include <cstdint>
#include <unordered_map>

#include "platform/WideChar.h"
#include "util/Define.h"

namespace {

[[noreturn]] void fInvalidUtf8(size_t offset) {
    throw CError("invalid UTF-8 at byte " + std::to_string(offset));
}

}  // namespace

std::u16string fUtf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
        uint32_t lowest = 0;  // smallest code point this length may carry (no overlongs)
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1Fu;
            length = 2;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0Fu;
            length = 3;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07u;
            length = 4;
            lowest = 0x10000;
        } else {
            fInvalidUtf8(i);  // a stray continuation byte, C0/C1 or F5..FF
        }
        if (size - i < length) fInvalidUtf8(i);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) fInvalidUtf8(i + k);
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            fInvalidUtf8(i);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FFu)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string fToMultiByte(const std::u16string& text) {
    const int length = static_cast<int>(text.size());
    // The length is passed, so the count excludes any terminator.
    const int needed =
        WideCharToMultiByte(kCodePageSystem, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    // Every character gives at least one byte (a missing one the default character): no
    // bytes for some text means the system could not convert at all, which must stop the
    // game rather than hand the platform empty strings that draw as nothing.
    if (needed <= 0 && !text.empty()) {
        throw CError(
            "text cannot be converted to code page 932: the system has no converter "
            "for it");
    }
    std::string bytes(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    WideCharToMultiByte(kCodePageSystem, 0, text.data(), length, bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

std::string fToMultiByteString(const std::string& text) {
    // Code page 932 keeps ASCII as it is and carries no state from one character to the
    // next, so the text converts run by run: ASCII runs (digits, spaces) are copied and
    // the others, few and repeated (the HUD's labels), are converted once and kept. A
    // score that changes then costs no conversion.
    thread_local std::unordered_map<std::string, std::string> converted;
    constexpr size_t kKeptRuns = 256;
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const bool ascii = static_cast<unsigned char>(text[at]) < 0x80;
        size_t end = at;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) < 0x80) == ascii) ++end;
        if (ascii) {
            out.append(text, at, end - at);
        } else {
            std::string run = text.substr(at, end - at);
            auto it = converted.find(run);
            if (it == converted.end()) {
                std::u16string wide;
                try {
                    wide = fUtf8ToUtf16(run);
                } catch (const CError&) {
                    // Said with the offset in the whole text.
                    return fToMultiByte(fUtf8ToUtf16(text));
                }
                if (converted.size() >= kKeptRuns) converted.clear();
                it = converted.emplace(std::move(run), fToMultiByte(wide)).first;
            }
            out += it->second;
        }
        at = end;
    }
    return out;
}

std::vector<char> fToMultiByteZ(const std::string& text) {
    const std::string bytes = fToMultiByteString(text);
    std::vector<char> out;
    out.reserve(bytes.size() + 1);
    out.assign(bytes.begin(), bytes.end());
    out.push_back('\0');
    return out;
}
