/*
 * Walks the text once, copying what may stay and escaping the rest. ASCII is settled byte by byte;
 * from 0x80 up, fSequenceLength decides whether a whole sequence can be taken. Its 0 sends just
 * one byte to fHex, so decoding starts afresh at the very next byte.
 */
#include "os/Printable.h"

#include <cstdint>

namespace os {
namespace {

void fHex(std::string& out, unsigned char byte) {
    constexpr const char* kDigits = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[i] (shortest form, no surrogate,
// at most U+10FFFF), 0 when there is none.
size_t fSequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only encode values below 0x80 in two bytes; this
    // is why length 2 needs no further check for shortest form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text stops here, before the loop could read past it.
    if (text.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool shortest =
        (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
    if (!shortest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string fPrintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else if (byte < 0x20 || byte == 0x7F) {
                fHex(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const size_t length = fSequenceLength(text, i);
        if (length == 0) {
            fHex(out, byte);
            ++i;
            continue;
        }
        // U+0080..U+009F: C2 80..C2 9F, which some terminals take as controls.
        const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // A C2 lead got its length only with a second byte present, so text[i + 1] is there to
        // read.
        if (c1) {
            fHex(out, byte);
            fHex(out, static_cast<unsigned char>(text[i + 1]));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace os
