// makecp932table > source/platform/CodePage932Table.cpp
//
// Writes the code page 932 table of source/platform/CodePage932.cpp from the C library's
// own converter ("CP932"), for builds whose C library has none (the browser's). It asks
// the converter about every byte, every pair of bytes and every character:
//   - kSingle: what each byte reads as (or that it leads a pair, or is no character);
//   - kDouble: what each pair reads as, one row per lead byte, trail bytes 0x40..0xFC;
//   - kEncodeOverrides: the characters the converter writes otherwise than as the first
//     bytes (in byte order) that read as them, or writes although no bytes read as them.
// Every character that some bytes read as is also written by the converter: the tool
// stops if one is not, since the table would then need a list of its own for it.
// The unit test CodePage932Test compares the table with the converter again, every
// byte sequence and every character, so a stale or wrong table fails there.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTrailFirst = 0x40;
constexpr int kTrailLast = 0xFC;

struct SConverter {
    iconv_t cd;
    SConverter(const char* to, const char* from) : cd(iconv_open(to, from)) {
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            std::perror("iconv_open");
            std::exit(1);
        }
    }
    ~SConverter() { iconv_close(cd); }
};

enum class ERead { CHARACTER, INCOMPLETE, INVALID };

// What `bytes` read as: one character taking all of them, a cut-off sequence, or none.
ERead fRead(iconv_t cd, const std::string& bytes, char32_t& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char32_t buffer[4];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = reinterpret_cast<char*>(buffer);
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &dst, &room);
    const size_t written = (sizeof buffer - room) / sizeof(char32_t);
    if (r == static_cast<size_t>(-1))
        return errno == EINVAL && written == 0 ? ERead::INCOMPLETE : ERead::INVALID;
    if (inLeft != 0 || written != 1) return ERead::INVALID;
    out = buffer[0];
    return ERead::CHARACTER;
}

// The bytes the converter writes for `c`, if any. Nothing written counts as none: the
// converter drops a few characters (the language tags U+E0000..U+E007F) without a word,
// and the table refuses them loudly instead.
std::optional<std::string> fWrite(iconv_t cd, char32_t c) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[8];
    char* in = reinterpret_cast<char*>(&c);
    size_t inLeft = sizeof c;
    char* dst = buffer;
    size_t room = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &dst, &room) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    if (room == sizeof buffer) return std::nullopt;
    return std::string(buffer, sizeof buffer - room);
}

}  // namespace

