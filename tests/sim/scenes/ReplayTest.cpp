// Whole games under the fake: a recorded game and its replay agree frame for frame, in
// state and in every platform call; bad or cut replay files; a game given up midway.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayWorld.h"
#include "scenes/CStartMenu.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Everything a frame decides, doubles in exact hexadecimal.
std::string fDescribe(const CStage& s) {
    std::ostringstream o;
    auto num = [&](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%a", v);
        o << buf << ' ';
    };
    o << "score " << s.fGetScore() << " combo " << s.fGetCombo() << " kill " << s.fGetKillCount()
      << " miss " << s.fGetMissCount() << " max " << s.fGetMaxCombo() << " time "
      << s.fGetRemainingTime() << " stage " << s.fGetStageIndex() << " over " << s.fIsGameOver()
      << " window " << (s.fGetSubScene() != nullptr) << " | player "
      << static_cast<int>(s.fGetPlayer().lane) << static_cast<int>(s.fGetPlayer().color)
      << s.fGetPlayer().fIsSirenOn() << " " << s.fGetPlayer().fGetDrawData()->fGetFrameIndex()
      << " | cars";
    for (const auto& c : s.fGetOtherCars()) {
        o << " [";
        num(c->position->fGetX());
        num(c->position->fGetY());
        o << static_cast<int>(c->lane) << static_cast<int>(c->color) << c->alive << c->escaped
          << "]";
    }
    o << " | effects";
    for (const auto& e : s.fGetEffects()) {
        o << " [";
        num(e->fGetPosition()->fGetX());
        num(e->fGetPosition()->fGetY());
        num(e->fGetDrawData()->fGetAngle());
        o << e->fGetDrawData()->fGetAlpha() << ' ' << e->fGetLife() << ' ' << e->fIsAlive() << "]";
    }
    o << " | tiles " << s.fGetBackgrounds().size() << ' ';
    num(s.fGetBackgrounds().front()->position->fGetX());
    return o.str();
}

// The vehicle's lane in a described frame.
std::string fPlayerPart(const std::string& state) {
    return state.substr(state.find("| player ") + 9, 1);
}

struct SFrame {
    std::string state;
    std::vector<std::string> calls;
};

struct SGame {
    std::vector<SFrame> frames;
    int recordedFrames = 0;  // frames up to and including the one that ended the game
    int32_t seed = 0;
    Bytes keyFile;
    Bytes seedFile;
    // What the game went through, so that a comparison is known to cover it.
    int windows = 0;
    int bestCombo = 0;
    bool sawDefeat = false;
    bool sawCrash = false;
    int misses = 0;
};

void fNote(SGame& g, const CStage& s, bool windowBefore) {
    if (!windowBefore && s.fGetSubScene() != nullptr) {
        ++g.windows;
        g.misses += s.fGetMissCount();
    }
    g.bestCombo = std::max(g.bestCombo, s.fGetCombo());
    for (const auto& e : s.fGetEffects()) {
        if (e->fGetAlphaStep() < 0) g.sawCrash = true;
        if (e->fGetAlphaStep() == 0) g.sawDefeat = true;
    }
}

SFrame fFrame(const std::shared_ptr<CStage>& stage) {
    fake::clearCalls();
    play::fRunFrame();
    return {fDescribe(*stage), fake::calls()};
}

// A fresh platform and services, so that handles come out the same in every run.
void fFreshServices() {
    fResetGlobals();
    fake::reset();
    play::fBuildServices();
}

// A normal game played by the autopilot to its end, plus one game-over frame with Z
// still held from the last confirmation.
SGame fPlayNormalGame() {
    fFreshServices();
    SGame g;
    auto stage = std::make_shared<CStage>(false);
    gCurrentScene = stage;
    g.seed = gRandom->fGetSeed();
    play::CAutoPilot pilot;
    while (!stage->fIsGameOver()) {
        pilot.fPlan(*stage);
        const bool windowBefore = stage->fGetSubScene() != nullptr;
        g.frames.push_back(fFrame(stage));
        fNote(g, *stage, windowBefore);
        if (g.frames.size() > 20000) throw std::runtime_error("the game does not end");
    }
    g.recordedFrames = static_cast<int>(g.frames.size());
    fake::setKey(play::kScanZ, true);
    g.frames.push_back(fFrame(stage));
    fake::releaseAllKeys();
    g.keyFile = play::fReadFile(CStage::kKeyFile);
    g.seedFile = play::fReadFile(CStage::kSeedFile);
    return g;
}

