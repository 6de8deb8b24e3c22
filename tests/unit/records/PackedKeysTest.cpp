// A library entry's packed key stream: any valid zstd stream of the frames claimed unpacks
// (as the game writes it, without sizes as the zstd tool writes from a pipe, in several
// frames); one that does not match its claim is refused as soon as that shows, a bomb
// among them, never unpacked past the claim; unpacking in parts gives the same frames.
#include <gtest/gtest.h>
#include <zstd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "records/PackedKeys.h"
#include "records/StreamKey.h"
#include "support/TempFolder.h"
#include "support/ZstdBomb.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

constexpr int64_t kFrames = 500;

// A game's keys as a recording holds them: mostly up, now and then a key held a while.
std::vector<unsigned char> fStream(int64_t frames) {
    std::vector<unsigned char> keys(static_cast<size_t>(frames) * kKeyFrameBytes, 0);
    for (int64_t f = 0; f < frames; ++f)
        if (f % 37 < 3) keys[static_cast<size_t>(f) * kKeyFrameBytes + 4 * (f % 28)] = 1;
    return keys;
}

std::string fText(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Packed by hand: at a level, with or without the size in the header, and a window.
std::string fPack(const std::string& bytes, bool statesSize, int windowLog = 0) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, statesSize ? 1 : 0);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    if (windowLog != 0) ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, windowLog);
    if (statesSize) ZSTD_CCtx_setPledgedSrcSize(context, bytes.size());
    std::string out(ZSTD_compressBound(bytes.size()) + 64, '\0');
    ZSTD_outBuffer o{out.data(), out.size(), 0};
    ZSTD_inBuffer i{bytes.data(), bytes.size(), 0};
    // Fed in two calls, so that the packer knows the size only when told beforehand.
    i.size = bytes.size() / 2;
    ZSTD_compressStream2(context, &o, &i, ZSTD_e_continue);
    i.size = bytes.size();
    while (ZSTD_compressStream2(context, &o, &i, ZSTD_e_end) != 0) {
    }
    ZSTD_freeCCtx(context);
    out.resize(o.pos);
    return out;
}

#if !defined(_WIN32)
// As the zstd tool packs what it reads from a pipe (a tool of Linux's; the stream without
// a stated size it makes is packed by hand on both systems too).
std::string fPackWithTheTool(const std::string& bytes) {
    CTempFolder::fWriteText("plain", bytes);
    if (std::system("cat plain | zstd -q -19 -c > packed") != 0) return "";
    return CTempFolder::fReadText("packed");
}
#endif

std::string fSkippable(const std::string& payload) {
    std::string frame = {'\x50', '\x2a', '\x4d', '\x18'};
    for (int i = 0; i < 4; ++i) frame += static_cast<char>((payload.size() >> (8 * i)) & 0xFF);
    return frame + payload;
}

// The unpacked frames, or the refusal's text.
std::string fUnpackOrWhy(const std::string& packed, int64_t frames) {
    try {
        return fText(fUnpackKeys(packed, frames, "e.keys.zst"));
    } catch (const CError& e) {
        return std::string("refused: ") + e.what();
    }
}

