// The replay files a normal game leaves: a finished game replaces both, each by a whole
// file; an unfinished one leaves the last finished game's files as they were.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/PlayWorld.h"
#include "StageProbe.h"
#include "integrity/Notice.h"
#include "integrity/Recording.h"
#include "scenes/CStartMenu.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const Bytes kOldKeys(5 * 112 + 7, 0x01);
const Bytes kOldSeed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

class PlayReplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fResetGlobals();
        dat = std::make_unique<play::CDatFolder>();
        play::fBuildServices();
        play::fWriteFile(CStage::kKeyFile, kOldKeys);
        play::fWriteFile(CStage::kSeedFile, kOldSeed);
        // What each game over hands on.
        observer = CStage::fAddObserver(
            {nullptr, [this](const CStage&, const SGameOver& game) { handed.push_back(game); }});
    }
    void TearDown() override {
        CStage::fRemoveObserver(observer);
        fResetGlobals();
        dat.reset();
    }

    // Frames with the keys given per frame (scan codes), input and update as the loop runs them.
    static void play(CStage& stage, const std::vector<std::vector<int>>& frames) {
        for (const auto& keys : frames) {
            fake::releaseAllKeys();
            for (int k : keys) fake::setKey(k, true);
            stage.fProcessInput();
            stage.fUpdate();
        }
    }

    static void finish(CStage& stage) {
        for (int i = 0; i < CStage::kStageCount; ++i) stage.fNextStage();
    }

    std::vector<std::string> onlyFinishedFiles() const { return {"replay.dat", "replay_key.dat"}; }

    std::unique_ptr<play::CDatFolder> dat;
    std::vector<SGameOver> handed;
    int observer = 0;
};

TEST_F(PlayReplayFiles, FinishedGameReplacesBothFilesWithWholeOnes) {
    auto stage = std::make_shared<CStage>(false);
    const int32_t seed = gRandom->fGetSeed();
    play(*stage, {{}, {}, {}, {play::kScanDown}, {}, {play::kScanX, play::kScanZ}, {}});
    // Nothing of the old game is touched while this one runs.
    EXPECT_EQ(play::fReadFile(CStage::kKeyFile), kOldKeys);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile), kOldSeed);

    finish(*stage);
    const Bytes keys = play::fReadFile(CStage::kKeyFile);
    ASSERT_EQ(keys.size(), 7u * 112u);
    auto key = [&](int frame, ENUM_GAME_KEY k) {
        const size_t at = static_cast<size_t>(frame) * 112 + 4 * static_cast<size_t>(k);
        return Bytes(keys.begin() + static_cast<long>(at),
                     keys.begin() + static_cast<long>(at + 4));
    };
    EXPECT_EQ(key(3, ENUM_GAME_KEY::DOWN), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key(3, ENUM_GAME_KEY::ARROW_DOWN), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key(4, ENUM_GAME_KEY::DOWN), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(key(5, ENUM_GAME_KEY::KEY_X), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key(5, ENUM_GAME_KEY::KEY_Z), (Bytes{1, 0, 0, 0}));
    const auto u = static_cast<uint32_t>(seed);
    EXPECT_EQ(play::fReadFile(CStage::kSeedFile),
              (Bytes{static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                     static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)}));
    EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());
    // The game over hands on the same stream and seed, from memory.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].seed, seed);
    ASSERT_NE(handed[0].keys, nullptr);
    EXPECT_EQ(*handed[0].keys, keys);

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
        play(*stage, std::vector<std::vector<int>>(40, std::vector<int>{play::kScanZ}));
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
    EXPECT_EQ(fs::file_size(CStage::kKeyFile), 3u * 112u);
    EXPECT_EQ(dat->fReplayFiles(), onlyFinishedFiles());
}