// A replay of the files in dat/replay for that many frames, no key held.
SGame fReplay(int frames, const std::function<void(CStage&, int)>& eachFrame = nullptr) {
    fFreshServices();
    SGame g;
    auto stage = std::make_shared<CStage>(true);
    gCurrentScene = stage;
    g.seed = gRandom->fGetSeed();
    fake::releaseAllKeys();
    for (int i = 0; i < frames; ++i) {
        g.frames.push_back(fFrame(stage));
        if (eachFrame) eachFrame(*stage, i);
    }
    return g;
}

class SimPlay : public ::testing::Test {
protected:
    // One recorded game serves every test; each test gets its files in a new folder.
    static void SetUpTestSuite() {
        play::CDatFolder folder;
        try {
            recorded = new SGame(fPlayNormalGame());
        } catch (...) {
            fResetGlobals();
            throw;
        }
        fResetGlobals();
    }
    static void TearDownTestSuite() {
        delete recorded;
        recorded = nullptr;
    }
    void SetUp() override {
        dat.reset();
        dat = std::make_unique<play::CDatFolder>();
        play::fWriteFile(CStage::kKeyFile, recorded->keyFile);
        play::fWriteFile(CStage::kSeedFile, recorded->seedFile);
    }
    void TearDown() override {
        fResetGlobals();
        fake::reset();
        dat.reset();
    }

    static void expectSameFrames(const SGame& a, const SGame& b, size_t count) {
        ASSERT_GE(a.frames.size(), count);
        ASSERT_GE(b.frames.size(), count);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(a.frames[i].state, b.frames[i].state) << "frame " << i;
            ASSERT_EQ(a.frames[i].calls, b.frames[i].calls) << "frame " << i;
        }
    }

    static SGame* recorded;
    std::unique_ptr<play::CDatFolder> dat;
};

SGame* SimPlay::recorded = nullptr;

TEST_F(SimPlay, RecordedGameCoversTheRulesAndItsFilesAreWhole) {
    const SGame& g = *recorded;
    EXPECT_EQ(g.windows, 4);
    EXPECT_TRUE(g.sawDefeat);
    EXPECT_TRUE(g.sawCrash);
    EXPECT_GT(g.misses, 0);
    EXPECT_GE(g.bestCombo, 10);
    // Four stages of 1500 updates, each window standing 30 frames; the confirming frame's
    // update already plays the next stage (the last one's ends the game).
    EXPECT_EQ(g.recordedFrames, 4 * (1500 + 30) + 1);
    EXPECT_EQ(g.keyFile.size(), 112u * static_cast<size_t>(g.recordedFrames));
    const auto u = static_cast<uint32_t>(g.seed);
    EXPECT_EQ(g.seedFile,
              (Bytes{static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                     static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)}));
    // The game-over frame with Z held since the confirmation did not leave the stage.
    EXPECT_NE(g.frames.back().state.find("over 1"), std::string::npos);
    bool gameOverText = false;
    for (const std::string& c : g.frames.back().calls)
        gameOverText = gameOverText || c.find("\"げーむおーばー\"") != std::string::npos;
    EXPECT_TRUE(gameOverText);
}

TEST_F(SimPlay, ReplayMatchesTheGameFrameForFrameAndLeavesOnTheRealZ) {
    const size_t frames = recorded->frames.size();
    SGame r = fReplay(static_cast<int>(frames));
    EXPECT_EQ(r.seed, recorded->seed);
    expectSameFrames(*recorded, r, frames);
    // A replay writes nothing.
    EXPECT_EQ(play::fReadFile(CStage::kKeyFile), recorded->keyFile);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile), recorded->seedFile);

    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    ASSERT_NE(stage, nullptr);
    play::fRunFrame();
    EXPECT_EQ(gCurrentScene, stage);
    fake::setKey(play::kScanZ, true);
    fake::clearCalls();
    play::fRunFrame();
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
    const auto live = std::dynamic_pointer_cast<CKeyManager>(gKeyManager);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->pushLatch[static_cast<size_t>(ENUM_GAME_KEY::KEY_Z)]);
    EXPECT_EQ(fake::callsNamed({"StopSoundMem"}).size(), 3u);
}

TEST_F(SimPlay, NormalGameReturnsToTheTitleOnANewZPush) {
    SGame g = fPlayNormalGame();
    auto stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->fIsGameOver());
    play::fRunFrame();  // Z up
    EXPECT_EQ(gCurrentScene, stage);
    fake::setKey(play::kScanZ, true);
    play::fRunFrame();
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
    EXPECT_EQ(play::fReadFile(CStage::kKeyFile).size(),
              112u * static_cast<size_t>(g.recordedFrames));
}

