// Whole games through the real main loop with the shell's play drivers, keys scripted
// frame by frame: pausing never changes the recording nor the verified score, the
// pause window's keys never reach the game, and a replay can be left or ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameMain.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/fake/FakePlatform.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "shell/PlayDrivers.h"
#include "shell/Session.h"
#include "support/RunTool.h"
#include "support/TempFolder.h"
#include "util/CKeyManager.h"

namespace {

constexpr int kEscape = 0x01;
constexpr int kP = 0x19;
constexpr int kPauseKey = 0xC5;
constexpr int kZ = 0x2C;
constexpr int kX = 0x2D;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;
constexpr int kPadStart = 0x800;
constexpr int kPadZ = 0x10;

// What the player does in one frame of the window's life.
struct SInput {
    std::vector<int> keys;
    int pad = 0;
    bool active = true;
};
using Script = std::vector<SInput>;

// Feeds one scripted input per frame, as the first driver the loop asks, and ends the
// loop when the script is over. Whatever it sees of each frame goes to inspect.
class CScriptDriver : public CSceneDriver {
public:
    explicit CScriptDriver(Script script) : script(std::move(script)) {}
    int fSteps() override {
        if (inspect) inspect(frame);
        if (frame >= script.size()) {
            fRequestQuit();
            return 1;
        }
        const SInput& in = script[frame++];
        fake::releaseAllKeys();
        for (const int code : in.keys) fake::setKey(code, true);
        fake::setPad(in.pad);
        fake::setWindowActive(in.active);
        return 1;
    }
    void fDrawOver() override {}

    std::function<void(size_t)> inspect;  // called with the index of the coming frame

private:
    Script script;
    size_t frame = 0;
};

// A game's keys in game frame f: lane changes, colour switches and siren pushes, often
// enough to clear cars, crash into others and confirm every stage-clear window.
std::vector<int> fGameKeys(int f) {
    std::vector<int> keys;
    if (f % 41 < 2) keys.push_back(kDown);
    if (f % 67 < 2) keys.push_back(kUp);
    if (f % 97 < 3) keys.push_back(kX);
    if (f % 53 < 2) keys.push_back(kZ);
    return keys;
}

// The first game frame from f whose keys hold none the pause window reads: the stage
// resumes in it, so it must not wait there for a key's release.
int fQuietFrameFrom(int f) {
    while (f % 41 < 2 || f % 67 < 2 || f % 53 < 2) ++f;
    return f;
}

// Title: one idle frame, then Z starts the game (its stage's first update runs in
// that frame); then the game frames, with the given inserts before game frames.
struct SInsert {
    int beforeGameFrame;
    Script frames;
};
constexpr int kGameFrames = 6400;  // four stages and their windows, and the way back

Script fGameScript(const std::vector<SInsert>& inserts) {
    Script script{{}, {{kZ}}};
    for (int f = 0; f < kGameFrames; ++f) {
        for (const SInsert& insert : inserts)
            if (insert.beforeGameFrame == f)
                script.insert(script.end(), insert.frames.begin(), insert.frames.end());
        script.push_back({fGameKeys(f)});
    }
    return script;
}

// A replay of the given number of key frames, none of them pressing anything.
void fWriteReplay(int32_t seed, int frames) {
    std::vector<unsigned char> seedBytes;
    for (int shift = 0; shift < 32; shift += 8)
        seedBytes.push_back(
            static_cast<unsigned char>((static_cast<uint32_t>(seed) >> shift) & 0xFF));
    CTempFolder::fWrite(CStage::kSeedFile, seedBytes);
    CTempFolder::fWrite(CStage::kKeyFile, std::vector<unsigned char>(size_t{112} * frames, 0));
}

class PauseAndLeaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<CGameFolder>(MORVANE_TEST_DAT_DIR);
        fake::reset();
        fake::setRecording(false);  // thousands of frames: only state is checked
        fSession().settings = SSettings{};
        observer = CStage::fAddObserver({nullptr, [this](const CStage& stage, const SGameOver&) {
                                             scores.push_back(stage.fGetScore());
                                         }});
    }
    void TearDown() override {
        CStage::fRemoveObserver(observer);
        fSetSceneDrivers({});
        fResetGlobals();
        fake::reset();
        folder.reset();
    }

    // Runs the script through fMainLoop with the play drivers after the script's.
    void fRun(Script script, std::function<void(size_t)> inspect = nullptr) {
        auto driver = std::make_shared<CScriptDriver>(std::move(script));
        driver->inspect = std::move(inspect);
        std::vector<std::shared_ptr<CSceneDriver>> drivers{driver};
        for (auto& d : fMakePlayDrivers()) drivers.push_back(d);
        fSetSceneDrivers(drivers);
        fResetGlobals();
        fInitGlobals();
        fMainLoop();
        fSetSceneDrivers({});
    }

    static std::shared_ptr<CStage> fStage() {
        return std::dynamic_pointer_cast<CStage>(gCurrentScene);
    }

    // The score the headless verifier finds in the folder's replay files.
    static int fVerifiedScore() {
        const SToolRun run = fRunTool(MORVANE_REPLAY_TOOL, "--dir .");
        std::istringstream lines(run.out);
        int score = -1;
        for (std::string line; std::getline(lines, line);)
            std::sscanf(line.c_str(), "final score: %d", &score);
        return run.code == 0 ? score : -2;
    }

    std::unique_ptr<CGameFolder> folder;
    std::vector<int32_t> scores;
    int observer = 0;
};