TEST(PackedKeysTest, AnyValidStreamOfTheClaimedFramesUnpacks) {
    CTempFolder folder;
    const std::string keys = fText(fStream(kFrames));
#if !defined(_WIN32)
    const std::string tool = fPackWithTheTool(keys);
    ASSERT_FALSE(tool.empty()) << "the zstd tool is needed (scripts/deps --test)";
#endif
    const struct {
        const char* what;
        std::string packed;
    } cases[] = {
        {"as the game packs it", fPackKeys(fStream(kFrames))},
#if !defined(_WIN32)
        {"the zstd tool, from a pipe", tool},
#endif
        {"no size stated", fPack(keys, false)},
        {"two frames", fPack(keys.substr(0, 1000), true) + fPack(keys.substr(1000), false)},
        {"a skippable frame first", fSkippable("made by a tool") + fPack(keys, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fUnpackOrWhy(c.packed, kFrames), keys);
    }
    EXPECT_EQ(fUnpackOrWhy(fPackKeys({}), 0), "");
}

TEST(PackedKeysTest, StreamsThatDoNotMatchTheirClaimAreRefused) {
    const std::string keys = fText(fStream(kFrames));
    std::string cut = fPackKeys(fStream(kFrames));
    cut.resize(cut.size() - 10);
    std::string flipped = fPackKeys(fStream(kFrames));
    flipped.back() ^= 0x5A;  // the checksum
    const struct {
        const char* what;
        std::string packed;
        int64_t claimed;
        const char* says;
    } cases[] = {
        {"fewer claimed, size stated", fPack(keys, true), 400,
         "'e.keys.zst' holds 500 frames, its metadata 400"},
        {"fewer claimed, no size", fPack(keys, false), 400,
         "'e.keys.zst' holds more than the 400 frames its metadata claims"},
        {"more claimed, no size", fPack(keys, false), 600,
         "'e.keys.zst' holds 500 frames, its metadata 600"},
        {"not whole frames", fPack(keys + "12345", true), 500,
         "'e.keys.zst' holds 56005 bytes, not whole frames, its metadata 500"},
        {"beyond an hour's frames", fPack(keys, false), kMaxGameFrames + 1,
         "'e.keys.zst' is claimed to hold 216001 frames, more than the 216000 of the longest "
         "game read"},
        {"cut short", cut, 500, "'e.keys.zst' is damaged: the stream is cut short"},
        {"checksum wrong", flipped, 500, "'e.keys.zst' is damaged: Restored data doesn't match"},
        {"a window of 128 MB", fPack(keys, false, 27), 500,
         "'e.keys.zst' is damaged: Frame requires too much memory for decoding"},
        {"garbage", "not zstd at all", 500, "'e.keys.zst' is not a compressed key stream"},
        {"empty", "", 0, "'e.keys.zst' is not a compressed key stream"},
        {"only a skippable frame", fSkippable("x"), 500, "'e.keys.zst' holds 0 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got = fUnpackOrWhy(c.packed, c.claimed);
        EXPECT_EQ(got.rfind(std::string("refused: ") + c.says, 0), 0u) << got;
    }
}

// 1.12 GB of nothing packed into some 40 KB, claimed as a game: refused as soon as the
// claim is passed, in milliseconds, whatever the claim.
TEST(PackedKeysTest, BombIsRefusedAtTheClaim) {
    const std::string bomb = fZstdBomb(1120, 19);
    std::printf("1.12 GB of zeros packed into %zu bytes\n", bomb.size());
    ASSERT_LT(bomb.size(), 64u * 1024u);
    for (const int64_t claimed : {int64_t{6136}, int64_t{kMaxGameFrames}}) {
        SCOPED_TRACE(claimed);
        const auto start = std::chrono::steady_clock::now();
        const std::string got = fUnpackOrWhy(bomb, claimed);
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("claimed %lld frames: refused in %.1f ms\n", static_cast<long long>(claimed),
                    ms);
        EXPECT_EQ(got, "refused: 'e.keys.zst' holds more than the " + std::to_string(claimed) +
                           " frames its metadata claims");
        EXPECT_LT(ms, 1000.0);
    }
}

TEST(PackedKeysTest, UnpackingInPartsGivesTheSameFrames) {
    const std::vector<unsigned char> keys = fStream(20000);  // 2.2 MB
    CKeyUnpacker unpacker(fPack(fText(keys), false), 20000, "e.keys.zst");
    int parts = 1;
    // A deadline passed already: each part makes one piece and gives the frame back.
    while (!unpacker.fWork(std::chrono::steady_clock::now())) ++parts;
    EXPECT_GT(parts, 4);
    EXPECT_TRUE(unpacker.fTake() == keys);
}

// The stream key is SipHash-2-4: the reference vectors (key 00..0f, messages 00, 00 01,
// ...), and a key of its own for each stream under the process's secret.
TEST(StreamKeyTest, SipHashGivesTheReferenceValues) {
    const uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    const struct {
        size_t length;
        uint64_t hash;
    } cases[] = {
        {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL},  {7, 0xab0200f58b01d137ULL},
        {8, 0x93f5f5799a932462ULL}, {15, 0xa129ca6149be45e5ULL},
    };
    std::string message;
    for (int i = 0; i < 16; ++i) message += static_cast<char>(i);
    for (const auto& c : cases)
        EXPECT_EQ(fSipHash24(k0, k1, std::string_view(message).substr(0, c.length)), c.hash)
            << c.length;
    EXPECT_EQ(fStreamKey("a game"), fStreamKey("a game"));
    EXPECT_NE(fStreamKey("a game"), fStreamKey("a gamf"));
    EXPECT_NE(fStreamKey(""), fStreamKey(std::string(1, '\0')));
}

}  // namespace
