// Recording the key snapshots to a file and playing them back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "util/CKeyManager.h"
#include "util/Define.h"
#include "util/ReplayData.h"

using ::testing::HasSubstr;
using K = ENUM_GAME_KEY;

namespace {

constexpr int kZ = 0x2C, kX = 0x2D, kK = 0x25, kEscape = 0x01, kF1 = 0x3B, kF12 = 0x58;
constexpr int kLeftArrow = 0xCB;
const char* const kFile = "dat/replay/replay_key.dat";

using Frame = std::array<int32_t, KEY_COUNT>;

Frame fFrame(std::initializer_list<std::pair<K, int32_t>> values) {
    Frame f{};
    for (const auto& [key, v] : values) f[static_cast<size_t>(key)] = v;
    return f;
}

Frame fAll(int32_t v) {
    Frame f;
    f.fill(v);
    return f;
}

std::vector<unsigned char> fBytes(const std::vector<Frame>& frames) {
    std::vector<unsigned char> out;
    for (const Frame& f : frames) {
        for (const int32_t v : f) {
            const auto u = static_cast<uint32_t>(v);
            for (int shift = 0; shift < 32; shift += 8) {
                out.push_back(static_cast<unsigned char>((u >> shift) & 0xFF));
            }
        }
    }
    return out;
}

class KeyRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        std::filesystem::create_directories("dat/replay");
    }
    void TearDown() override { fake::reset(); }

    // Holds exactly these scan codes for one frame and takes the snapshot.
    static void fFrameWith(CKeyManager& km, std::initializer_list<int> codes, int pad = 0) {
        fake::releaseAllKeys();
        for (const int c : codes) fake::setKey(c, true);
        fake::setPad(pad);
        km.fUpdate();
    }

    static std::vector<bool> fPressed(CKeyManagerBase& m) {
        std::vector<bool> v;
        for (int k = 0; k < KEY_COUNT; ++k) v.push_back(m.fIsPressed(static_cast<K>(k)));
        return v;
    }
    // A player of these bytes: from the record file they are written to, or in memory.
    static std::unique_ptr<CKeyPlayer> fPlayerOf(const std::vector<unsigned char>& bytes,
                                                 bool inMemory) {
        if (inMemory)
            return std::make_unique<CKeyPlayer>(
                std::make_shared<const std::vector<unsigned char>>(bytes));
        CTempFolder::fWrite(kFile, bytes);
        return std::make_unique<CKeyPlayer>(kFile);
    }
    static std::vector<bool> fPressedOf(const Frame& f) {
        std::vector<bool> v;
        for (int32_t x : f) v.push_back(x != 0);
        return v;
    }

    CTempFolder folder;
};

// --- Recording -------------------------------------------------------------------------

// A subclass is asked key by key through the overridable tests; the manager itself
// reads the whole keyboard in one call. Both must hold and record the same keys, also
// with the player's bindings (two codes, none, one outside the platform's range).
TEST_F(KeyRecordingTest, OneCallReadingMatchesTheKeyByKeyTests) {
    class CKeyByKey : public CKeyManager {};
    TKeyBindings bindings = fDefaultKeyBindings();
    bindings[static_cast<size_t>(K::KEY_Z)] = {{0x10, 0x11, 300, -1}, 0x40};
    bindings[static_cast<size_t>(K::KEY_C)] = {{}, 0x10};
    bindings[static_cast<size_t>(K::KEY_X)] = {{0xFF, 0x00}, 0};
    const struct {
        std::vector<int> codes;
        int pad;
    } frames[] = {
        {{}, 0},
        {{0x10}, 0},
        {{0x11, 0x10}, 0},
        {{kZ}, 0},
        {{}, 0x40},
        {{}, 0x10},
        {{0xFF}, 0},
        {{0x00, 0x24, 0xCB}, 0},
        {{}, 0xFFF},
        {{}, static_cast<int>(0x80000000u)},
        {{0x3B, 0x58, 0x01}, 0x2},
        {{}, 0},
        {{0xC8, 0xD0, 0xCD, 0xCB, 0x39, 0x1E}, 0x3C},
        {{0x80, 0xFE}, 0},
    };
    std::vector<std::vector<bool>> held[2];
    const char* const names[2] = {"dat/replay/one_call.dat", "dat/replay/key_by_key.dat"};
    for (int m = 0; m < 2; ++m) {
        fSetKeyBindings(bindings);
        std::unique_ptr<CKeyManager> km =
            m == 0 ? std::make_unique<CKeyManager>() : std::make_unique<CKeyByKey>();
        fSetKeyBindings(fDefaultKeyBindings());
        km->fStartRecording(names[m], false, false, 0);
        for (const auto& f : frames) {
            fake::releaseAllKeys();
            for (const int c : f.codes) fake::setKey(c, true);
            fake::setPad(f.pad);
            km->fUpdate();
            held[m].push_back(fPressed(*km));
        }
        km->fEndRecording();
    }
    ASSERT_EQ(held[0].size(), held[1].size());
    for (size_t i = 0; i < held[0].size(); ++i) EXPECT_EQ(held[0][i], held[1][i]) << "frame " << i;
    EXPECT_EQ(CTempFolder::fRead(names[0]), CTempFolder::fRead(names[1]));
    EXPECT_EQ(std::filesystem::file_size(names[0]), 112u * std::size(frames));
    // Spot checks that the frames are not all alike.
    EXPECT_TRUE(held[0][1][static_cast<size_t>(K::KEY_Z)]);
    EXPECT_TRUE(held[0][5][static_cast<size_t>(K::KEY_C)]);
    EXPECT_TRUE(held[0][6][static_cast<size_t>(K::KEY_X)]);
    EXPECT_FALSE(held[0][3][static_cast<size_t>(K::KEY_Z)]);  // Z is no longer bound to Z
}

