// The replay files a normal game leaves: a finished game replaces both, each by a whole
// file; an unfinished one leaves the last finished game's files as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayWorld.h"
#include "StageProbe.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// 567 bytes, not a multiple of 112, so no recording made of whole frames can equal it: a key file
// that still matches was not rewritten.
const Bytes kOldKeys(5 * 112 + 7, 0x01);
// Ten bytes where a finished game writes four, so a new seed file cannot be mistaken for the old
// one.
const Bytes kOldSeed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

class PlayReplayFiles : public ::testing::Test {
protected:
    // Writing the old pair comes last, so each test starts with a finished game's files already in
    // the replay folder.
    void SetUp() override {
        fake::reset();
        fResetGlobals();
        dat = std::make_unique<play::CDatFolder>();
        play::fBuildServices();
        play::fWriteFile(CStage::kKeyFile, kOldKeys);
        play::fWriteFile(CStage::kSeedFile, kOldSeed);
    }
    // The globals are reset before the folder object goes, the reverse of the order in which SetUp
    // built them.
    void TearDown() override {
        fResetGlobals();
        dat.reset();
    }

    // Frames with the keys given per frame (scan codes), input and update as the loop runs them.
    static void play(CStage& stage, const std::vector<std::vector<int>>& frames) {
        for (const auto& keys : frames) {
            // Each list is the frame's whole key state, not a change to the last one. Without this
            // release, a key pressed in one frame would stay down through the empty lists after
            // it.
            fake::releaseAllKeys();
            for (int k : keys) fake::setKey(k, true);
            stage.fProcessInput();
            stage.fUpdate();
        }
    }

    // Steps through every stage without an fUpdate between, so finishing adds no frames: a game
    // played for 7 frames must leave exactly 7 in its file.
    static void finish(CStage& stage) {
        for (int i = 0; i < CStage::kStageCount; ++i) stage.fNextStage();
    }

    // The comparison is with the whole list, so a temporary file left behind fails it just as a
    // missing file does.
    std::vector<std::string> onlyFinishedFiles() const { return {"replay.dat", "replay_key.dat"}; }

    std::unique_ptr<play::CDatFolder> dat;
};

TEST_F(PlayReplayFiles, FinishedGameReplacesBothFilesWithWholeOnes) {
    auto stage = std::make_shared<CStage>(false);
    // Read once the stage exists and before a frame runs; the seed file must hold this value at
    // the end, whatever is drawn from gRandom in between.
    const int32_t seed = gRandom->fGetSeed();
    play(*stage, {{}, {}, {}, {play::kScanDown}, {}, {play::kScanX, play::kScanZ}, {}});
    // Nothing of the old game is touched while this one runs.
    EXPECT_EQ(play::fReadFile(CStage::kKeyFile), kOldKeys);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile), kOldSeed);

    finish(*stage);
    const Bytes keys = play::fReadFile(CStage::kKeyFile);
    ASSERT_EQ(keys.size(), 7u * 112u);
    auto key = [&](int frame, ENUM_GAME_KEY k) {
        // Frame 3 starts at byte 336 and key k takes the four bytes from 336 + 4k; 112 bytes make
        // 28 such slots.
        const size_t at = static_cast<size_t>(frame) * 112 + 4 * static_cast<size_t>(k);
        return Bytes(keys.begin() + static_cast<long>(at),
                     keys.begin() + static_cast<long>(at + 4));
    };
    EXPECT_EQ(key(3, ENUM_GAME_KEY::DOWN), (Bytes{1, 0, 0, 0}));
    // One scan code, kScanDown, must set both slots, DOWN and ARROW_DOWN.
    EXPECT_EQ(key(3, ENUM_GAME_KEY::ARROW_DOWN), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key(4, ENUM_GAME_KEY::DOWN), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(key(5, ENUM_GAME_KEY::KEY_X), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key(5, ENUM_GAME_KEY::KEY_Z), (Bytes{1, 0, 0, 0}));
    // Unsigned, so that the shifts below take a negative seed's bits as they are. The lowest byte
    // comes first: -2 is expected as FE FF FF FF.
    const auto u = static_cast<uint32_t>(seed);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile),
              (Bytes{static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                     static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)}));
    EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());

    // Game-over frames are not recorded.
    play(*stage, {{}, {}});
    EXPECT_EQ(fs::file_size(CStage::kKeyFile), 7u * 112u);
}

TEST_F(PlayReplayFiles, AbandonedGameLeavesTheFinishedGamesFiles) {
    struct Case {
        const char* name;
        bool replaceKeyManager;  // the key manager in service changed before the stage went
    };
    for (const Case c : {Case{"plain", false}, Case{"key manager replaced", true}}) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<CStage>(false);
        // 40 frames with a key held, so a recording with something in it is under way when the
        // stage goes.
        play(*stage, std::vector<std::vector<int>>(40, std::vector<int>{play::kScanZ}));
        // The stage was built while the former manager was in service, so it now ends with a
        // different one in the global than it started with.
        if (c.replaceKeyManager) gKeyManager = std::make_shared<CKeyManager>();
        stage.reset();
        EXPECT_EQ(play::fReadFile(CStage::kKeyFile), kOldKeys);
        EXPECT_EQ(play::fReadFile(CStage::kSeedFile), kOldSeed);
        EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());
    }
}

TEST_F(PlayReplayFiles, ALaterGameOnTheSameKeyManagerKeepsItsRecording) {
    auto first = std::make_shared<CStage>(false);
    play(*first, {{}, {}});
    auto second = std::make_shared<CStage>(false);
    first.reset();  // must not end the recording the second game now owns
    play(*second, {{}, {play::kScanDown}, {}});
    finish(*second);
    // Only the second game's three frames: had the first game's two been kept in the recording,
    // the size would be 5 * 112.
    EXPECT_EQ(fs::file_size(CStage::kKeyFile), 3u * 112u);
    EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());
}

TEST_F(PlayReplayFiles, AKeyFileThatCannotBeReplacedIsAnErrorNamingIt) {
    fs::remove(CStage::kKeyFile);
    // The key file's path becomes a folder with a file inside, and a finished recording cannot
    // take the place of such a folder.
    play::fWriteFile(std::string(CStage::kKeyFile) + "/blocker", {1});
    auto stage = std::make_shared<CStage>(false);
    play(*stage, {{}, {}});
    try {
        finish(*stage);
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Cannot replace file 'dat/replay/replay_key.dat'"), std::string::npos)
            << text;
    }
    // Dropped before the checks, so that they also cover what the stage does to the files as it
    // goes.
    stage.reset();
    // The seed still belongs to the last finished game, and nothing temporary is left.
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile), kOldSeed);
    // Here replay_key.dat is the blocking folder, and its name is still expected in the list.
    EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());
}

TEST_F(PlayReplayFiles, ANormalGameNeedsTheReplayFolder) {
    fs::remove_all("dat/replay");
    try {
        CStage stage(false);
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        // rfind from position 0 only matches a text that starts so. The prefix stops at the
        // folder, so either replay file may be the one named.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open or create file 'dat/replay/", 0), 0u)
            << e.what();
    }
}

}  // namespace
