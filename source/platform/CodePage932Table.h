// The code page 932 table (CodePage932Table.cpp, written by tools/codepage from the C
// library's converter): what bytes read as, and where writing differs from reading.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cp932 {

inline constexpr uint16_t kLeadByte = 0xFFFE;     // kSingle: the byte starts a pair
inline constexpr uint16_t kNoCharacter = 0xFFFF;  // kSingle: the byte is no character
inline constexpr int kTrailFirst = 0x40;
inline constexpr int kTrailCount = 0xFC - kTrailFirst + 1;

// What each byte reads as: a character (UTF-16), kLeadByte or kNoCharacter.
extern const uint16_t kSingle[256];
// Each lead byte's row in kDouble (0xFF: not a lead byte).
extern const uint8_t kRow[256];
// What each pair reads as, by lead byte row and trail byte - kTrailFirst; 0: none.
extern const uint16_t kDouble[][kTrailCount];
extern const size_t kRowCount;

// Writing: a character is written as the first bytes, in byte order, that read as it,
// except these (the converter's preferred bytes among several, and characters it writes
// although no bytes read as them). Sorted by character; bytes > 0xFF are a pair.
struct SEncodeOverride {
    char16_t character;
    uint16_t bytes;
};
extern const SEncodeOverride kEncodeOverrides[];
extern const size_t kEncodeOverrideCount;

}  // namespace cp932
