// The shell's platform operations on SDL: key names, the mouse arrow, sound pause and
// master volume (heard through the mixer's output), no display, and the game's face.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RenderSupport.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlMixer.h"
#include "support/ReservedDisplay.h"
#include "util/Encoding.h"

namespace render {
namespace {

using Clock = std::chrono::steady_clock;

void runFor(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        ProcessMessage();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// --- Key names -----------------------------------------------------------------------
TEST(KeyNameTest, NamesReadAsTheGamesScanCodes) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"Z", 0x2C},
        {"z", 0x2C},
        {"Up", 0xC8},
        {"Escape", 0x01},
        {"Left Shift", 0x2A},
        {"Pause", 0xC5},
        {"Keypad Enter", 0x9C},
        {"Return", 0x1C},
        {"Space", 0x39},
        {"F12", 0x58},
        {"-", 0x0C},
        {"NoSuchKey", -1},
        {"", -1},
        // SDL knows it, the game's key set does not.
        {"F13", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformScanCodeFromKeyName(c.name), c.code) << c.name;
    }
    EXPECT_EQ(PlatformScanCodeFromKeyName(nullptr), -1);
    EXPECT_STREQ(PlatformKeyNameFromScanCode(0x54), "") << "no key has this code";
    EXPECT_STREQ(PlatformKeyNameFromScanCode(-1), "");
    EXPECT_STREQ(PlatformKeyNameFromScanCode(300), "");
}

TEST(KeyNameTest, EveryKeyOfTheGameRoundTrips) {
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = PlatformKeyNameFromScanCode(code);
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(PlatformScanCodeFromKeyName(name.c_str()), code) << "\"" << name << "\"";
    }
    // Keys SDL leaves without a name still need one to be bound in a settings file.
    for (int code : {0x56, 0x70, 0x73, 0x79, 0x7B, 0x7D}) {
        EXPECT_STRNE(PlatformKeyNameFromScanCode(code), "") << std::hex << code;
    }
    EXPECT_GT(named, 100);
}

// --- The mouse arrow -------------------------------------------------------------------
using CursorTest = PlatformTest;

void moveMouse() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 100;
    e.motion.xrel = 3;
    SDL_PushEvent(&e);
    ProcessMessage();
}

TEST_F(CursorTest, HiddenAfterTwoStillSecondsAndInFullScreen) {
    moveMouse();
    EXPECT_TRUE(fCursorShown());
    runFor(std::chrono::milliseconds(1700));
    EXPECT_TRUE(fCursorShown()) << "still there before two seconds";
    runFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(fCursorShown()) << "gone after two seconds without movement";
    moveMouse();
    EXPECT_TRUE(fCursorShown()) << "back when the mouse moves";

    SPlatformOptions options = PlatformGetOptions();
    options.fullscreen = true;
    PlatformSetOptions(options);
    ProcessMessage();
    EXPECT_FALSE(fCursorShown()) << "never over the full screen";
    moveMouse();
    EXPECT_FALSE(fCursorShown()) << "not even when it moves";
    options.fullscreen = false;
    PlatformSetOptions(options);
    moveMouse();
    EXPECT_TRUE(fCursorShown());
}

// --- Sound pause and master volume --------------------------------------------------
// What the mixer sends to the device, block by block: the last left sample of the last
// block that was not silent, and the largest magnitude. The audio thread writes, the test reads.
struct Tap {
    std::atomic<int> last{0};
    std::atomic<int> peak{0};
    std::atomic<int> blocks{0};
    std::atomic<int> loudBlocks{0};  // blocks with any sample not 0
    std::atomic<int> firstLoud{-1};  // first left sample of the first loud block since reset
};
Tap tap;

void listen(void* /*unused*/, Uint8* stream, int bytes) {
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    const int n = bytes / 2;
    int peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    tap.peak = std::max(tap.peak.load(), peak);
    if (peak > 0) {
        tap.last = s[n - 2];
        int none = -1;
        tap.firstLoud.compare_exchange_strong(none, s[0]);
        ++tap.loudBlocks;
    }
    ++tap.blocks;
}

void resetTap() {
    tap.peak = 0;
    tap.loudBlocks = 0;
    tap.firstLoud = -1;
}

