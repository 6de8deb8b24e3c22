// The pad through a virtual controller, sound through the dummy audio driver, and the
// platform without an audio or a video device.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "RenderSupport.h"
#include "platform/PlatformShell.h"

namespace render {
namespace {

// Controllers are looked for, and the sound starts, once the first frame is out.
class PadTest : public PlatformTest {
public:
    static void SetUpTestSuite() {
        PlatformTest::SetUpTestSuite();
        firstFrameOut();
    }
};
using SoundTest = PadTest;

// A sine tone as a 16-bit mono WAV file.
std::string writeWav(const std::string& name, double seconds) {
    const int rate = 22050;
    const int samples = static_cast<int>(rate * seconds);
    std::vector<unsigned char> data;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        data.push_back(static_cast<unsigned char>(v));
        data.push_back(static_cast<unsigned char>(v >> 8));
    };
    data.insert(data.end(), {'R', 'I', 'F', 'F'});
    u32(36 + samples * 2);
    data.insert(data.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    data.insert(data.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) {
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159 * 440 / rate))));
    }
    const std::string path = (scratch() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return path;
}

// Keeps the message loop going for a while, as the game's frames would.
void runFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        ProcessMessage();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A virtual controller with every standard button and axis.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { unplug(); }
    bool ok() const { return joystick_ != nullptr; }
    void button(int b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(int a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void unplug() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        // Device indexes move as pads come and go: find this one again.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
        joystick_ = nullptr;
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

int padAfterMessages() {
    ProcessMessage();
    return GetJoypadInputState(1);
}

TEST_F(PadTest, ButtonsAndDirectionsOfTheFirstController) {
    EXPECT_EQ(padAfterMessages(), 0) << "no pad";
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    EXPECT_EQ(padAfterMessages(), 0);

    struct ButtonCase {
        SDL_GameControllerButton button;
        int bits;
    };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x1},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x2},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x8},
        {SDL_CONTROLLER_BUTTON_A, 0x10},
        {SDL_CONTROLLER_BUTTON_B, 0x20},
        {SDL_CONTROLLER_BUTTON_X, 0x40},
        {SDL_CONTROLLER_BUTTON_Y, 0x80},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x200},
        {SDL_CONTROLLER_BUTTON_BACK, 0x400},
        {SDL_CONTROLLER_BUTTON_START, 0x800},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x1000},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x2000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},  // no game key bit
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        EXPECT_EQ(padAfterMessages(), c.bits);
        pad.button(c.button, false);
        EXPECT_EQ(padAfterMessages(), 0);
    }

    struct StickCase {
        SDL_GameControllerAxis axis;
        Sint16 value;
        int bits;
    };
    const StickCase sticks[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0x1}, {SDL_CONTROLLER_AXIS_LEFTX, -32768, 0x2},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 0x4}, {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0x8},
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, 0},    // a small tilt is no direction
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},  // the right stick steers nothing
    };
    for (const StickCase& c : sticks) {
        SCOPED_TRACE(SDL_GameControllerGetStringForAxis(c.axis));
        pad.axis(c.axis, c.value);
        EXPECT_EQ(padAfterMessages(), c.bits);
        pad.axis(c.axis, 0);
        EXPECT_EQ(padAfterMessages(), 0);
    }

    // Held together: up by stick, A and Start.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(padAfterMessages(), 0x8 | 0x10 | 0x800);
    EXPECT_EQ(GetJoypadInputState(2), 0) << "only the first pad is read";
}

TEST_F(PadTest, ControllersComeAndGoWhileRunning) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(padAfterMessages(), 0x10);
    pad.reset();  // pulled out
    EXPECT_EQ(padAfterMessages(), 0);
    VirtualPad second;  // another plugged in
    ASSERT_TRUE(second.ok());
    ProcessMessage();
    second.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(padAfterMessages(), 0x20);
}

TEST_F(SoundTest, UpToThreePlaysOfOneSoundAtOnce) {
    ASSERT_TRUE(fAudioOpen());
    const int se = LoadSoundMem(writeWav("long.wav", 2.0).c_str(), 3, -1);
    const int other = LoadSoundMem(writeWav("other.wav", 2.0).c_str(), 3, -1);
    ASSERT_GT(se, 0);
    ASSERT_GT(other, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), 0);
        EXPECT_EQ(fSoundPlayingCount(se), i);
    }
    // A fourth play takes over the oldest; other sounds keep their own channels.
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), 0);
    EXPECT_EQ(fSoundPlayingCount(se), 3);
    PlaySoundMem(other, kPlayTypeBack, 1);
    EXPECT_EQ(fSoundPlayingCount(se), 3);
    EXPECT_EQ(fSoundPlayingCount(other), 1);
    // Stopping a sound stops all its plays and nothing else.
    EXPECT_EQ(StopSoundMem(se), 0);
    EXPECT_EQ(fSoundPlayingCount(se), 0);
    EXPECT_EQ(fSoundPlayingCount(other), 1);
    StopSoundMem(other);  // the device is the suite's: nothing left sounding for the next
}

TEST_F(SoundTest, LoopedPlayKeepsGoingAndOnePlayEnds) {
    const int loop = LoadSoundMem(writeWav("siren.wav", 0.15).c_str(), 3, -1);
    const int once = LoadSoundMem(writeWav("chime.wav", 0.15).c_str(), 3, -1);
    PlaySoundMem(loop, kPlayTypeLoop, 1);
    PlaySoundMem(once, kPlayTypeBack, 1);
    runFor(std::chrono::milliseconds(600));
    EXPECT_EQ(fSoundPlayingCount(loop), 1);
    EXPECT_EQ(fSoundPlayingCount(once), 0);
    StopSoundMem(loop);
    EXPECT_EQ(fSoundPlayingCount(loop), 0);
}