// The recording and the score of an unpaused game, for each pausing variant to match.
// (Each game draws its own seed, so the scores differ; the verifier's must match.)
struct SGameResult {
    std::vector<unsigned char> keyFile;
    int32_t score = 0;
};

TEST_F(PauseAndLeaveTest, PausedGamesRecordTheUnpausedKeyStreamAndVerifyToTheirScore) {
    fRun(fGameScript({}));
    ASSERT_EQ(scores.size(), 1u) << "the unpaused game did not reach game over";
    const SGameResult unpaused{CTempFolder::fRead(CStage::kKeyFile), scores[0]};
    ASSERT_GT(unpaused.keyFile.size(), size_t{112 * 4 * CStage::kStageFrames});
    EXPECT_EQ(fVerifiedScore(), unpaused.score);

    const int mid = fQuietFrameFrom(700);
    const int atWindow = fQuietFrameFrom(CStage::kStageFrames + 5);  // stage 1's window
    const int late = fQuietFrameFrom(3300);
    struct SCase {
        const char* name;
        bool pausesAtWindow;
        std::vector<SInsert> inserts;
    };
    const std::vector<SCase> cases = {
        {"Escape mid-stage, focus moved, Z chooses つづける while held",
         false,
         {{mid,
           {{{kEscape}}, {{kEscape}}, {}, {{kDown}}, {}, {{kUp}}, {}, {{kZ}}, {{kZ}}, {{kZ}}}}}},
        {"P at the stage-clear window, the Pause key continues; pad Start later, pad Z",
         true,
         {{atWindow, {{{kP}}, {}, {}, {{kPauseKey}}}},
          {late, {{{}, kPadStart}, {{}, kPadStart}, {}, {{}, kPadZ}, {{}, kPadZ}}}}},
        {"focus lost three times, Escape continues after each",
         true,
         {{mid, {{{}, 0, false}, {{}, 0, false}, {}, {{kEscape}}}},
          {atWindow, {{{}, 0, false}, {{kEscape}}}},
          {late, {{{}, 0, false}, {{}, 0, false}, {}, {{kEscape}}, {{kEscape}}}}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        scores.clear();
        std::vector<size_t> insertStarts;  // the script's frame of each insert's first input
        Script script = fGameScript(c.inserts);
        {
            size_t at = 2;
            for (int f = 0; f < kGameFrames; ++f) {
                for (const SInsert& insert : c.inserts) {
                    if (insert.beforeGameFrame != f) continue;
                    insertStarts.push_back(at);
                    at += insert.frames.size();
                }
                ++at;
            }
        }
        // Each pause holds the stage where it was, sound paused; after it, sound resumes.
        int heldTime = -1;
        size_t heldFrames = 0;
        bool windowSeen = false;
        bool soundWasPaused = false;
        fRun(script, [&](size_t frame) {
            const auto stage = fStage();
            if (stage == nullptr) return;
            for (size_t i = 0; i < insertStarts.size(); ++i) {
                const size_t end = insertStarts[i] + c.inserts[i].frames.size();
                if (frame == insertStarts[i] + 1) heldTime = stage->fGetRemainingTime();
                if (frame > insertStarts[i] + 1 && frame <= end) {
                    EXPECT_EQ(stage->fGetRemainingTime(), heldTime) << "frame " << frame;
                    soundWasPaused = soundWasPaused || fake::soundPaused();
                    ++heldFrames;
                }
                if (frame == end + 1) {
                    EXPECT_FALSE(fake::soundPaused()) << "frame " << frame;
                }
                if (insertStarts[i] + 1 == frame && stage->fGetSubScene() != nullptr)
                    windowSeen = true;
            }
        });
        ASSERT_EQ(scores.size(), 1u) << "the paused game did not reach game over";
        EXPECT_TRUE(CTempFolder::fRead(CStage::kKeyFile) == unpaused.keyFile)
            << "the recording differs from the unpaused game's";
        EXPECT_EQ(fVerifiedScore(), scores[0]);
        EXPECT_GT(heldFrames, 0u);
        EXPECT_TRUE(soundWasPaused);
        if (c.pausesAtWindow) {
            EXPECT_TRUE(windowSeen) << "no pause at a stage-clear window";
        }
    }
}

TEST_F(PauseAndLeaveTest, TitleAndReplayAreNeverPausedAndEscapeLeavesAReplay) {
    fWriteReplay(7, 900);
    const auto lastKeys = CTempFolder::fRead(CStage::kKeyFile);
    // Title: Escape and a lost focus do nothing; Down, Z chooses the replay; 200 frames
    // in (focus lost, P pressed: no pause in a replay), Escape leaves it.
    Script script{{{kEscape}}, {{}, 0, false}, {}, {{kDown}}, {}, {{kZ}}};
    for (int f = 0; f < 200; ++f)
        script.push_back({f == 50 ? std::vector<int>{kP} : std::vector<int>{}, 0, f < 100});
    script.push_back({{kEscape}});
    for (int f = 0; f < 5; ++f) script.push_back({});
    int replayTimeAtLeave = -1;
    bool replayRan = false;
    fRun(script, [&](size_t frame) {
        if (frame < 6) {
            EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
        }
        const auto stage = fStage();
        if (frame == 6 + 200) {
            ASSERT_NE(stage, nullptr);
            EXPECT_TRUE(stage->fIsReplay());
            replayTimeAtLeave = stage->fGetRemainingTime();
        }
        if (frame == 6 + 200 + 1) {
            EXPECT_EQ(stage, nullptr) << "Escape did not leave the replay";
            EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
            EXPECT_NE(std::dynamic_pointer_cast<CKeyManager>(gKeyManager), nullptr)
                << "the title needs a live key manager back";
        }
        if (stage != nullptr) replayRan = true;
    });
    EXPECT_TRUE(replayRan);
    // 200 replay frames ran, none was held by a pause.
    EXPECT_EQ(replayTimeAtLeave, CStage::kStageFrames - 201);
    EXPECT_TRUE(CTempFolder::fRead(CStage::kKeyFile) == lastKeys);
}

TEST_F(PauseAndLeaveTest, AReplayWhoseDataRunOutEndsAfterANoticeAtTheTitle) {
    // 300 frames of no key: the stage waits at no window yet, but nothing will come.
    fWriteReplay(11, 300);
    Script script{{}, {{kDown}}, {}, {{kZ}}};
    for (int f = 0; f < 600; ++f) script.push_back({});
    int frozenTime = -1;
    int lastStageFrame = -1;
    fRun(script, [&](size_t frame) {
        const auto stage = fStage();
        if (stage == nullptr) return;
        lastStageFrame = static_cast<int>(frame);
        // Held still while the notice shows.
        if (frame == 4 + 305) frozenTime = stage->fGetRemainingTime();
        if (frame > 4 + 305) {
            EXPECT_EQ(stage->fGetRemainingTime(), frozenTime);
        }
    });
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
    // The data last 300 frames, the notice about two seconds more.
    EXPECT_GE(lastStageFrame, 4 + 300 + 100);
    EXPECT_LE(lastStageFrame, 4 + 300 + 130);
}

TEST_F(PauseAndLeaveTest, ToTheTitleEndsTheGameUnfinishedAndKeepsTheLastFinishedFiles) {
    fWriteReplay(5, 40);
    const auto lastKeys = CTempFolder::fRead(CStage::kKeyFile);
    const auto lastSeed = CTempFolder::fRead(CStage::kSeedFile);
    // Start, play 100 frames, Escape, Up to タイトルへ (the last entry), Z held over
    // several frames.
    Script script{{}, {{kZ}}};
    for (int f = 0; f < 100; ++f) script.push_back({fGameKeys(f)});
    for (const SInput& in : Script{{{kEscape}}, {}, {{kUp}}, {}, {{kZ}}, {{kZ}}, {{kZ}}, {}, {}})
        script.push_back(in);
    bool tempFileSeen = false;
    fRun(script, [&](size_t frame) {
        for (const auto& e : std::filesystem::directory_iterator("dat/replay"))
            if (e.path().extension() == ".tmp") tempFileSeen = true;
        if (frame == script.size()) {
            EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr)
                << "not back at the title (or the held Z started a new game)";
            EXPECT_FALSE(fake::soundPaused());
        }
    });
    EXPECT_TRUE(tempFileSeen);
    for (const auto& e : std::filesystem::directory_iterator("dat/replay"))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    EXPECT_TRUE(CTempFolder::fRead(CStage::kKeyFile) == lastKeys);
    EXPECT_TRUE(CTempFolder::fRead(CStage::kSeedFile) == lastSeed);
    EXPECT_TRUE(scores.empty());
}

TEST_F(PauseAndLeaveTest, VolumeAndMuteKeysWorkInEveryScene) {
    // "=" at 100 stays 100; three "-" (one held over two frames) and "M" in play, while
    // paused and at the title; each change is in the settings at once.
    const int kMinus = 0x0C;
    const int kEquals = 0x0D;
    const int kM = 0x32;
    Script script{{{kEquals}}, {}, {{kMinus}},  {{kMinus}}, {},         {{kZ}}, {{kMinus}}, {},
                  {{kM}},      {}, {{kEscape}}, {},         {{kMinus}}, {},     {{kM}},     {}};
    std::vector<std::pair<int, bool>> seen;
    fRun(script, [&](size_t) {
        seen.emplace_back(fake::masterVolume(), fake::masterMute());
        EXPECT_EQ(fSession().settings.volume, fake::masterVolume());
        EXPECT_EQ(fSession().saved.volume, fake::masterVolume());
        EXPECT_EQ(fSession().saved.mute, fake::masterMute());
    });
    ASSERT_EQ(seen.size(), script.size() + 1);
    const std::vector<std::pair<int, bool>> expected = {
        {100, false}, {100, false}, {100, false}, {90, false}, {90, false}, {90, false},
        {90, false},  {80, false},  {80, false},  {80, true},  {80, true},  {80, true},
        {80, true},   {70, true},   {70, true},   {70, false}, {70, false}};
    EXPECT_EQ(seen, expected);
}

// The texts drawn while the platform log is on, in the order drawn.
std::vector<std::string> fDrawnTexts() {
    std::vector<std::string> texts;
    for (const std::string& call : fake::callsNamed({"DrawStringToHandle"})) {
        const size_t open = call.find('"');
        const size_t close = call.rfind('"');
        if (open != std::string::npos && close > open)
            texts.push_back(call.substr(open + 1, close - open - 1));
    }
    return texts;
}

TEST_F(PauseAndLeaveTest, EnglishShowsNoJapaneseTextAnywhere) {
    fSetLanguage(ELanguage::EN);
    // A whole game with a pause, the volume note and every stage-clear window, the log
    // on in the frames that show each text; then a replay whose data run out.
    const int kMinus = 0x0C;
    const int mid = fQuietFrameFrom(300);
    Script game = fGameScript({{mid, {{{kEscape}}, {}, {{0x0C}}, {}, {{kEscape}}}}});
    std::vector<std::string> texts;
    auto logSome = [&](size_t frame) {
        const auto stage = fStage();
        const bool window = stage != nullptr && stage->fGetSubScene() != nullptr;
        const bool over = stage != nullptr && stage->fIsGameOver();
        const bool show = frame < 3 || (frame >= size_t(mid) && frame < size_t(mid) + 8) ||
                          (window && frame % 50 == 0) || over;
        for (const std::string& t : fDrawnTexts()) texts.push_back(t);
        fake::clearCalls();
        fake::setRecording(show);
    };
    fRun(game, logSome);
    ASSERT_EQ(scores.size(), 1u);
    fWriteReplay(3, 30);
    fRun({{}, {{kDown}}, {}, {{kZ}}, {{kMinus}}, {}, {}, {}, {}, {}, {}, {}, {}, {},
          {}, {},        {}, {},     {},         {}, {}, {}, {}, {}, {}, {}, {}, {},
          {}, {},        {}, {},     {},         {}, {}, {}, {}, {}, {}, {}, {}},
         [&](size_t frame) {
             for (const std::string& t : fDrawnTexts()) texts.push_back(t);
             fake::clearCalls();
             fake::setRecording(frame > 30);
         });
    fSetLanguage(ELanguage::JA);

    for (const std::string& t : texts) {
        const bool ascii = std::all_of(t.begin(), t.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        EXPECT_TRUE(ascii) << "untranslated: " << t;
    }
    auto shown = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const char* expected : {"Start", "Quit", "Continue", "To the title", "[ Stage Clear ]",
                                 "GAME OVER", "Z:Siren X:Turn yellow Up/Down:Change lane",
                                 "Volume 90", "Volume 80", "End of the replay data"})
        EXPECT_TRUE(shown(expected)) << expected;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("Score:", 0) == 0 && t.find(" Time:") != std::string::npos &&
               t.find(" Speed 4") != std::string::npos;
    }));
    for (const char* prefix : {"Cleared:", "Missed:", "Best combo:"}) {
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.rfind(prefix, 0) == 0;
        })) << prefix;
    }
}

}  // namespace