// Lets a few blocks through the mixer.
void waitBlocks(int count) {
    const int until = tap.blocks + count;
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (tap.blocks < until && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A 16-bit stereo WAV in the device's own rate, whose left samples count 1, 2, 3...
// (a position read back from the output), or hold one level.
std::string writeSamples(const std::string& name, int rate, int frames, bool ramp) {
    std::vector<Sint16> pcm;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<Sint16>(ramp ? i + 1 : 12000);
        pcm.push_back(v);
        pcm.push_back(v);
    }
    const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::ostringstream out;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 4);
    u16(4);
    u16(16);
    out << "data";
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    const std::string path = (scratch() / name).string();
    std::ofstream(path, std::ios::binary) << out.str();
    return path;
}

class ShellSoundTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        firstFrameOut();
        ASSERT_TRUE(fAudioOpen());
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
        rate_ = rate;
        Mix_SetPostMix(listen, nullptr);
        PlatformSetMasterVolume(100, false);
    }
    void TearDown() override {
        PlatformPauseAllSound(false);
        PlatformSetMasterVolume(100, false);
        for (int h : handles_) DeleteSoundMem(h);
        Mix_SetPostMix(nullptr, nullptr);
    }
    int load(const char* name, int frames, bool ramp) {
        const int h = LoadSoundMem(writeSamples(name, rate_, frames, ramp).c_str(), 3, -1);
        handles_.push_back(h);
        return h;
    }
    int rate_ = 0;

private:
    std::vector<int> handles_;
};

TEST_F(ShellSoundTest, PauseHoldsEveryPlayWhereItWasAndNewPlaysWait) {
    const int siren = load("siren.wav", 30000, true);
    ASSERT_GT(siren, 0);
    PlaySoundMem(siren, kPlayTypeLoop, 1);
    waitBlocks(4);
    ASSERT_GT(tap.peak.load(), 0) << "the siren sounds";

    PlatformPauseAllSound(true);
    waitBlocks(1);  // a block mixed before the pause may still be on its way
    const int stoppedAt = tap.last;
    resetTap();
    // A sound started during the pause must not sound either.
    const int chime = load("chime.wav", 4000, false);
    EXPECT_EQ(PlaySoundMem(chime, kPlayTypeBack, 1), 0);
    waitBlocks(8);
    EXPECT_EQ(tap.loudBlocks.load(), 0) << "silence while paused";
    EXPECT_TRUE(fSoundPaused(siren));
    EXPECT_TRUE(fSoundPaused(chime));
    EXPECT_EQ(fSoundPlayingCount(siren), 1) << "a paused play still counts as playing";
    StopSoundMem(chime);

    PlatformPauseAllSound(false);
    waitBlocks(3);
    EXPECT_GT(tap.loudBlocks.load(), 0) << "sounds again after the pause";
    // The loop goes on from the sample after the last one heard.
    EXPECT_EQ(tap.firstLoud.load(), stoppedAt % 30000 + 1);
    EXPECT_FALSE(fSoundPaused(siren));
}

TEST_F(ShellSoundTest, ChimeStartedDuringThePauseSoundsFromItsStartAfterIt) {
    const int level = load("level.wav", 20000, false);
    PlatformPauseAllSound(true);
    PlatformPauseAllSound(true);  // twice is once
    PlaySoundMem(level, kPlayTypeBack, 1);
    waitBlocks(4);
    resetTap();
    waitBlocks(4);
    EXPECT_EQ(tap.peak.load(), 0);
    PlatformPauseAllSound(false);
    waitBlocks(4);
    EXPECT_EQ(tap.peak.load(), 12000);
}

TEST_F(ShellSoundTest, MasterVolumeScalesOverEachSoundsOwnAndMuteKeepsIt) {
    const int level = load("level.wav", 400000, false);
    PlaySoundMem(level, kPlayTypeLoop, 1);
    struct Case {
        int percent;
        bool mute;
        int ownVolume;  // ChangeVolumeSoundMem, 0..255
        int peak;       // 12000 scaled by both, as the mixer rounds
    };
    const Case cases[] = {
        {100, false, 255, 12000}, {50, false, 255, 6000}, {50, false, 128, 3000},
        {0, false, 255, 0},       {100, true, 255, 0},    {150, false, 255, 12000},
        {-5, false, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.percent << "% mute " << c.mute << " own " << c.ownVolume);
        ChangeVolumeSoundMem(c.ownVolume, level);
        PlatformSetMasterVolume(c.percent, c.mute);
        waitBlocks(2);
        resetTap();
        waitBlocks(3);
        EXPECT_NEAR(tap.peak.load(), c.peak, c.peak / 50 + 1);
    }
    // Unmuted, the volume set before the mute is back.
    PlatformSetMasterVolume(50, true);
    PlatformSetMasterVolume(50, false);
    ChangeVolumeSoundMem(255, level);
    waitBlocks(2);
    resetTap();
    waitBlocks(3);
    EXPECT_NEAR(tap.peak.load(), 6000, 121);
}