#if !defined(_WIN32)
// Faults of the disk never end the game: each case plays a whole game to game over with
// one notice naming the file and the reason; the last finished game's files stay whole.
// The faults are made with the process's resource limits (POSIX).
TEST_F(PlayReplayFiles, FaultsOfTheDiskLeaveTheGameUnrecordedNotEnded) {
    struct SFsizeLimit {  // a write past 20,000 bytes fails (as on a full disk)
        rlimit before{};
        SFsizeLimit() {
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &before);
            rlimit small = before;
            small.rlim_cur = 20000;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~SFsizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before); }
    };
    struct SNoNewFiles {  // every open fails (as when a disk is out of inodes)
        rlimit before{};
        SNoNewFiles() {
            ::getrlimit(RLIMIT_NOFILE, &before);
            rlimit none = before;
            none.rlim_cur = 3;
            ::setrlimit(RLIMIT_NOFILE, &none);
        }
        ~SNoNewFiles() { ::setrlimit(RLIMIT_NOFILE, &before); }
    };
    const struct {
        const char* name;
        std::function<void()> breakIt;
        bool limitFileSize;
        bool noNewFilesAtGameOver;
        const char* headline;  // of the one notice; nullptr: none
        const char* detail;    // how its detail begins
        bool oldFilesKept;
    } cases[] = {
        {"replay folder missing", [] { fs::remove_all("dat/replay"); }, false, false, nullptr, "",
         false},
        {"replay folder is a file",
         [] {
             fs::remove_all("dat/replay");
             play::fWriteFile("dat/replay", {1});
         },
         false, false, kNotRecorded, "cannot make the folder 'dat/replay': Not a directory", false},
        {"write fails mid-game", [] {}, true, false, kNotRecorded,
         "cannot write 'dat/replay/replay_key.dat.", true},
        {"key file cannot be replaced",
         [] {
             fs::remove(CStage::kKeyFile);
             play::fWriteFile(std::string(CStage::kKeyFile) + "/blocker", {1});
         },
         false, false, kReplayNotSaved, "Cannot replace file 'dat/replay/replay_key.dat'", true},
        {"seed file cannot be made", [] {}, false, true, kReplayNotSaved,
         "Cannot create file 'dat/replay/replay.dat.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fClearNotices();
        handed.clear();
        c.breakIt();
        auto stage = std::make_shared<CStage>(false);
        {
            std::optional<SFsizeLimit> limit;
            if (c.limitFileSize) limit.emplace();
            // 300 frames: 33,600 bytes, past the limit at the stage end's write.
            play(*stage, std::vector<std::vector<int>>(300, std::vector<int>{play::kScanZ}));
            for (int i = 0; i + 1 < CStage::kStageCount; ++i) stage->fNextStage();
            std::optional<SNoNewFiles> noFiles;
            if (c.noNewFilesAtGameOver) noFiles.emplace();
            EXPECT_NO_THROW(stage->fNextStage());
        }
        EXPECT_TRUE(stage->fIsGameOver());
        play(*stage, {{}, {play::kScanZ}});  // back to the title as after any game
        EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
        // A stream is handed on only for a game whose files are in place.
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].keys != nullptr, c.headline == nullptr);
        if (c.headline == nullptr) {
            EXPECT_TRUE(fNotices().empty());
            EXPECT_EQ(fs::file_size(CStage::kKeyFile), 300u * 112u);
            EXPECT_EQ(*handed[0].keys, play::fReadFile(CStage::kKeyFile));
        } else {
            ASSERT_EQ(fNotices().size(), 1u);
            EXPECT_EQ(fNotices()[0].headline, c.headline);
            EXPECT_EQ(fNotices()[0].detail.rfind(c.detail, 0), 0u) << fNotices()[0].detail;
        }
        stage.reset();
        gCurrentScene.reset();
        if (c.oldFilesKept) {
            EXPECT_EQ(play::fReadFile(CStage::kSeedFile), kOldSeed);
            if (fs::is_regular_file(CStage::kKeyFile)) {
                EXPECT_EQ(play::fReadFile(CStage::kKeyFile), kOldKeys);
            }
            // Nothing temporary is left behind.
            for (const std::string& name : dat->fReplayFiles())
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
        // The next case starts from the last finished game's files.
        fs::remove_all("dat/replay");
        play::fWriteFile(CStage::kKeyFile, kOldKeys);
        play::fWriteFile(CStage::kSeedFile, kOldSeed);
        gKeyManager = std::make_shared<CKeyManager>();
    }
    fClearNotices();
}
#endif

}  // namespace