TEST_F(KeyRecordingTest, EachFrameIs112LittleEndianBytes) {
    CKeyManager km;
    km.fStartRecording(kFile, false, false, 0);
    fFrameWith(km, {});
    fFrameWith(km, {kZ});
    fFrameWith(km, {kLeftArrow, kEscape});
    // Gathered, not written a frame at a time; a flush puts every frame so far in the file.
    EXPECT_EQ(std::filesystem::file_size(kFile), 0u);
    EXPECT_TRUE(km.fFlushRecording());
    EXPECT_EQ(std::filesystem::file_size(kFile), 3u * 112u);
    fFrameWith(km, {}, 0x800);
    fFrameWith(km, {kK, kF12});
    km.fEndRecording();
    fFrameWith(km, {kZ});  // after the end nothing more is written

    const std::vector<Frame> expected = {
        fAll(0),
        fFrame({{K::KEY_Z, 1}}),
        fFrame({{K::LEFT, 1}, {K::ARROW_LEFT, 1}, {K::KEY_ESCAPE, 1}}),
        fFrame({{K::KEY_SPACE, 1}}),
        fFrame({{K::DOWN, 1}, {K::KEY_F12, 1}}),
    };
    const std::vector<unsigned char> bytes = CTempFolder::fRead(kFile);
    ASSERT_EQ(bytes.size(), 5u * 112u);
    EXPECT_EQ(bytes, fBytes(expected));
    // The same frames stay in memory for whoever keeps the game.
    EXPECT_EQ(km.fGetRecordedFrames(), bytes);
    // Frame 2, key 8 (Z): offset 112 + 32, least significant byte first.
    EXPECT_EQ(bytes[144], 1);
    EXPECT_EQ(bytes[145], 0);
    EXPECT_EQ(bytes[146], 0);
    EXPECT_EQ(bytes[147], 0);
}

TEST_F(KeyRecordingTest, AppendKeepsWhatWasThereRewriteEmptiesIt) {
    CKeyManager km;
    km.fStartRecording(kFile, false, false, 0);
    fFrameWith(km, {kZ});
    fFrameWith(km, {kZ});
    km.fEndRecording();
    km.fStartRecording(kFile, true, false, 0);
    for (int i = 0; i < 3; ++i) fFrameWith(km, {kX});
    km.fEndRecording();
    const Frame z = fFrame({{K::KEY_Z, 1}});
    const Frame x = fFrame({{K::KEY_X, 1}});
    EXPECT_EQ(CTempFolder::fRead(kFile), fBytes({z, z, x, x, x}));
    // In memory: this recording's frames only.
    EXPECT_EQ(km.fGetRecordedFrames(), fBytes({x, x, x}));

    km.fStartRecording(kFile, false, false, 0);
    fFrameWith(km, {kX});
    km.fEndRecording();
    EXPECT_EQ(CTempFolder::fRead(kFile), fBytes({x}));
}

