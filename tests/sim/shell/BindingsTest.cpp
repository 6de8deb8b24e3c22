// Key bindings change which keyboard keys serve a game key, never what is recorded: a
// game played with other keys bound records the same key file, and the verifier (which
// knows nothing of bindings) gives the score that game showed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/PlayWorld.h"
#include "support/RunTool.h"

namespace {

using Bytes = std::vector<unsigned char>;
using K = ENUM_GAME_KEY;

// The player's keys: each default key the autopilot presses has another key bound.
constexpr int kScanQ = 0x10, kScanW = 0x11, kScanE = 0x12, kScanLeftShift = 0x2A;
const std::vector<std::pair<int, int>> kMoved = {
    {play::kScanZ, kScanQ},
    {play::kScanX, kScanW},
    {play::kScanUp, kScanE},
    {play::kScanDown, kScanLeftShift},
};

TKeyBindings fOtherBindings() {
    TKeyBindings b = fDefaultKeyBindings();
    b[static_cast<size_t>(K::KEY_Z)].scanCodes = {kScanQ};
    b[static_cast<size_t>(K::KEY_X)].scanCodes = {kScanW};
    b[static_cast<size_t>(K::UP)].scanCodes = {kScanE};
    b[static_cast<size_t>(K::ARROW_UP)].scanCodes = {kScanE};
    b[static_cast<size_t>(K::DOWN)].scanCodes = {kScanLeftShift};
    b[static_cast<size_t>(K::ARROW_DOWN)].scanCodes = {kScanLeftShift};
    return b;
}

struct SPlayed {
    Bytes keyFile;
    Bytes seedFile;
    int score = 0;
    int frames = 0;
};

// The autopilot's game. With moved keys, each key it presses is let go and its bound
// key pressed instead; the default keys then go down only as noise that must be ignored.
SPlayed fPlay(bool moved) {
    fResetGlobals();
    fake::reset();
    play::fBuildServices();
    auto stage = std::make_shared<CStage>(false);
    // Both games meet the same traffic: the stage draws nothing before its first update.
    gRandom = std::make_shared<CRandom>(20261224);
    gCurrentScene = stage;
    play::CAutoPilot pilot;
    SPlayed p;
    while (!stage->fIsGameOver()) {
        pilot.fPlan(*stage);
        if (moved) {
            for (const auto& [from, to] : kMoved) {
                const bool down = CheckHitKey(from) != 0;
                fake::setKey(from, !down && p.frames % 7 == 3);  // a stray press of a freed key
                fake::setKey(to, down);
            }
        }
        play::fRunFrame();
        if (++p.frames > 20000) throw std::runtime_error("the game does not end");
    }
    p.score = stage->fGetScore();
    fake::releaseAllKeys();
    gCurrentScene.reset();
    stage.reset();
    fResetGlobals();
    p.keyFile = play::fReadFile(CStage::kKeyFile);
    p.seedFile = play::fReadFile(CStage::kSeedFile);
    return p;
}

// The replay of dat/replay in this process, under whatever bindings are in force.
int fReplayScore(int frames) {
    fResetGlobals();
    fake::reset();
    play::fBuildServices();
    auto stage = std::make_shared<CStage>(true);
    gCurrentScene = stage;
    for (int i = 0; i < frames + 10 && !stage->fIsGameOver(); ++i) play::fRunFrame();
    const int score = stage->fIsGameOver() ? stage->fGetScore() : -1;
    gCurrentScene.reset();
    stage.reset();
    fResetGlobals();
    return score;
}

class SimBindings : public ::testing::Test {
protected:
    void TearDown() override {
        fSetKeyBindings(fDefaultKeyBindings());
        fResetGlobals();
        fake::reset();
    }
    play::CDatFolder dat;
};

TEST_F(SimBindings, OtherKeysRecordTheSameGameAndReplayIt) {
    const SPlayed usual = fPlay(false);
    fSetKeyBindings(fOtherBindings());
    const SPlayed other = fPlay(true);
    ASSERT_GT(usual.keyFile.size(), 112u * 6000u);
    EXPECT_GT(usual.score, 0);
    EXPECT_EQ(other.frames, usual.frames);
    EXPECT_EQ(other.score, usual.score);
    EXPECT_TRUE(other.keyFile == usual.keyFile) << "the key files differ";
    EXPECT_EQ(other.seedFile, usual.seedFile);

    // Replayed with the moved keys still bound, and with the game's own table.
    EXPECT_EQ(fReplayScore(other.frames), other.score);
    fSetKeyBindings(fDefaultKeyBindings());
    EXPECT_EQ(fReplayScore(other.frames), other.score);

#ifdef MORVANE_REPLAY_TOOL
    const SToolRun run =
        fRunTool(MORVANE_REPLAY_TOOL, "--dir " + fShellQuoted(dat.fRoot().string()));
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("final score: " + std::to_string(other.score) + "\n"), std::string::npos)
        << run.out;
#endif
}

}  // namespace