TEST_F(SimPlay, MissingReplayFileFailsWhileTheStageIsBuilt) {
    for (const char* missing : {CStage::kKeyFile, CStage::kSeedFile}) {
        SetUp();
        fs::remove(missing);
        fFreshServices();
        try {
            CStage stage(true);
            ADD_FAILURE() << "no error for " << missing;
        } catch (const CError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Cannot open or create file '") + missing + "'");
        }
    }
}

TEST_F(SimPlay, CutKeyFilePlaysAllKeysUpAfterItsLastWholeFrame) {
    // A frame, well into the game, in which the vehicle moved down.
    const Bytes& keys = recorded->keyFile;
    auto isDown = [&](size_t frame) { return keys[frame * 112 + 12] != 0; };
    size_t moved = 0;
    for (size_t f = 200; f < static_cast<size_t>(recorded->recordedFrames) && moved == 0; ++f) {
        const auto& frames = recorded->frames;
        if (isDown(f) && !isDown(f - 1) &&
            fPlayerPart(frames[f].state) != fPlayerPart(frames[f - 1].state)) {
            moved = f;
        }
    }
    ASSERT_NE(moved, 0u);

    struct Case {
        size_t wholeFrames;
        size_t partBytes;  // of the frame in which DOWN was pushed
    };
    const Case cases[] = {{moved, 0}, {moved, 50}, {moved, 111}, {0, 0}, {0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wholeFrames) + "+" + std::to_string(c.partBytes));
        SetUp();
        Bytes cut(keys.begin(), keys.begin() + static_cast<long>(c.wholeFrames * 112));
        const auto part = keys.begin() + static_cast<long>(moved * 112);
        cut.insert(cut.end(), part, part + static_cast<long>(c.partBytes));
        play::fWriteFile(CStage::kKeyFile, cut);

        bool anyKeyAfterwards = false;
        int laneChanges = 0;
        ELane lane = ELane::TOP;
        const int frames = static_cast<int>(c.wholeFrames) + 200;
        SGame r = fReplay(frames, [&](CStage& s, int i) {
            if (static_cast<size_t>(i) < c.wholeFrames) return;
            for (int k = 0; k < KEY_COUNT; ++k)
                anyKeyAfterwards =
                    anyKeyAfterwards || gKeyManager->fIsPressed(static_cast<ENUM_GAME_KEY>(k));
            if (static_cast<size_t>(i) > c.wholeFrames && s.fGetPlayer().lane != lane)
                ++laneChanges;
            lane = s.fGetPlayer().lane;
        });
        expectSameFrames(*recorded, r, c.wholeFrames);
        EXPECT_FALSE(anyKeyAfterwards);
        EXPECT_EQ(laneChanges, 0);
        if (c.wholeFrames > 0) {
            // The cut frame is all keys up: the vehicle stays where it was.
            const std::string& before = r.frames[c.wholeFrames - 1].state;
            const std::string& at = r.frames[c.wholeFrames].state;
            EXPECT_EQ(fPlayerPart(at), fPlayerPart(before));
        }
    }
}

TEST_F(SimPlay, GivingUpMidwayKeepsTheFinishedGamesFiles) {
    fFreshServices();
    gCurrentScene = std::make_shared<CStage>(false);
    std::weak_ptr<CStage> stage = std::dynamic_pointer_cast<CStage>(gCurrentScene);
    fake::setKey(play::kScanDown, true);
    // Z is held while the first stage's window shows, which confirms it after its pause;
    // the window is closed in the middle of the second stage.
    fake::setProcessMessageHook([stage] {
        const auto s = stage.lock();
        fake::setKey(play::kScanZ, s && s->fGetSubScene() != nullptr);
        return s && s->fGetStageIndex() == 1 && s->fGetRemainingTime() < 700 ? 1 : 0;
    });
    fMainLoop();
    ASSERT_FALSE(stage.expired());
    EXPECT_EQ(stage.lock()->fGetStageIndex(), 1);
    fResetGlobals();  // as the program's end does
    EXPECT_TRUE(stage.expired());
    EXPECT_EQ(play::fReadFile(CStage::kKeyFile), recorded->keyFile);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile), recorded->seedFile);
    EXPECT_EQ(dat->fReplayFiles(), (std::vector<std::string>{"replay.dat", "replay_key.dat"}));

    // The two kept files still belong together: they replay the finished game.
    SGame r = fReplay(recorded->recordedFrames);
    expectSameFrames(*recorded, r, static_cast<size_t>(recorded->recordedFrames));
}

}  // namespace