TEST_F(KeyRecordingTest, PauseStopsWritingAndKeepsTheFile) {
    CKeyManager km;
    km.fStartRecording(kFile, false, false, 0);
    fFrameWith(km, {kZ});
    km.fPauseRecording();
    fFrameWith(km, {kX});
    fFrameWith(km, {kX});
    EXPECT_TRUE(km.fIsPressed(K::KEY_X));  // the snapshot is still taken
    km.fEndRecording();
    EXPECT_EQ(CTempFolder::fRead(kFile), fBytes({fFrame({{K::KEY_Z, 1}})}));
}

TEST_F(KeyRecordingTest, IdleLimitCutsLongIdleStretches) {
    const Frame idle = fAll(0);
    const Frame z = fFrame({{K::KEY_Z, 1}});
    const struct {
        bool limit;
        int idleLimit;
        std::vector<Frame> written;
    } cases[] = {
        {false, 3, {idle, idle, idle, idle, idle, z, idle, idle, idle, idle, idle}},
        {true, 3, {idle, idle, z, idle, idle}},  // idle stretches cut to 2 frames
        {true, 1, {z}},
        {true, 0, {z}},
    };
    for (const auto& c : cases) {
        CKeyManager km;
        km.fStartRecording(kFile, false, c.limit, c.idleLimit);
        for (int i = 0; i < 5; ++i) fFrameWith(km, {});
        fFrameWith(km, {kZ});
        for (int i = 0; i < 5; ++i) fFrameWith(km, {});
        km.fEndRecording();
        EXPECT_EQ(CTempFolder::fRead(kFile), fBytes(c.written))
            << "limit " << c.limit << " idleLimit " << c.idleLimit;
    }
}

TEST_F(KeyRecordingTest, MissingFolderCannotBeCreated) {
    CKeyManager km;
    try {
        km.fStartRecording("nofolder/replay_key.dat", false, false, 0);
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_STREQ(e.what(), "Cannot open or create file 'nofolder/replay_key.dat'");
    }
}

TEST_F(KeyRecordingTest, AFullBufferGoesToTheFileWithoutAFlush) {
    CKeyManager km;
    km.fStartRecording(kFile, false, false, 0);
    int frames = 0;
    while (std::filesystem::file_size(kFile) == 0 && frames < 2000) {
        fFrameWith(km, {kZ});
        ++frames;
    }
    // A buffer of 64 KiB: 586 frames fill it; what went out is whole frames so far.
    EXPECT_EQ(frames, 586);
    EXPECT_EQ(std::filesystem::file_size(kFile), 586u * 112u);
    km.fEndRecording();
    EXPECT_EQ(std::filesystem::file_size(kFile), 586u * 112u);
}

TEST_F(KeyRecordingTest, FailedWriteStopsTheRunUnlessAHandlerTakesIt) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Without a handler: the rule's error, at the write (here the flush).
    {
        CKeyManager km;
        km.fStartRecording("/dev/full", false, false, 0);
        fFrameWith(km, {kZ});
        try {
            km.fFlushRecording();
            FAIL() << "no error";
        } catch (const CError& e) {
            EXPECT_STREQ(e.what(), "unable to write to stream");
        }
    }
    // With one: the recording ends, the handler hears why once, and play goes on.
    CKeyManager km;
    km.fStartRecording("/dev/full", false, false, 0);
    std::vector<std::string> heard;
    km.fSetWriteFailureHandler([&](const std::string& name, const std::string& reason) {
        heard.push_back(name + ": " + reason);
    });
    fFrameWith(km, {kZ});
    EXPECT_FALSE(km.fFlushRecording());
    EXPECT_EQ(km.fGetRecordFileName(), "");
    for (int i = 0; i < 300; ++i) fFrameWith(km, {kX});
    EXPECT_TRUE(km.fIsPressed(K::KEY_X));
    EXPECT_FALSE(km.fFlushRecording());
    km.fEndRecording();
    EXPECT_EQ(heard, (std::vector<std::string>{"/dev/full: No space left on device"}));
    // A new recording forgets the handler: the rule's error again.
    km.fStartRecording("/dev/full", false, false, 0);
    fFrameWith(km, {kZ});
    EXPECT_THROW(km.fEndRecording(), CError);
}

