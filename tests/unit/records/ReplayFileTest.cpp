// One game in one file: what is written reads back whole, any valid zstd stream of the
// keys is taken, and a damaged or foreign file is named as such, never played.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zstd.h>

#include <functional>
#include <string>
#include <vector>

#include "records/PackedKeys.h"
#include "records/Library.h"
#include "records/ReplayFile.h"
#include "support/TempFolder.h"
#include "util/Define.h"

namespace {

using ::testing::HasSubstr;

// 28 keys of four bytes each.
constexpr size_t kFrame = 112;

// A few frames of key states, each frame different.
std::vector<unsigned char> fKeys(size_t frames) {
    std::vector<unsigned char> keys(frames * kFrame, 0);
    // One key is down in each frame, a slot further each time and back to the first after 28:
    // frame 29 sets byte 29 * 112 + 4 = 3252. Frames lost or shifted by one therefore change the
    // comparison.
    for (size_t f = 0; f < frames; ++f) keys[f * kFrame + 4 * (f % 28)] = 1;
    return keys;
}

// zstd as the game writes it (its size in the header), or as the zstd tool writes it
// from a pipe (no size).
std::string fPack(const std::vector<unsigned char>& keys, bool withSize = true) {
    // ZSTD_compress2 gets all the bytes at once and so knows their size; the flag alone decides
    // whether the header states it.
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, withSize ? 1 : 0);
    // The checksum closes the zstd frame, so changed content is caught even where the stream still
    // decodes.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    // ZSTD_compressBound is the worst case for a single call, so the output cannot run out of
    // room; the string is cut to the packed size afterwards.
    std::string out(ZSTD_compressBound(keys.size()), '\0');
    const size_t n = ZSTD_compress2(cctx, out.data(), out.size(), keys.data(), keys.size());
    ZSTD_freeCCtx(cctx);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(n);
    return out;
}

// The frame count is the caller's, so a test can claim a number that its stream does not hold.
SGameFigures fFigures(int64_t frames) {
    SGameFigures f;
    // Negative on purpose: read as unsigned it would be 2640268529, so a lost sign shows.
    f.seed = -1654698767;
    f.frames = frames;
    f.score = 113000;
    f.stages = {{30, 0, 30}, {25, 2, 11}, {20, 5, 7}, {18, 1, 9}};
    f.gameOver = true;
    return f;
}

// Date and version are fixed, so the same frame count gives the same text and length each time.
// The damage test relies on this to work out where the stream begins.
std::string fMeta(int64_t frames) {
    return fFiguresJson(fFigures(frames), "2026-12-24T08:00:00Z", "1.1", -1);
}

// The claim goes into the metadata only and the packed bytes are taken as given, so the two can be
// made to disagree.
std::string fFile(int64_t claimedFrames, const std::string& packed) {
    return fReplayFileBytes(fMeta(claimedFrames), packed);
}

// Overwrites four bytes in place, lowest first (2 becomes 02 00 00 00); the string must already
// reach to at + 4.
void fPutU32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackWhole) {
    const std::vector<unsigned char> keys = fKeys(40);
    const std::string bytes = fFile(40, fPack(keys));
    // The CR LF at bytes 4 and 5 and the lone LF at byte 7 do not survive a transfer that converts
    // line ends, so such a file fails at its signature.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89MVR\r\n\x1a\n", 8));
    std::string error;
    // The name is the caller's and not stored in the bytes; it comes back as the entry's name.
    const auto file = fDecodeReplayFile(bytes, "shared", &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->entry.name, "shared");
    EXPECT_EQ(file->entry.date, "2026-12-24T08:00:00Z");
    EXPECT_EQ(file->entry.version, "1.1");
    const SGameFigures want = fFigures(40);
    EXPECT_EQ(file->entry.claimed.seed, want.seed);
    EXPECT_EQ(file->entry.claimed.frames, want.frames);
    EXPECT_EQ(file->entry.claimed.score, want.score);
    EXPECT_EQ(file->entry.claimed.stages, want.stages);
    EXPECT_EQ(*file->keys, keys);
    const SReplayInput input = fReplayFileInput(*file);
    EXPECT_EQ(input.seed, want.seed);
    EXPECT_EQ(input.keys, file->keys);
}