// How many times the audio device's thread (SDL names it "SDLAudioP<device>") was given
// the processor so far; nullopt where the system does not tell.
std::optional<long long> audioThreadRuns() {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name.rfind("SDLAudioP", 0) != 0) continue;
        std::ifstream stat(task.path() / "schedstat");
        long long onCpu = 0;
        long long waiting = 0;
        long long runs = 0;
        if (stat >> onCpu >> waiting >> runs) return runs;
    }
    return std::nullopt;
}

// With nothing sounding the device rests; a play wakes it at once and is mixed as usual
// (a short sound ends), after which it rests again. A play while the sound is paused
// wakes it too, and the paused play holds it awake.
TEST_F(SoundTest, DeviceRestsWhileNothingSoundsAndWakesForAPlay) {
    ASSERT_TRUE(fAudioOpen());
    const int chime = LoadSoundMem(writeWav("chime.wav", 0.1).c_str(), 3, -1);
    ASSERT_GT(chime, 0);
    ProcessMessage();
    EXPECT_TRUE(fAudioResting());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(PlaySoundMem(chime, kPlayTypeBack, 1), 0);
        EXPECT_FALSE(fAudioResting());
        EXPECT_EQ(fSoundPlayingCount(chime), 1);
        ProcessMessage();
        EXPECT_FALSE(fAudioResting()) << "rested while the sound plays";
        runFor(std::chrono::milliseconds(500));
        EXPECT_EQ(fSoundPlayingCount(chime), 0) << "the play was never mixed";
        EXPECT_TRUE(fAudioResting());
        // At rest its thread sleeps: no wake-up a buffer (some 13 in this time) to write
        // silence. Once or twice it may still run on into the rest.
        if (const auto before = audioThreadRuns()) {
            runFor(std::chrono::milliseconds(300));
            EXPECT_LE(*audioThreadRuns() - *before, 2) << "the device's thread kept waking";
        }
    }
    PlatformPauseAllSound(true);
    EXPECT_EQ(PlaySoundMem(chime, kPlayTypeLoop, 1), 0);
    runFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(fAudioResting());
    EXPECT_TRUE(fSoundPaused(chime));
    PlatformPauseAllSound(false);
    StopSoundMem(chime);
    ProcessMessage();
    EXPECT_TRUE(fAudioResting());
}

TEST_F(SoundTest, VolumeDeleteAndFailures) {
    const int se = LoadSoundMem(writeWav("get.wav", 0.1).c_str(), 3, -1);
    struct Case {
        int volume;
        int mixer;
    };
    for (const Case& c : {Case{100, 50}, Case{255, 128}, Case{0, 0}, Case{300, 128}}) {
        EXPECT_EQ(ChangeVolumeSoundMem(c.volume, se), 0);
        EXPECT_EQ(fSoundMixerVolume(se), c.mixer) << c.volume;
    }
    EXPECT_EQ(DeleteSoundMem(se), 0);
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), -1);
    EXPECT_EQ(DeleteSoundMem(se), -1);

    const std::string junk = (scratch() / "junk.wav").string();
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("no sound here", f);
    std::fclose(f);
    EXPECT_EQ(LoadSoundMem(junk.c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundMem((scratch() / "missing.wav").string().c_str(), 3, -1), -1);
}

using NoAudioTest = WithoutDevice;
using NoVideoTest = WithoutDevice;

TEST_F(NoAudioTest, EverySoundCallIsHarmless) {
    withEnv("SDL_AUDIODRIVER", "nonexistent");
    ASSERT_EQ(PlatformInit(), 0);
    EXPECT_FALSE(fAudioOpen());
    const int se = LoadSoundMem(writeWav("bom.wav", 0.1).c_str(), 3, -1);
    EXPECT_GT(se, 0) << "an existing file still gets a handle";
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeLoop, 1), 0);
    EXPECT_EQ(PlaySoundMem(se, kPlayTypeBack, 1), 0);
    EXPECT_EQ(ChangeVolumeSoundMem(100, se), 0);
    EXPECT_EQ(StopSoundMem(se), 0);
    EXPECT_EQ(fSoundPlayingCount(se), 0);
    EXPECT_EQ(DeleteSoundMem(se), 0);
    EXPECT_EQ(LoadSoundMem((scratch() / "missing.wav").string().c_str(), 3, -1), -1);
    // A file that could not be played is refused as it is with a device.
    const std::string broken = (scratch() / "broken.wav").string();
    std::ofstream(broken) << "not a sound";
    EXPECT_EQ(LoadSoundMem(broken.c_str(), 3, -1), -1);
    // The rest of the platform works as usual.
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(DrawBox(0, 0, 10, 10, kWhite, 1), 0);
    EXPECT_EQ(shot().at(5, 5), kWhite);
}

TEST_F(NoVideoTest, InitialisationFailsAndNothingElseBreaks) {
    withEnv("SDL_VIDEODRIVER", "nonexistent");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformInit(), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("video"), std::string::npos) << said;
    // Nothing works and nothing crashes.
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(LoadGraph("dat/image/bg.png"), -1);
    EXPECT_EQ(MakeGraph(10, 10), -1);
    EXPECT_EQ(ScreenFlip(), -1);
    EXPECT_EQ(CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing), -1);
    EXPECT_EQ(LoadSoundMem("dat/sound/bom10.wav", 3, -1), -1);
    EXPECT_EQ(PlatformEnd(), -1);
    // With a device the next attempt succeeds.
    setEnv("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(PlatformInit(), 0);
}

}  // namespace
}  // namespace render