TEST_F(KeyRecordingTest, EndingARecordingNeverStartedIsABrokenRule) {
    CKeyManager km;
    EXPECT_THROW(km.fEndRecording(), CError);
}

// --- Playback ----------------------------------------------------------------------------

TEST_F(KeyRecordingTest, PlaybackReproducesEachFrameThenAllUp) {
    Frame everything = fAll(1);
    everything[static_cast<size_t>(K::KEY_ESCAPE)] = 0;  // answered live: up
    everything[static_cast<size_t>(K::KEY_F1)] = 0;
    const std::vector<Frame> frames = {
        fFrame({{K::KEY_Z, 1}}),
        // Any non-zero value reads as down.
        fFrame({{K::LEFT, 1}, {K::DOWN, 7}, {K::KEY_X, -1}, {K::KEY_SPACE, 0x100}}),
        everything,
        fAll(0),
        fFrame({{K::KEY_F12, 1}, {K::ARROW_UP, 1}}),
    };
    CTempFolder::fWrite(kFile, fBytes(frames));
    CKeyPlayer player(kFile);
    player.fUpdate();  // not playing yet: nothing is read
    EXPECT_EQ(fPressed(player), fPressedOf(fAll(0)));
    player.fStartPlayback();
    for (size_t i = 0; i < frames.size(); ++i) {
        player.fUpdate();
        EXPECT_EQ(fPressed(player), fPressedOf(frames[i])) << "frame " << i + 1;
    }
    for (int i = 0; i < 3; ++i) {
        player.fUpdate();
        EXPECT_EQ(fPressed(player), fPressedOf(fAll(0))) << "after the end, " << i;
    }
}

// A whole game's file is far longer than what the player reads ahead: every frame still
// comes in order across the refills, through a pause, and a cut last frame reads all up;
// the same stream held in memory plays the same.
TEST_F(KeyRecordingTest, LongStreamPlaysEveryFrameInOrder) {
    constexpr int kFrames = 1000;
    std::vector<Frame> frames;
    for (int i = 0; i < kFrames; ++i) {
        Frame f{};
        for (int k = 0; k < KEY_COUNT; ++k) {
            const bool live =
                k == static_cast<int>(K::KEY_ESCAPE) || k == static_cast<int>(K::KEY_F1);
            // A value in one byte only, so each byte of a word is seen alone.
            if (!live && (i * 7 + k * 3) % 5 == 0)
                f[static_cast<size_t>(k)] = 1 << (8 * ((i + k) % 4));
        }
        frames.push_back(f);
    }
    std::vector<unsigned char> bytes = fBytes(frames);
    bytes.insert(bytes.end(), 57, 0x01);
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "from the file");
        const auto player = fPlayerOf(bytes, inMemory);
        player->fStartPlayback();
        for (int i = 0; i < kFrames; ++i) {
            if (i == 400) {
                player->fPausePlayback();
                player->fUpdate();  // paused: the frame stays, nothing is used up
                EXPECT_EQ(fPressed(*player), fPressedOf(frames[399]));
                player->fStartPlayback();
            }
            player->fUpdate();
            ASSERT_EQ(fPressed(*player), fPressedOf(frames[static_cast<size_t>(i)]))
                << "frame " << i + 1;
        }
        EXPECT_FALSE(player->fIsDataUsedUp());
        player->fUpdate();
        EXPECT_EQ(fPressed(*player), fPressedOf(fAll(0)));
        EXPECT_TRUE(player->fIsDataUsedUp());
        // Ended playback reads nothing more, even what was read ahead.
        const auto ended = fPlayerOf(bytes, inMemory);
        ended->fStartPlayback();
        ended->fUpdate();
        ended->fEndPlayback();
        ended->fStartPlayback();
        ended->fUpdate();
        EXPECT_EQ(fPressed(*ended), fPressedOf(fAll(0)));
    }
}