int main() {
    static_assert(sizeof(wchar_t) == 4, "the C library's WCHAR_T is one whole character");
    SConverter reader("WCHAR_T", "CP932");
    SConverter writer("CP932", "WCHAR_T");

    // What each byte reads as.
    constexpr uint16_t kLead = 0xFFFE;
    constexpr uint16_t kNone = 0xFFFF;
    uint16_t single[256];
    std::vector<int> leads;
    for (int b = 0; b < 256; ++b) {
        char32_t c = 0;
        switch (fRead(reader.cd, std::string(1, static_cast<char>(b)), c)) {
            case ERead::CHARACTER:
                if (c >= 0xFFFE)
                    return std::fprintf(stderr, "byte %02X reads as U+%X\n", b, unsigned(c)), 1;
                single[b] = static_cast<uint16_t>(c);
                break;
            case ERead::INCOMPLETE:
                single[b] = kLead;
                leads.push_back(b);
                break;
            case ERead::INVALID:
                single[b] = kNone;
                break;
        }
    }

    // What each pair reads as; the first bytes for each character, in byte order.
    std::vector<std::vector<uint16_t>> rows;
    std::map<char32_t, uint16_t> firstBytes;
    for (int b = 0; b < 256; ++b) {
        if (single[b] < kLead) firstBytes.emplace(single[b], static_cast<uint16_t>(b));
    }
    for (int lead : leads) {
        std::vector<uint16_t> row;
        for (int trail = 0; trail < 256; ++trail) {
            char32_t c = 0;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const bool reads = fRead(reader.cd, pair, c) == ERead::CHARACTER;
            if (reads && (c == 0 || c > 0xFFFF)) {
                return std::fprintf(stderr, "%02X %02X reads as U+%X\n", lead, trail, unsigned(c)),
                       1;
            }
            if (trail < kTrailFirst || trail > kTrailLast) {
                if (reads)
                    return std::fprintf(stderr, "%02X %02X: a trail byte outside the rows\n", lead,
                                        trail),
                           1;
                continue;
            }
            row.push_back(reads ? static_cast<uint16_t>(c) : 0);
            if (reads) firstBytes.emplace(c, static_cast<uint16_t>(lead << 8 | trail));
        }
        rows.push_back(row);
    }

    // Every character the converter writes, against the first bytes that read as it.
    std::vector<std::pair<char32_t, uint16_t>> overrides;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::optional<std::string> bytes = fWrite(writer.cd, c);
        const auto first = firstBytes.find(c);
        if (!bytes) {
            if (first != firstBytes.end()) {
                return std::fprintf(stderr, "U+%X is read but not written\n", unsigned(c)), 1;
            }
            continue;
        }
        if (bytes->size() > 2 || c > 0xFFFF) {
            return std::fprintf(stderr, "U+%X is written as %zu bytes\n", unsigned(c),
                                bytes->size()),
                   1;
        }
        const auto u = [](char x) { return static_cast<uint16_t>(static_cast<unsigned char>(x)); };
        const uint16_t code = bytes->size() == 1
                                  ? u((*bytes)[0])
                                  : static_cast<uint16_t>(u((*bytes)[0]) << 8 | u((*bytes)[1]));
        if (first == firstBytes.end() || first->second != code) overrides.emplace_back(c, code);
    }

    std::printf(
        "// Code page 932 as the C library's converter \"CP932\" reads and writes it, for builds\n"
        "// whose C library has none. Written by tools/codepage (makecp932table); do not edit.\n"
        "#include \"platform/CodePage932Table.h\"\n\n"
        "namespace cp932 {\n\n");
    std::printf("const uint16_t kSingle[256] = {\n");
    for (int b = 0; b < 256; ++b)
        std::printf("%s0x%04X,%s", b % 8 == 0 ? "    " : " ", single[b], b % 8 == 7 ? "\n" : "");
    std::printf("};\n\nconst uint8_t kRow[256] = {\n");
    for (int b = 0; b < 256; ++b) {
        int row = 0xFF;
        for (size_t i = 0; i < leads.size(); ++i) {
            if (leads[i] == b) row = static_cast<int>(i);
        }
        std::printf("%s0x%02X,%s", b % 16 == 0 ? "    " : " ", row, b % 16 == 15 ? "\n" : "");
    }
    std::printf("};\n\nconst uint16_t kDouble[][kTrailCount] = {\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("    // lead 0x%02X\n    {\n", leads[i]);
        for (size_t t = 0; t < rows[i].size(); ++t) {
            std::printf("%s0x%04X,%s", t % 10 == 0 ? "        " : " ", rows[i][t],
                        t % 10 == 9 || t + 1 == rows[i].size() ? "\n" : "");
        }
        std::printf("    },\n");
    }
    std::printf("};\n\nconst size_t kRowCount = %zu;\n", rows.size());
    std::printf("\nconst SEncodeOverride kEncodeOverrides[] = {\n");
    for (size_t i = 0; i < overrides.size(); ++i) {
        std::printf("%s{0x%04X, 0x%04X},%s", i % 4 == 0 ? "    " : " ",
                    unsigned(overrides[i].first), overrides[i].second,
                    i % 4 == 3 || i + 1 == overrides.size() ? "\n" : "");
    }
    std::printf("};\n\nconst size_t kEncodeOverrideCount = %zu;\n\n}  // namespace cp932\n",
                overrides.size());
    std::fprintf(stderr, "%zu lead bytes, %zu encode overrides\n", leads.size(), overrides.size());
    return 0;
}
