/*
 * Converts text to and from code page 932, one character at a time. Reading looks bytes up
 * directly in the tables; writing searches a sorted list derived from those tables on first use
 * and only read afterwards. The whole-text functions go through fWrite() and fRead(), which turn
 * the quiet refusals of fCp932Write() and fCp932Read() into exceptions that name the position.
 * Output is built in a local string, so a throw leaves the caller with no partial text.
 */
#include "platform/CodePage932.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/CodePage932Table.h"

namespace {

// Ordered by character alone, so a search may leave bytes at 0, and a stable sort keeps equal
// characters in the order they were added. A value of bytes above 0xFF is a pair, lead byte in the
// upper half.
struct SWrite {
    char16_t character;
    uint16_t bytes;
    bool operator<(const SWrite& o) const { return character < o.character; }
};

// Every character the table writes, sorted: the first bytes that read as it, then the
// overrides. Made once, at the first conversion (some 7,900 entries).
const std::vector<SWrite>& fWrites() {
    // The language runs this initialiser once even when several threads arrive together; later
    // calls only read the list.
    static const std::vector<SWrite> writes = [] {
        std::vector<SWrite> all;
        all.reserve(8192);
        for (int b = 0; b < 256; ++b) {
            const uint16_t c = cp932::kSingle[b];
            if (c != cp932::kLeadByte && c != cp932::kNoCharacter) {
                all.push_back({static_cast<char16_t>(c), static_cast<uint16_t>(b)});
            }
        }
        for (int lead = 0; lead < 256; ++lead) {
            const uint8_t row = cp932::kRow[lead];
            if (row == 0xFF) continue;
            for (int t = 0; t < cp932::kTrailCount; ++t) {
                const uint16_t c = cp932::kDouble[row][t];
                if (c != 0) {
                    // Lead 0x81 with t = 0 gives 0x8140. Single bytes went in first and leads
                    // climb, so entries are added in rising byte order, which the stable sort
                    // below relies on.
                    all.push_back({static_cast<char16_t>(c),
                                   static_cast<uint16_t>(lead << 8 | (t + cp932::kTrailFirst))});
                }
            }
        }
        // Byte order within a character is kept, so the first bytes stay first.
        std::stable_sort(all.begin(), all.end());
        // Keeps the first entry of each run of equal characters, that is, the lowest bytes.
        all.erase(std::unique(
                      all.begin(), all.end(),
                      [](const SWrite& a, const SWrite& b) { return a.character == b.character; }),
                  all.end());
        for (size_t i = 0; i < cp932::kEncodeOverrideCount; ++i) {
            const cp932::SEncodeOverride& o = cp932::kEncodeOverrides[i];
            const SWrite w{o.character, o.bytes};
            // Inserting at the lower bound keeps the list sorted, which the binary search in
            // fCp932Write() needs.
            const auto at = std::lower_bound(all.begin(), all.end(), w);
            if (at != all.end() && at->character == o.character) {
                at->bytes = o.bytes;
            } else {
                all.insert(at, w);
            }
        }
        return all;
    }();
    return writes;
}

// The digits are a minimum, padded with zeros: with 4, 0x41 gives 0041 and 0x1F600 gives 1F600.
std::string fHex(uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

// The position is only for the message and counts in the caller's units: UTF-16 units from
// fCp932FromUtf16(), bytes from fCp932FromUtf8().
void fWrite(char32_t c, size_t at, std::string& out) {
    if (!fCp932Write(c, out)) {
        throw CCodePageError("code page 932 has no character U+" + fHex(c, 4) + " (at " +
                             std::to_string(at) + ")");
    }
}

// U+3042 takes the three-byte branch and becomes E3 81 82.
void fAppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character at bytes[i], and how many bytes it takes.
char16_t fRead(std::string_view bytes, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    char16_t c = 0;
    length = fCp932Read(bytes, i, c);
    // A length of 0 never reaches the callers, since everything below ends in the throw; their
    // loops therefore always advance.
    if (length != 0) return c;
    const uint16_t single = cp932::kSingle[byte(i)];
    std::string what = "0x" + fHex(byte(i), 2);
    if (single == cp932::kLeadByte) {
        what += i + 1 < bytes.size() ? " 0x" + fHex(byte(i + 1), 2) : " (cut off)";
    }
    throw CCodePageError("bytes " + what + " are no character of code page 932 (at " +
                         std::to_string(i) + ")");
}

}  // namespace

bool fCp932Write(char32_t c, std::string& out) {
    const std::vector<SWrite>& writes = fWrites();
    const auto it = c > 0xFFFF ? writes.end()
                               : std::lower_bound(writes.begin(), writes.end(),
                                                  SWrite{static_cast<char16_t>(c), 0});
    // The search stops at the first entry not below c, which for a missing character is a later
    // one or the end; hence the comparison.
    if (it == writes.end() || it->character != c) return false;
    if (it->bytes > 0xFF) out.push_back(static_cast<char>(it->bytes >> 8));
    out.push_back(static_cast<char>(it->bytes & 0xFF));
    return true;
}

size_t fCp932Read(std::string_view bytes, size_t at, char16_t& c) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // The caller must keep at below bytes.size(). When the answer is 0, c is left as it was.
    const uint16_t single = cp932::kSingle[byte(at)];
    if (single != cp932::kLeadByte && single != cp932::kNoCharacter) {
        c = static_cast<char16_t>(single);
        return 1;
    }
    if (single == cp932::kLeadByte && at + 1 < bytes.size()) {
        // Trail bytes run from 0x40 to 0xFC, so the index runs from 0 to 188; a byte below 0x40
        // turns negative and is refused.
        const int trail = byte(at + 1) - cp932::kTrailFirst;
        if (trail >= 0 && trail < cp932::kTrailCount) {
            // The row is not checked against 0xFF here: each byte that kSingle marks as a lead
            // must have a row in kRow.
            const uint16_t pair = cp932::kDouble[cp932::kRow[byte(at)]][trail];
            if (pair != 0) {
                c = static_cast<char16_t>(pair);
                return 2;
            }
        }
    }
    return 0;
}

std::string fCp932FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. As the write always throws, i
            // need not step over the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            fWrite(c, i, out);  // never in the code page: throws
        }
        // Catches a high half with no low half after it as well as a low half on its own.
        if (c >= 0xD800 && c <= 0xDFFF) {
            throw CCodePageError("a lone surrogate U+" + fHex(c, 4) + " (at " + std::to_string(i) +
                                 ")");
        }
        fWrite(c, i, out);
    }
    return out;
}

std::string fCp932FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms,
        // and 0xF5 upwards would pass U+10FFFF: all get length 0.
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        // Checked before the loop so that it never reads past the end of the text.
        bool ok = length != 0 && i + length <= text.size();
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        // Each further byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (byte(i + k) & 0xC0) == 0x80;
            c = c << 6 | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        ok = ok && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
             !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) throw CCodePageError("not UTF-8 (at byte " + std::to_string(i) + ")");
        fWrite(c, i, out);
        i += length;
    }
    return out;
}

std::u16string fCp932ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0, length = 0; i < bytes.size(); i += length)
        out.push_back(fRead(bytes, i, length));
    return out;
}

std::string fCp932ToUtf8(std::string_view bytes) {
    std::string out;
    // Fits pairs, two bytes becoming at most three; half-width katakana grow from one byte to
    // three, and the string then grows by itself.
    out.reserve(bytes.size() * 3 / 2);
    for (size_t i = 0, length = 0; i < bytes.size(); i += length)
        fAppendUtf8(fRead(bytes, i, length), out);
    return out;
}