TEST_F(KeyRecordingTest, RecordedGamePlaysBackAsItWasSeen) {
    const std::vector<std::vector<int>> script = {{},         {kZ}, {kZ, kK}, {kLeftArrow},
                                                  {kX, kF12}, {},   {kK},     {kZ, kX, kLeftArrow}};
    std::vector<std::vector<bool>> seen;
    {
        CKeyManager km;
        km.fStartRecording(kFile, false, false, 0);
        for (const auto& codes : script) {
            fake::releaseAllKeys();
            for (const int c : codes) fake::setKey(c, true);
            km.fUpdate();
            seen.push_back(fPressed(km));
        }
        km.fEndRecording();
    }
    fake::releaseAllKeys();
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    for (size_t i = 0; i < script.size(); ++i) {
        player.fUpdate();
        EXPECT_EQ(fPressed(player), seen[i]) << "frame " << i + 1;
    }
}

TEST_F(KeyRecordingTest, ShortOrCutStreamsEndInAllKeysUp) {
    Frame down = fAll(1);
    down[static_cast<size_t>(K::KEY_ESCAPE)] = 0;
    down[static_cast<size_t>(K::KEY_F1)] = 0;
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "from the file");
        // Trailing bytes after three whole frames, all 0x01 so a half-read frame would
        // show keys down.
        for (const size_t trailing : {0u, 8u, 10u, 11u, 50u, 111u}) {
            std::vector<unsigned char> bytes = fBytes({down, down, down});
            bytes.insert(bytes.end(), trailing, 0x01);
            const auto player = fPlayerOf(bytes, inMemory);
            player->fStartPlayback();
            for (int frame = 1; frame <= 6; ++frame) {
                player->fUpdate();
                EXPECT_EQ(fPressed(*player), fPressedOf(frame <= 3 ? down : fAll(0)))
                    << trailing << " trailing bytes, frame " << frame;
            }
        }
        const auto empty = fPlayerOf({}, inMemory);
        empty->fStartPlayback();
        empty->fUpdate();
        EXPECT_EQ(fPressed(*empty), fPressedOf(fAll(0)));
    }
}

TEST_F(KeyRecordingTest, EscapeAndF1AreAnsweredLive) {
    CTempFolder::fWrite(kFile, fBytes({fAll(1), fAll(0), fAll(0)}));
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    player.fUpdate();
    EXPECT_FALSE(player.fIsPressed(K::KEY_ESCAPE));  // the file says down; the keyboard not
    EXPECT_FALSE(player.fIsDownNow(K::KEY_F1));
    EXPECT_TRUE(player.fIsPressed(K::KEY_Z));
    player.fUpdate();
    fake::setKey(kEscape, true);
    fake::setKey(kF1, true);
    fake::setKey(kZ, true);
    EXPECT_TRUE(player.fIsPressed(K::KEY_ESCAPE));
    EXPECT_TRUE(player.fIsPushed(K::KEY_ESCAPE, false));
    EXPECT_TRUE(player.fIsDownNow(K::KEY_F1));
    EXPECT_FALSE(player.fIsPressed(K::KEY_Z));  // the live Z is not the recorded one
    EXPECT_TRUE(player.fIsLiveDown(K::KEY_Z));
}

TEST_F(KeyRecordingTest, LivePushIsHeldNowWithoutEdge) {
    CTempFolder::fWrite(kFile, fBytes({fFrame({{K::KEY_Z, 1}}), fAll(0), fAll(0), fAll(0)}));
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    const bool liveZ[] = {true, true, true, false};
    for (int frame = 0; frame < 4; ++frame) {
        fake::setKey(kZ, liveZ[frame]);
        player.fUpdate();
        EXPECT_EQ(player.fIsLivePushed(K::KEY_Z, true), liveZ[frame]) << frame;
        EXPECT_EQ(player.fIsLivePushed(K::KEY_Z, true), liveZ[frame]) << frame;
        EXPECT_EQ(player.fIsLivePressed(K::KEY_Z), liveZ[frame]) << frame;
        EXPECT_EQ(player.fIsLivePushed(K::KEY_Z, false), frame == 0) << frame;  // recorded
    }
}

TEST_F(KeyRecordingTest, StoppedPlaybackKeepsTheLastFrame) {
    const Frame a = fFrame({{K::KEY_Z, 1}});
    const Frame b = fFrame({{K::KEY_X, 1}, {K::UP, 1}});
    const Frame c = fFrame({{K::DOWN, 1}});
    CTempFolder::fWrite(kFile, fBytes({a, b, c, a}));
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    player.fUpdate();
    player.fPausePlayback();
    player.fUpdate();
    player.fUpdate();
    EXPECT_EQ(fPressed(player), fPressedOf(a));
    player.fStartPlayback();
    player.fUpdate();
    EXPECT_EQ(fPressed(player), fPressedOf(b));  // paused frames were not consumed
    player.fEndPlayback();
    for (int i = 0; i < 3; ++i) player.fUpdate();
    EXPECT_EQ(fPressed(player), fPressedOf(b));
    EXPECT_EQ(player.fGetDirection(), EDirectionTenkey::UP);
    player.fEndPlayback();  // a second end is harmless
    EXPECT_EQ(fPressed(player), fPressedOf(b));
}