// A library entry exported and read again: its claims and stream as the library has them.
TEST(ReplayFileTest, AnExportedEntryIsTheEntry) {
    CTempFolder folder;
    const SLibraryEntry entry = fAddEntry("library", fKeys(75), fFigures(75));
    fExportEntry(entry, "game.morvane");
    EXPECT_EQ(CTempFolder::fFileNames(), std::vector<std::string>{"game.morvane"})
        << "no temporary file is left";
    std::string error;
    const auto file = fReadReplayFile("game.morvane", &error);
    ASSERT_TRUE(file) << error;
    // Taken from the file's name without its extension, not from the name the entry had in the
    // library.
    EXPECT_EQ(file->entry.name, "game");
    EXPECT_EQ(file->entry.date, entry.date);
    EXPECT_EQ(file->entry.claimed.score, entry.claimed.score);
    EXPECT_EQ(file->entry.claimed.stages, entry.claimed.stages);
    EXPECT_EQ(*file->keys, fReadKeys(entry));
    // An entry whose stream is not what its metadata claims is not exported.
    CTempFolder::fWriteText(entry.keysPath, fPack(fKeys(74)));
    EXPECT_THROW(fExportEntry(entry, "short.morvane"), CError);
    // 74 frames against a claim of 75: the refusal must not leave a partial file at the target
    // either.
    EXPECT_FALSE(std::filesystem::exists("short.morvane"));
}