using VolumeTest = WithoutDevice;

// A volume set before the window opens (from the settings) holds from the first sound.
// The sound starts once the first frame is out; sounds loaded before are refused as
// ever when they are no sound, and play once it has started.
TEST_F(VolumeTest, VolumeSetBeforeTheSessionApplies) {
    PlatformSetMasterVolume(25, false);
    ASSERT_EQ(PlatformInit(), 0);
    const int se = LoadSoundMem(writeSamples("early.wav", 44100, 100, false).c_str(), 3, -1);
    ASSERT_GT(se, 0);
    EXPECT_FALSE(fAudioOpen()) << "before the first frame is out";
    // What SDL does not read as a WAV the mixer is asked about, as ever.
    const std::string notSound = (scratch() / "not_sound.wav").string();
    std::ofstream(notSound) << "not a sound";
    EXPECT_EQ(LoadSoundMem(notSound.c_str(), 3, -1), -1);
    firstFrameOut();
    ASSERT_TRUE(fAudioOpen());
    EXPECT_EQ(Mix_MasterVolume(-1), 32);
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeLoop, 1), 0);
    EXPECT_EQ(fSoundPlayingCount(se), 1);
    PlatformSetMasterVolume(100, false);
}

// The lines the game wrote to stderr that start with "morvane:".
std::vector<std::string> gameLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("morvane:", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// Without an audio device, or without the mixer's library, the game plays silently and
// says so in one line; sounds loaded before and after the first frame are still checked,
// and every sound and shell call quietly does nothing.
TEST_F(VolumeTest, PauseAndVolumeWithoutAudioDoNothing) {
    struct Case {
        const char* name;
        const char* driver;   // SDL_AUDIODRIVER
        const char* library;  // the mixer's library (nullptr: the usual one)
        const char* said;     // in the one line
    };
    const Case cases[] = {
        {"no device", "nonexistent", nullptr, "no audio device, playing silently"},
        {"no mixer", nullptr, "libmorvane-absent-mixer.so.0",
         "no sound mixer (libmorvane-absent-mixer.so.0), playing silently"},
    };
    const std::string wav = writeSamples("quiet.wav", 44100, 100, false);
    std::ifstream in(wav, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::string notSound = (scratch() / "not_sound.wav").string();
    std::ofstream(notSound) << "not a sound";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withEnv("SDL_AUDIODRIVER", c.driver);
        sdlplat::fSetMixerLibrary(c.library);
        // Before any session, and in one without sound.
        PlatformPauseAllSound(true);
        PlatformSetMasterVolume(40, true);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(PlatformInit(), 0);
        const int early = LoadSoundFromBytes("early.wav", bytes.data(), bytes.size(), 3, -1);
        firstFrameOut();
        const std::vector<std::string> said = gameLines(::testing::internal::GetCapturedStderr());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        ASSERT_FALSE(fAudioOpen());
        EXPECT_GT(early, 0);
        EXPECT_EQ(LoadSoundFromBytes("bad.wav", bytes.data(), 12, 3, -1), -1) << "cut short";
        EXPECT_EQ(LoadSoundMem(notSound.c_str(), 3, -1), -1);
        PlatformPauseAllSound(true);
        const int se = LoadSoundMem(wav.c_str(), 3, -1);
        ASSERT_GT(se, 0);
        for (const int sound : {early, se}) {
            EXPECT_EQ(PlaySoundMem(sound, kPlayTypeLoop, 1), 0);
            EXPECT_EQ(fSoundPlayingCount(sound), 0);
            EXPECT_EQ(fSoundMixerVolume(sound), -1);
        }
        PlatformSetMasterVolume(70, false);
        PlatformPauseAllSound(false);
        EXPECT_EQ(StopSoundMem(se), 0);
        EXPECT_EQ(DeleteSoundMem(early, 0), 0);
        EXPECT_EQ(ProcessMessage(), 0);
        PlatformSetMasterVolume(100, false);
        PlatformEnd();
        sdlplat::fSetMixerLibrary(nullptr);
    }
}

// --- No display -------------------------------------------------------------------------
using NoDisplayTest = WithoutDevice;

TEST_F(NoDisplayTest, FailsAtOnceNamingTheDisplayWhateverFallbacksSdlHas) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* expected;
    };
    // A display that no X server answers, kept so while the test runs.
    const CReservedDisplay unanswered;
    ASSERT_FALSE(unanswered.fName().empty()) << "no free display number";
    const std::string named = "cannot open the display \"" + unanswered.fName() + "\" (DISPLAY)";
    const Case cases[] = {
        {nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {unanswered.fName().c_str(), nullptr, named.c_str()},
        {"", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    withEnv("SDL_VIDEODRIVER", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        withEnv("DISPLAY", c.display);
        withEnv("WAYLAND_DISPLAY", c.wayland);
        ::testing::internal::CaptureStderr();
        const auto t0 = Clock::now();
        EXPECT_EQ(PlatformInit(), -1) << "no invisible fallback";
        const auto took = Clock::now() - t0;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
        EXPECT_LT(took, std::chrono::seconds(2));
        EXPECT_EQ(ProcessMessage(), -1);
        // Nowhere to show a box: answered at once.
        const auto t1 = Clock::now();
        EXPECT_EQ(PlatformShowErrorBox("Morvane", "test"), -1);
        EXPECT_LT(Clock::now() - t1, std::chrono::seconds(1));
    }
    // An invisible driver named on purpose is used.
    withEnv("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(PlatformInit(), 0);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_EQ(PlatformShowErrorBox("Morvane", "test"), -1) << "no box on an invisible screen";
}

// --- The game's face ---------------------------------------------------------------------
using NoFontTest = WithoutDevice;

// A font configuration that knows only the given font files.
std::string fontConfig(const std::string& name, const std::vector<std::string>& files) {
    const auto dir = scratch() / name;
    std::filesystem::create_directories(dir);
    for (const std::string& f : files) {
        std::filesystem::create_symlink(f, dir / std::filesystem::path(f).filename());
    }
    const std::string conf = (scratch() / (name + ".conf")).string();
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << dir.string()
                        << "</dir><cachedir>" << (scratch() / "cache").string()
                        << "</cachedir></fontconfig>\n";
    return conf;
}

int inkPixels() {
    const Shot s = shot();
    return s.count(0, 0, 640, 480, [](uint32_t c) { return c != kBlack; });
}

TEST_F(NoFontTest, WithoutTheDefaultFaceAnotherThatHasTheGlyphsOrAClearFailure) {
    const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string otherJapanese = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
    ASSERT_TRUE(std::filesystem::exists(otherJapanese)) << "fonts-ipafont-gothic is needed";
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool starts;
        const char* said;
    };
    std::vector<Case> cases = {
        {"none", {}, false, "install the package fonts-ipafont-gothic"},
        {"other", {otherJapanese}, true, "IPAGothic is not installed, the texts use IPAPGothic"},
    };
    if (std::filesystem::exists(latin)) {
        cases.push_back({"latin", {latin}, false, "install the package fonts-ipafont-gothic"});
        cases.push_back({"both", {latin, otherJapanese}, true, "the texts use IPAPGothic"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withEnv("FONTCONFIG_FILE", fontConfig(c.name, c.files).c_str());
        ::testing::internal::CaptureStderr();
        const int result = PlatformInit();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (!c.starts) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(ProcessMessage(), -1) << "no window without a face";
            // The reason the game tells the player (its error box, its log): the face
            // and the package that has it.
            const std::string why = PlatformLastError();
            EXPECT_NE(why.find("IPAGothic"), std::string::npos) << why;
            EXPECT_NE(why.find("fonts-ipafont-gothic"), std::string::npos) << why;
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(fGameTextFont(), "IPAPGothic");
        SetDrawScreen(kScreenBack);
        ClsDrawScreen();
        const int font = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
        ASSERT_GT(font, 0);
        EXPECT_EQ(DrawStringToHandle(10, 10, fToMultiByteZ("スタート").data(), kWhite, font), 0);
        EXPECT_GT(inkPixels(), 40) << "the menu entry is drawn";
        PlatformEnd();
    }
}

// The face found last time is taken from the cache without asking fontconfig, only while
// the font file and the font configuration are as they were; a broken or stale cache is
// looked past and written anew.
TEST_F(NoFontTest, TheFaceFoundLastTimeIsCachedUntilItsFileOrTheConfigurationChanges) {
    const std::filesystem::path usual = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    ASSERT_TRUE(std::filesystem::exists(usual)) << "fonts-ipafont-gothic is needed";
    // A copy of the usual face the test may touch, in a configuration of its own.
    const auto dir = scratch() / "own-fonts";
    std::filesystem::create_directories(dir);
    const auto copy = dir / "ipag.ttf";
    std::filesystem::copy_file(usual, copy);
    const std::string conf = (scratch() / "own.conf").string();
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << dir.string()
                        << "</dir><cachedir>" << (scratch() / "fc-cache").string()
                        << "</cachedir></fontconfig>\n";
    withEnv("FONTCONFIG_FILE", conf.c_str());
    const std::string cacheHome = (scratch() / "cache-home").string();
    withEnv("XDG_CACHE_HOME", cacheHome.c_str());
    const std::string cacheFile = cacheHome + "/morvane/font";

    // Starts and draws the menu's text; answers whether the face came from the cache.
    auto start = [](const char* step) {
        SCOPED_TRACE(step);
        ::testing::internal::CaptureStderr();
        const int result = PlatformInit();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0) << said;
        EXPECT_EQ(fGameTextFont(), "IPAGothic");
        const bool cached = fGameFontFromCache();
        SetDrawScreen(kScreenBack);
        ClsDrawScreen();
        const int font = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing);
        EXPECT_GT(font, 0);
        DrawStringToHandle(10, 10, fToMultiByteZ("スタート").data(), kWhite, font);
        EXPECT_GT(inkPixels(), 40) << "the menu entry is drawn";
        PlatformEnd();
        return cached;
    };
    EXPECT_FALSE(start("first start"));
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    EXPECT_TRUE(start("second start"));

    // The font file changed: looked up again, and the new answer kept.
    std::filesystem::last_write_time(
        copy, std::filesystem::last_write_time(copy) - std::chrono::hours(24));
    EXPECT_FALSE(start("font file touched"));
    EXPECT_TRUE(start("after the touch"));

    std::ofstream(cacheFile, std::ios::trunc) << "morvane font cache 1\ngarbage\n";
    EXPECT_FALSE(start("broken cache"));
    EXPECT_TRUE(start("rewritten cache"));
    // A FIFO, or a link to /dev/zero, in its place: looked past at once (never waited on,
    // never read without end), then replaced by the cache.
    for (const bool fifo : {true, false}) {
        std::filesystem::remove(cacheFile);
        if (fifo)
            ASSERT_EQ(::mkfifo(cacheFile.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", cacheFile);
        EXPECT_FALSE(start(fifo ? "cache a FIFO" : "cache a link to /dev/zero"));
        EXPECT_TRUE(start("the cache written over it"));
    }

    // Another configuration without a face for the texts: the cached face is not used.
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        withEnv(
            "FONTCONFIG_FILE",
            fontConfig("latin-only", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}).c_str());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(PlatformInit(), -1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("install the package fonts-ipafont-gothic"), std::string::npos) << said;
        withEnv("FONTCONFIG_FILE", conf.c_str());
    }

    // A relative XDG_CACHE_HOME is not used: the cache goes under ~/.cache.
    const std::string home = (scratch() / "home").string();
    std::filesystem::create_directories(home);
    withEnv("HOME", home.c_str());
    withEnv("XDG_CACHE_HOME", "relative-cache");
    EXPECT_FALSE(start("cache under the home folder"));
    EXPECT_TRUE(std::filesystem::exists(home + "/.cache/morvane/font"));
    EXPECT_FALSE(std::filesystem::exists("relative-cache"));
    EXPECT_TRUE(start("from the home folder's cache"));
}

// The double-quoted literals of a source text, quotes included (escapes kept as written).
std::vector<std::string> fStringLiterals(const std::string& code) {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = code.find('"', i)) != std::string::npos) {
        size_t j = i + 1;
        while (j < code.size() && code[j] != '"') j += code[j] == '\\' ? 2 : 1;
        if (j >= code.size()) break;
        out.push_back(code.substr(i, j - i + 1));
        i = j + 1;
    }
    return out;
}

// The face is chosen for every character of the game's texts; a text added with one it
// was not chosen for could show as an empty box on a machine without the default face.
TEST(FontCoverTest, EveryTextTheGameDrawsIsInTheFacesCharacterSet) {
    const std::filesystem::path root = MORVANE_SOURCE_DIR "/source";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().string().find("/platform/") != std::string::npos) continue;
        std::ifstream in(entry.path());
        const std::string code((std::istreambuf_iterator<char>(in)), {});
        for (const std::string& text : fStringLiterals(code)) {
            if (std::all_of(text.begin(), text.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
                continue;
            }
            ++checked;
            EXPECT_TRUE(fGameTextsCover(text.substr(1, text.size() - 2).c_str()))
                << entry.path().filename() << ": " << text
                << " has a character missing from kGameTexts (SdlText.cpp)";
        }
    }
    EXPECT_GT(checked, 5) << "the game's Japanese texts were found";
}

}  // namespace
}  // namespace render