TEST_F(KeyRecordingTest, PlayerLatchWorksOnTheRecordedSnapshot) {
    const Frame z = fFrame({{K::KEY_Z, 1}});
    CTempFolder::fWrite(kFile, fBytes({z, z, z, fAll(0), z, z}));
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    const bool answers[] = {true, false, false, false, true, false};
    for (int frame = 0; frame < 6; ++frame) {
        player.fUpdate();
        EXPECT_EQ(player.fIsPushed(K::KEY_Z, true), answers[frame]) << frame;
        // The second edge query shares the latch.
        EXPECT_FALSE(player.fIsPushedOnceAlt(K::KEY_Z)) << frame;
    }

    CKeyPlayer preset(kFile);
    preset.pushLatch[static_cast<size_t>(K::KEY_Z)] = true;
    preset.fStartPlayback();
    preset.fUpdate();
    EXPECT_FALSE(preset.fIsPushedOnce(K::KEY_Z));
}

TEST_F(KeyRecordingTest, LiveKeysGetTheirEdgeFromThePlayersLatch) {
    CTempFolder::fWrite(kFile, fBytes({fAll(1), fAll(1), fAll(1), fAll(1), fAll(1)}));
    CKeyPlayer player(kFile);
    player.fStartPlayback();
    const bool held[] = {true, true, false, true, true};
    const bool answers[] = {true, false, false, true, false};
    for (int frame = 0; frame < 5; ++frame) {
        fake::setKey(kEscape, held[frame]);
        player.fUpdate();
        EXPECT_EQ(player.fIsPushed(K::KEY_ESCAPE, true), answers[frame]) << frame;
    }
}

TEST_F(KeyRecordingTest, PlayerRefusesTheSettingsOperations) {
    CTempFolder::fWrite(kFile, {});
    CKeyPlayer player(kFile);
    try {
        player.fGetPressedJoypadButton();
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_THAT(e.what(), HasSubstr("CKeyManager`s fGetPressedJoypadButton mus'nt call"));
    }
    try {
        player.fSetupPadButtonFromSetting();
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_THAT(e.what(), HasSubstr("CKeyManager`s fSetupPadButtonFromSetting mus'nt call"));
    }
    EXPECT_THROW(player.fIsDownNow(static_cast<K>(28)), CError);
    EXPECT_THROW(player.fIsPushed(static_cast<K>(-1), true), CError);
}

// Whatever sits at the record file's path, the player opens it at once or refuses it
// with the one error the game knows: never waits on a FIFO, never takes a device or a
// file longer than any game read.
TEST_F(KeyRecordingTest, RecordFileThatIsNoneCannotBeOpened) {
    const auto sized = [](size_t bytes) {
        CTempFolder::fWriteText(kFile, "");
        std::filesystem::resize_file(kFile, bytes);  // sparse: no disk is used
    };
    const struct {
        const char* what;
        std::function<void()> make;
        bool opens;
    } cases[] = {
        {"missing", [] {}, false},
#if !defined(_WIN32)
        // FIFOs and links as anyone can make them on POSIX.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(kFile, 0600), 0); }, false},
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", kFile); }, false},
#endif
        {"a folder", [] { std::filesystem::create_directory(kFile); }, false},
        {"an hour of frames and a cut one", [&] { sized(kKeyFileLimit); }, true},
        {"a byte more", [&] { sized(kKeyFileLimit + 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(kFile);
        c.make();
        const auto start = std::chrono::steady_clock::now();
        try {
            CKeyPlayer player(kFile);
            EXPECT_TRUE(c.opens);
        } catch (const CError& e) {
            EXPECT_FALSE(c.opens);
            EXPECT_STREQ(e.what(), "Cannot open or create file 'dat/replay/replay_key.dat'");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
    std::filesystem::remove_all(kFile);
}

}  // namespace