// Every valid zstd stream of the keys reads the same, in a replay file and in the library.
TEST(ReplayFileTest, AnyValidZstdStreamOfTheKeysIsRead) {
    const std::vector<unsigned char> keys = fKeys(30);
    // Cut at a frame boundary, 1120 bytes in. Two zstd frames in a row unpack to their contents
    // joined, so the reader must go on after the first one ends.
    const std::vector<unsigned char> first(keys.begin(), keys.begin() + 10 * kFrame);
    const std::vector<unsigned char> rest(keys.begin() + 10 * kFrame, keys.end());
    // A skippable frame is a four-byte magic number and a four-byte length, lowest byte first. The
    // length stays zero, so these 8 bytes are the whole of it.
    std::string skippable(8, '\0');
    fPutU32(skippable, 0, 0x184D2A50);  // a skippable frame of no bytes
    struct SCase {
        const char* name;
        std::string packed;
    };
    const SCase cases[] = {
        {"one frame, its size in the header", fPack(keys)},
        {"one frame without its size (zstd from a pipe)", fPack(keys, false)},
        {"two frames one after the other", fPack(first) + fPack(rest, false)},
        {"a skippable frame first", skippable + fPack(keys, false)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto file = fDecodeReplayFile(fFile(30, c.packed), "x", &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(*file->keys, keys);

        CTempFolder folder;
        const SLibraryEntry entry = fAddEntry("library", keys, fFigures(30));
        // The case's stream replaces the one fAddEntry packed while the metadata stays, so
        // fReadKeys meets each form of packing under a matching claim of 30 frames.
        CTempFolder::fWriteText(entry.keysPath, c.packed);
        EXPECT_EQ(fReadKeys(entry), keys);
    }
}

TEST(ReplayFileTest, DamagedAndForeignFilesAreNamedNeverPlayed) {
    const std::vector<unsigned char> keys = fKeys(20);
    const std::string good = fFile(20, fPack(keys));
    const size_t metaLength = fMeta(20).size();
    // The signature takes bytes 0 to 7, the format number is at 8, the metadata's length at 12 and
    // its text from 16. Four bytes of stream length follow it, so the stream starts at 20 +
    // metaLength and its length field at keysAt - 4.
    const size_t keysAt = 20 + metaLength;
    // Works on a copy of the good file, so each case carries just its own damage.
    auto with = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    std::string packed = fPack(keys);
    // XOR with a value other than zero always changes the byte, whatever the packer put there.
    packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x55);
    struct SCase {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The cases run roughly in the order the parts lie in the file: signature, format, lengths,
    // metadata, stream. An edit must leave the earlier parts whole, or another refusal comes
    // first: b[16] is the metadata's opening brace, and a cut at 30 leaves 14 bytes of metadata.
    // 4295080296 is 113000 + 2^32, which cut to 32 bits would pass as the score 113000.
    const SCase cases[] = {
        {"empty", "", "not a Morvane replay file"},
        {"text", "hello, this is not a replay\n", "not a Morvane replay file"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "not a Morvane replay file"},
        {"an entry's metadata", fMeta(20), "not a Morvane replay file"},
        {"sent as text: CR LF made LF", with([](std::string& b) { b.erase(4, 1); }),
         "not a Morvane replay file"},
        {"the signature alone", good.substr(0, 8), "ends within its header"},
        {"a newer format", with([](std::string& b) { fPutU32(b, 8, 2); }),
         "format 2; this one reads format 1"},
        {"metadata longer than any", with([](std::string& b) { fPutU32(b, 12, 0x7FFFFFFF); }),
         "its metadata would be 2147483647 bytes"},
        {"cut within the metadata", good.substr(0, 30), "ends within its metadata"},
        {"a stream longer than any",
         with([&](std::string& b) { fPutU32(b, keysAt - 4, 0xFFFFFFFF); }),
         "its key stream would be 4294967295 bytes"},
        {"cut within the stream", good.substr(0, good.size() - 3), "ends within its key stream"},
        {"bytes after the end", good + "tail", "4 bytes follow its end"},
        {"metadata not JSON", with([](std::string& b) { b[16] = '#'; }), "its metadata"},
        {"metadata without a score",
         fReplayFileBytes(R"({"date": "d", "version": "1.1", "seed": 1, "frames": 20,
                              "stages": []})",
                          fPack(keys)),
         "score"},
        {"a score beyond 32 bits",
         fReplayFileBytes(R"({"date": "d", "version": "1.1", "seed": 1, "frames": 20,
                              "score": 4295080296, "stages": []})",
                          fPack(keys)),
         "4295080296"},
        {"keys not zstd", fFile(20, "not zstd at all"), "not a compressed key stream"},
        {"fewer frames than claimed", fFile(21, fPack(keys)), "holds 20 frames, its metadata 21"},
        {"more frames than claimed, size unknown", fFile(19, fPack(keys, false)),
         "more than the 19 frames"},
        {"a stream bit flipped", fFile(20, packed), "damaged"},
        {"a stream cut short", fFile(20, fPack(keys).substr(0, 20)), "damaged"},
        {"claims past any game", fFile(2000000, fPack(keys, false)),
         "outside 0.."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a message from the case before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(fDecodeReplayFile(c.bytes, "x", &error));
        EXPECT_THAT(error, HasSubstr(c.says));
    }
}

TEST(ReplayFileTest, WhatIsNotAFileIsRefusedByPath) {
    CTempFolder folder;
    // The extension is right but the path is a folder, so the name alone must not be enough.
    std::filesystem::create_directory("folder.morvane");
    std::string error;
    EXPECT_FALSE(fReadReplayFile("folder.morvane", &error));
    EXPECT_THAT(error, HasSubstr("folder.morvane"));
    EXPECT_FALSE(fReadReplayFile("missing.morvane", &error));
    EXPECT_THAT(error, HasSubstr("missing.morvane"));
    CTempFolder::fWriteText("foreign.morvane", "PK\x03\x04 a zip file");
    EXPECT_FALSE(fReadReplayFile("foreign.morvane", &error));
    // The whole text is compared: the path goes before the decoder's reason, and nothing remains
    // of the two earlier errors put in the same string.
    EXPECT_EQ(error, "foreign.morvane: not a Morvane replay file");
}

}  // namespace
