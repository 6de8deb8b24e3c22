// The replay library, the bests and the replay controls on the recording platform:
// whole games through the scenes and the records' layers, driven as the main loop
// drives them; the verifier binary run on what the game kept.
#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GameMain.h"
#include "integrity/Notice.h"
#include "os/Environment.h"
#include "os/Path.h"
#include "os/UserFolders.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "records/Bests.h"
#include "records/CRecordsScene.h"
#include "records/GameRecorder.h"
#include "records/KeptBests.h"
#include "records/Library.h"
#include "records/ReplayDrivers.h"
#include "records/ReplayExport.h"
#include "records/ReplayFile.h"
#include "records/ReplayRun.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "support/FakeFrame.h"
#include "support/RunTool.h"
#include "support/TempFolder.h"
#include "util/CKeyManager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kZ = 0x2C;
constexpr int kX = 0x2D;
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;

SToolRun fRunVerifier(const std::string& args) { return fRunTool(MORVANE_REPLAY, args); }

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<CGameFolder>(MORVANE_TEST_DAT_DIR);
        fake::reset();
        fake::setRecording(false);
        drivers = fMakeReplayDrivers();
        controls = std::dynamic_pointer_cast<CReplayControls>(drivers.front());
        fSetSceneDrivers(drivers);
        fInitGlobals();
    }
    void TearDown() override {
        fSetSceneDrivers({});
        drivers.clear();
        controls.reset();
        fRemoveReplayHooks();
        fResetGlobals();
        fake::reset();
        folder.reset();
    }

    // One frame as the main loop runs it with the records' layers, these keys held.
    void fFrame(const std::vector<int>& held) { fRunFakeFrame(held); }
    std::shared_ptr<CStage> fStage() const {
        return std::dynamic_pointer_cast<CStage>(gCurrentScene);
    }

    // From the title: a whole game with lane changes and colour switches (or only
    // stages stages, then left unfinished).
    void fPlayGame(int stages = CStage::kStageCount) {
        ASSERT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
        fFrame({});
        fFrame({kZ});
        auto stage = fStage();
        ASSERT_NE(stage, nullptr);
        for (int s = 0; s < stages; ++s) {
            for (int f = 0; !stage->fGetSubScene(); ++f) {
                ASSERT_LT(f, CStage::kStageFrames);
                std::vector<int> keys;
                if (f % 41 < 2) keys.push_back(kDown);
                if (f % 67 < 2) keys.push_back(kUp);
                if (f % 97 < 3) keys.push_back(kX);
                fFrame(keys);
            }
            for (int f = 0; f < 35; ++f) fFrame({});
            fFrame({kZ});
        }
    }
    static std::vector<SLibraryEntry> fEntries() { return fLoadLibrary(kLibraryFolder); }
    // Frames on the game-over picture until its summary knows the game's rank (the bests
    // are proven a part each frame); answers how many it took.
    int fFramesUntilRanked() {
        int frames = 0;
        while (fLastFinishedGame() && !fLastFinishedGame()->rankKnown && frames < 600) {
            fFrame({});
            ++frames;
        }
        EXPECT_TRUE(fLastFinishedGame() && fLastFinishedGame()->rankKnown);
        return frames;
    }

    std::vector<std::shared_ptr<CSceneDriver>> drivers;
    std::shared_ptr<CReplayControls> controls;

private:
    std::unique_ptr<CGameFolder> folder;
};

TEST_F(RecordsTest, FinishedGameIsKeptAsOneEntryTheVerifierConfirms) {
    EXPECT_FALSE(fLibraryHasEntries(kLibraryFolder));
    fPlayGame();
    auto stage = fStage();
    ASSERT_TRUE(stage && stage->fIsGameOver());

    const auto entries = fEntries();
    ASSERT_EQ(entries.size(), 1u);
    const SLibraryEntry& e = entries[0];
    EXPECT_EQ(e.claimed.score, stage->fGetScore());
    EXPECT_EQ(e.claimed.stages.size(), 4u);
    EXPECT_EQ(e.version, MORVANE_VERSION);
    EXPECT_EQ(e.date.size(), 20u) << e.date;  // 2026-12-24T07:19:49Z
    // The entry's key stream is exactly the last game's file, which stays in place.
    const auto keys = fReadKeys(e);
    EXPECT_EQ(keys, CTempFolder::fRead(CStage::kKeyFile));
    EXPECT_LT(fs::file_size(e.keysPath) + fs::file_size(e.metaPath), 32u * 1024u);

    // The verifier re-simulates the last game to what the entry claims...
    const SToolRun last = fRunVerifier("--json");
    ASSERT_EQ(last.code, 0) << last.out;
    const json replayed = json::parse(last.out);
    const json meta = json::parse(CTempFolder::fReadText(e.metaPath));
    for (const char* field : {"score", "seed", "frames", "stages"})
        EXPECT_EQ(meta.at(field), replayed.at(field)) << field;
    // ...and proves the entry; the title now offers the records, above "おわる".
    const SToolRun verify = fRunVerifier("--verify");
    EXPECT_EQ(verify.code, 0) << verify.out;
    EXPECT_NE(verify.out.find("ok " + e.metaPath), std::string::npos) << verify.out;
    const SToolRun list = fRunVerifier("--list");
    EXPECT_NE(list.out.find("  1 "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(e.metaPath), std::string::npos) << list.out;

    // The game-over summary knows the game, and its rank once its proof is done.
    ASSERT_TRUE(fLastFinishedGame().has_value());
    fFramesUntilRanked();
    EXPECT_EQ(fLastFinishedGame()->rank, 1);
    EXPECT_EQ(fLastFinishedGame()->figures.stages, e.claimed.stages);

    fFrame({});
    fFrame({kZ});
    auto menu = std::dynamic_pointer_cast<CStartMenu>(gCurrentScene);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->fGetWindow().fGetWidgetOrder(),
              (std::vector<std::string>{"start", "replay", "records", "quit"}));
}

TEST_F(RecordsTest, UnfinishedGameAddsNoEntryAndNoRecordsEntryToTheMenu) {
    fPlayGame(2);
    ASSERT_NE(fStage(), nullptr);
    gCurrentScene = std::make_shared<CStartMenu>();  // given up, as leaving to the title
    EXPECT_TRUE(fEntries().empty());
    EXPECT_FALSE(fs::exists(CStage::kKeyFile));
    auto menu = std::dynamic_pointer_cast<CStartMenu>(gCurrentScene);
    EXPECT_EQ(menu->fGetWindow().fGetWidgetOrder(), (std::vector<std::string>{"start", "quit"}));
}

// Every file below the working folder, with its size and time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> fTreeState() {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> state;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        if (e.is_regular_file()) state[e.path().string()] = {e.file_size(), e.last_write_time()};
    }
    return state;
}

// Proving the library and watching an entry work from memory: with no temporary folder
// to write to, nothing below the game's folder is made or changed either.
TEST_F(RecordsTest, VerifyingAndWatchingAnEntryWriteNoFile) {
    fPlayGame();
    const SLibraryEntry e = fEntries().at(0);
    const auto before = fTreeState();
    const std::optional<std::string> tmpdir = os::fGetEnv("TMPDIR");
    os::fSetEnv("TMPDIR", "/nonexistent/morvane");

    const SToolRun verify = fRunVerifier("--verify");
    EXPECT_EQ(verify.code, 0) << verify.out;
    EXPECT_NE(verify.out.find("ok " + e.metaPath), std::string::npos) << verify.out;
    EXPECT_EQ(fVerifyEntry(e), "");
    fPlayEntry(e);
    auto stage = fStage();
    ASSERT_NE(stage, nullptr);
    stage->fUpdate();  // as in the frame that chooses it on the records screen
    for (int f = 0; !stage->fIsGameOver(); ++f) {
        ASSERT_LT(f, 2000);
        fFrame({replay_keys::kFaster});
    }
    EXPECT_EQ(stage->fGetScore(), e.claimed.score);

    if (tmpdir)
        os::fSetEnv("TMPDIR", *tmpdir);
    else
        os::fUnsetEnv("TMPDIR");
    EXPECT_TRUE(fTreeState() == before);
}

// The kept bests take in each new entry exactly as ranking the whole library again would:
// entries of random scores, dates and verdicts, added one by one.
TEST(Bests, ANewEntryRanksAsTheWholeLibraryWould) {
    std::mt19937 pick(2024);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<SLibraryEntry> entries;
        std::map<std::string, std::string> verdicts;
        const auto verdictOf = [&verdicts](const SLibraryEntry& e) { return verdicts[e.name]; };
        SBests kept;
        for (int n = 0; n < 30; ++n) {
            SLibraryEntry e;
            e.name = "g" + std::to_string(n);
            // Few distinct scores and dates, so that ties are decided by date and name.
            e.claimed.score = 1000 * std::uniform_int_distribution<int>(-2, 8)(pick);
            e.date = "2026-01-0" + std::to_string(std::uniform_int_distribution<int>(1, 3)(pick));
            verdicts[e.name] =
                std::uniform_int_distribution<int>(0, 3)(pick) == 0 ? "tampered" : "";
            entries.push_back(e);
            fRankNewEntry(kept, e, verdicts[e.name]);
            const SBests whole = fRankEntries(entries, verdictOf);
            std::vector<std::string> keptNames, wholeNames;
            for (const auto& r : kept.ranked) keptNames.push_back(r.name);
            for (const auto& r : whole.ranked) wholeNames.push_back(r.name);
            for (const auto& r : kept.rejected) keptNames.push_back("x" + r.first.name);
            for (const auto& r : whole.rejected) wholeNames.push_back("x" + r.first.name);
            ASSERT_EQ(keptNames, wholeNames) << "after " << n + 1 << " entries";
        }
    }
}

// Rewrites an entry's key stream with one frame's keys changed, still a valid stream.
void fTamperKeys(const SLibraryEntry& e) {
    std::vector<unsigned char> keys = fReadKeys(e);
    // One push of X early in stage 1: the vehicle's colour is the other one from then on.
    keys[149 * 112 + 4 * 9] = 0;
    keys[150 * 112 + 4 * 9] = 1;
    keys[151 * 112 + 4 * 9] = 0;
    std::vector<char> packed(ZSTD_compressBound(keys.size()));
    const size_t n = ZSTD_compress(packed.data(), packed.size(), keys.data(), keys.size(), 3);
    CTempFolder::fWriteText(e.keysPath, std::string(packed.data(), n));
}

TEST_F(RecordsTest, TamperedEntriesFailTheVerifierAndAreLeftOffTheBests) {
    fPlayGame();
    const SLibraryEntry good = fEntries().at(0);
    struct SCase {
        const char* name;
        std::function<void(const SLibraryEntry&)> tamper;
        const char* says;
    };
    const std::vector<SCase> cases = {
        {"score",
         [](const SLibraryEntry& e) {
             json m = json::parse(CTempFolder::fReadText(e.metaPath));
             m["score"] = m["score"].get<int>() + 5000;
             CTempFolder::fWriteText(e.metaPath, m.dump());
         },
         "score"},
        {"stage",
         [](const SLibraryEntry& e) {
             json m = json::parse(CTempFolder::fReadText(e.metaPath));
             m["stages"][2]["longest_combo"] = m["stages"][2]["longest_combo"].get<int>() + 1;
             CTempFolder::fWriteText(e.metaPath, m.dump());
         },
         "stage 3"},
        {"keys", fTamperKeys, "claimed"},
        {"garbage", [](const SLibraryEntry& e) { CTempFolder::fWriteText(e.keysPath, "not zstd"); },
         "not a compressed key stream"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("tampered-") + c.name;
        fs::copy_file(good.metaPath, std::string(kLibraryFolder) + "/" + name + ".json");
        fs::copy_file(good.keysPath, std::string(kLibraryFolder) + "/" + name + ".keys.zst");
        std::string error;
        const auto e = fLoadEntry(name, kLibraryFolder, &error);
        ASSERT_TRUE(e) << error;
        c.tamper(*e);

        const SToolRun one = fRunVerifier("--verify " + e->metaPath);
        EXPECT_EQ(one.code, 1) << one.out;
        EXPECT_NE(one.out.find("FAILED " + e->metaPath), std::string::npos) << one.out;
        EXPECT_NE(one.out.find(c.says), std::string::npos) << one.out;
    }
    // All entries: the good one passes, each tampered one is named, the status is 1.
    const SToolRun all = fRunVerifier("--verify");
    EXPECT_EQ(all.code, 1);
    EXPECT_NE(all.out.find("ok " + good.metaPath), std::string::npos) << all.out;
    // The bests: only the proven game; every tampered one that would rank is rejected.
    const SBests bests = fBuildBests(fEntries());
    ASSERT_EQ(bests.ranked.size(), 1u);
    EXPECT_EQ(bests.ranked[0].name, good.name);
    EXPECT_EQ(bests.rejected.size(), cases.size());
    // An unreadable metadata file is skipped, never fatal.
    CTempFolder::fWriteText(std::string(kLibraryFolder) + "/broken.json", "{\"score\": ");
    EXPECT_EQ(fEntries().size(), cases.size() + 1);
    // The records screen sees the entries added behind the game's back, proven while it
    // shows.
    CRecordsScene screen;
    for (int frame = 0; !screen.fIsComplete() && frame < 600; ++frame) screen.fUpdate();
    ASSERT_TRUE(screen.fIsComplete());
    EXPECT_EQ(screen.fGetRanked().size(), 1u);
    EXPECT_EQ(screen.fGetRejectedCount(), cases.size());
}

// Copies of an entry claiming more than it did, as NAME-N: count sharing its stream, and
// distinct of streams of their own (one key changed at a frame of each).
void fTamperedCopies(const SLibraryEntry& e, int count, int distinct) {
    const json meta = json::parse(CTempFolder::fReadText(e.metaPath));
    std::vector<unsigned char> keys = fReadKeys(e);
    for (int i = 0; i < count + distinct; ++i) {
        const std::string base = std::string(kLibraryFolder) + "/tampered-" + std::to_string(i);
        json raised = meta;
        raised["score"] = e.claimed.score + 1000 + i;
        CTempFolder::fWriteText(base + ".json", raised.dump());
        if (i < count) {
            fs::copy_file(e.keysPath, base + ".keys.zst");
            continue;
        }
        std::vector<unsigned char> own = keys;
        own[static_cast<size_t>(200 + i) * 112 + 4 * 9] ^= 1;  // X, at a frame of its own
        std::vector<char> packed(ZSTD_compressBound(own.size()));
        const size_t n = ZSTD_compress(packed.data(), packed.size(), own.data(), own.size(), 1);
        CTempFolder::fWriteText(base + ".keys.zst", std::string(packed.data(), n));
    }
}

// Frames of the main loop until done() holds; answers the longest frame's milliseconds
// and counts the frames.
double fFramesUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                    int& frames, int most) {
    double longest = 0;
    for (frames = 0; !done() && frames < most; ++frames) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    return longest;
}

// A thousand tampered entries claiming more than the one real game, and a hundred more
// with streams of their own: the records screen proves them a part each frame, never
// spending a frame's time, each costing a frame at most; the copies of one stream are
// re-simulated once; opening the screen again proves nothing, and an entry changed since
// is read again, only it.
TEST_F(RecordsTest, TamperedEntriesByTheThousandAreProvenBetweenFramesAndOnce) {
    fPlayGame();
    fFramesUntilRanked();
    const SLibraryEntry good = fEntries().at(0);
    constexpr int kCopies = 1000, kDistinct = 100;
    fTamperedCopies(good, kCopies, kDistinct);
    const uint64_t before = fSimulationCount();

    auto screen = std::make_shared<CRecordsScene>();
    gCurrentScene = screen;
    int frames = 0;
    const double longest =
        fFramesUntil([&] { return screen->fIsComplete(); }, [&] { fFrame({}); }, frames, 5000);
    std::printf(
        "%d tampered entries proven in %d frames, the longest %.1f ms, %llu "
        "re-simulations\n",
        kCopies + kDistinct, frames, longest,
        static_cast<unsigned long long>(fSimulationCount() - before));
    ASSERT_TRUE(screen->fIsComplete());
    EXPECT_LE(frames, kCopies + kDistinct);
    // No frame near the seconds-long freeze of proving all at once: the sanitizer build
    // on two shared cores takes up to some 25 ms for its longest frame.
    EXPECT_LT(longest, 50.0);
    EXPECT_EQ(fSimulationCount() - before, 1u + kDistinct);
    ASSERT_EQ(screen->fGetRanked().size(), 1u);
    EXPECT_EQ(screen->fGetRanked()[0].name, good.name);
    EXPECT_EQ(screen->fGetRejectedCount(), static_cast<size_t>(kCopies + kDistinct));

    // Again: nothing proven, the whole table at once or within a few frames.
    auto again = std::make_shared<CRecordsScene>();
    gCurrentScene = again;
    fFramesUntil([&] { return again->fIsComplete(); }, [&] { fFrame({}); }, frames, 100);
    EXPECT_LE(frames, 10);
    EXPECT_EQ(fSimulationCount() - before, 1u + kDistinct);
    EXPECT_EQ(again->fGetRejectedCount(), static_cast<size_t>(kCopies + kDistinct));

    // One entry's claim made true behind the game's back: read again, its stream's proof
    // taken as it was, and it now ranks first.
    const std::string fixed = std::string(kLibraryFolder) + "/tampered-7.json";
    json meta = json::parse(CTempFolder::fReadText(fixed));
    meta["score"] = good.claimed.score;
    meta["date"] = "2000-01-01T00:00:00Z";
    CTempFolder::fWriteText(fixed, meta.dump());
    auto third = std::make_shared<CRecordsScene>();
    gCurrentScene = third;
    fFramesUntil([&] { return third->fIsComplete(); }, [&] { fFrame({}); }, frames, 100);
    EXPECT_EQ(fSimulationCount() - before, 1u + kDistinct);
    ASSERT_EQ(third->fGetRanked().size(), 2u);
    EXPECT_EQ(third->fGetRanked()[0].name, "tampered-7");
}

// A game over in a library of a thousand tampered entries never seen before: the game
// goes on at once, and its rank comes once they are proven, a part each frame.
TEST_F(RecordsTest, GameOverRankWaitsForNoProof) {
    const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / "careful";
    const SGameFigures figures =
        fSimulate((golden / "replay_key.dat").string(), (golden / "replay.dat").string());
    fTamperedCopies(fAddEntry(kLibraryFolder, (golden / "replay_key.dat").string(), figures), 1000,
                    20);
    fPlayGame();
    ASSERT_TRUE(fStage() && fStage()->fIsGameOver());
    int frames = 0;
    const double longest = fFramesUntil([] { return fLastFinishedGame()->rankKnown; },
                                        [&] { fFrame({}); }, frames, 5000);
    std::printf("rank known after %d frames, the longest %.1f ms\n", frames, longest);
    EXPECT_TRUE(fLastFinishedGame()->rankKnown);
    EXPECT_LT(longest, 20.0);
    EXPECT_GT(fLastFinishedGame()->rank, 0);
}

// Seeking (back by re-simulation from the first frame) lands on the state straight play
// reached at that frame, at 20 random frames of each golden game.
TEST_F(RecordsTest, SeekingLandsOnTheStateOfStraightPlay) {
    for (const char* game : {"careful", "reckless", "idle"}) {
        SCOPED_TRACE(game);
        const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / game;
        // The last game's replay lets go of its key file (a frame on the title ends the
        // controls' run of it), and the files are removed first: Windows removes no open
        // file, and its standard library copies over none.
        gKeyManager = std::make_shared<CKeyManager>();
        gCurrentScene = std::make_shared<CStartMenu>();
        fFrame({});
        gCurrentScene.reset();
        fs::remove(CStage::kSeedFile);
        fs::remove(CStage::kKeyFile);
        fs::copy_file(golden / "replay.dat", CStage::kSeedFile);
        fs::copy_file(golden / "replay_key.dat", CStage::kKeyFile);
        gCurrentScene = std::make_shared<CStartMenu>();
        gKeyManager = std::make_shared<CKeyManager>();
        fFrame({});
        fFrame({kDown});
        fFrame({kZ});  // "リプレイ"
        ASSERT_NE(fStage(), nullptr);
        ASSERT_TRUE(fStage()->fIsReplay());

        // Straight play, at 1x, 4x and 8x in turn, each frame's state kept.
        std::map<int64_t, uint64_t> straight;
        straight[0] = fStageHash(*fStage());
        for (int i = 0; !fStage()->fIsGameOver(); ++i) {
            ASSERT_LT(i, 20000);
            const std::vector<int> keys = i % 3 == 0   ? std::vector<int>{}
                                          : i % 3 == 1 ? std::vector<int>{replay_keys::kFast}
                                                       : std::vector<int>{replay_keys::kFaster};
            const int64_t before = controls->fFrame();
            fFrame(keys);
            EXPECT_EQ(controls->fFrame() - before, i % 3 == 0 ? 1 : i % 3 == 1 ? 4 : 8);
            straight[controls->fFrame()] = fStageHash(*fStage());
        }
        const int64_t end = controls->fFrame();
        std::mt19937 pick(12345);
        for (int n = 0; n < 20; ++n) {
            const int64_t frame = std::uniform_int_distribution<int64_t>(0, end)(pick);
            if (!straight.count(frame)) {
                --n;
                continue;
            }
            ASSERT_TRUE(controls->fSeek(frame));
            EXPECT_EQ(controls->fFrame(), frame);
            EXPECT_EQ(fStageHash(*fStage()), straight[frame]) << "frame " << frame;
        }
        // The keys: B goes back 5 s, R to the start of the stage; paused, N steps one.
        ASSERT_TRUE(controls->fSeek(3000));
        fFrame({replay_keys::kBack});
        EXPECT_EQ(controls->fFrame(), 2700);
        if (straight.count(2700)) {
            EXPECT_EQ(fStageHash(*fStage()), straight[2700]);
        }
        fFrame({replay_keys::kStageStart});
        const int64_t start = controls->fFrame();
        EXPECT_LE(start, 2700);
        // The frame that begins a stage also plays its first update.
        EXPECT_EQ(fStage()->fGetRemainingTime(), CStage::kStageFrames - 1);
        fFrame({replay_keys::kPause});
        EXPECT_TRUE(controls->fIsPaused());
        fFrame({});
        EXPECT_EQ(controls->fFrame(), start);
        fFrame({replay_keys::kStep});
        EXPECT_EQ(controls->fFrame(), start + 1);
        fFrame({replay_keys::kPause});
        EXPECT_FALSE(controls->fIsPaused());
        // Sound is off above 1x and back at 1x.
        fFrame({replay_keys::kFaster});
        EXPECT_EQ(gSoundManager, fSilentSound());
        fFrame({});
        EXPECT_NE(gSoundManager, fSilentSound());
        EXPECT_NE(gSoundManager, nullptr);
    }
}

// morvane --replay ENTRY: the first frame is already the entry's replay; an unknown
// entry is refused before the game starts.
TEST_F(RecordsTest, StartupReplayOpensTheEntryBeforeTheTitleIsShown) {
    fPlayGame();
    const SLibraryEntry e = fEntries().at(0);
    EXPECT_FALSE(fRequestStartupReplay("no-such-entry"));
    gCurrentScene = std::make_shared<CStartMenu>();
    gKeyManager = std::make_shared<CKeyManager>();
    ASSERT_TRUE(fRequestStartupReplay(e.metaPath));
    fFrame({});
    auto stage = fStage();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->fIsReplay());
    EXPECT_NE(stage->fGetReplayInput().keys, nullptr);  // the entry's own stream, in memory
    while (!stage->fIsGameOver()) {
        ASSERT_LT(controls->fFrame(), e.claimed.frames + 10);
        fFrame({replay_keys::kFaster});
        stage = fStage();
    }
    EXPECT_EQ(stage->fGetScore(), e.claimed.score);
    ASSERT_TRUE(fLastFinishedGame().has_value());
    EXPECT_EQ(fLastFinishedGame()->figures.stages, e.claimed.stages);
    fFramesUntilRanked();
    EXPECT_EQ(fLastFinishedGame()->rank, 1);  // the entry's rank among the bests
}

// The player's way with one-file replays: exported from the records screen (C) and by
// the verifier, proven by the verifier, dropped on the window to watch; damaged and
// foreign files told apart from good ones.
TEST_F(RecordsTest, AnEntryTravelsAsOneFileAndPlaysToItsScore) {
    fPlayGame();
    const SLibraryEntry e = fEntries().at(0);
    const SToolRun exported = fRunVerifier("--export " + e.name + " shared.morvane");
    ASSERT_EQ(exported.code, 0) << exported.out;
    const SToolRun proven = fRunVerifier("--verify shared.morvane");
    EXPECT_EQ(proven.code, 0) << proven.out;
    EXPECT_NE(proven.out.find("ok " + (fs::current_path() / "shared.morvane").string()),
              std::string::npos)
        << proven.out;
    EXPECT_EQ(fRunVerifier("--export no-such-entry x.morvane").code, 1);

    // A claim the stream does not bear out, and files that are no replay at all.
    const std::string packed = CTempFolder::fReadText(e.keysPath);
    json meta = json::parse(CTempFolder::fReadText(e.metaPath));
    meta["score"] = meta["score"].get<int>() + 1000;
    CTempFolder::fWriteText("claims.morvane", fReplayFileBytes(meta.dump(), packed));
    CTempFolder::fWriteText("notes.txt", "my best game\n");
    std::string cut = CTempFolder::fReadText("shared.morvane");
    cut.resize(cut.size() - 10);
    CTempFolder::fWriteText("cut.morvane", cut);
    const SToolRun bad =
        fRunVerifier("--verify claims.morvane notes.txt cut.morvane shared.morvane");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("claims.morvane: score"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("notes.txt: not a Morvane replay file"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("cut.morvane: damaged"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("ok "), std::string::npos) << "the good file still passes";

    // C on the records screen writes the chosen game into the player's documents folder:
    // their home without a desktop's own, on Windows the one the system names.
#if defined(_WIN32)
    const std::string documents = os::fDocumentsFolder();
#else
    fs::create_directory("home");
    const std::optional<std::string> savedHome = os::fGetEnv("HOME");
    os::fSetEnv("HOME", (fs::current_path() / "home").string());
    os::fSetEnv("XDG_CONFIG_HOME", (fs::current_path() / "nowhere").string());
    const std::string documents = "home";
#endif
    const auto screen = std::make_shared<CRecordsScene>();
    gCurrentScene = screen;
    fClearNotices();
    // The table fills as its entries are proven: C takes the chosen one once it is there.
    for (int frame = 0; !screen->fIsComplete() && frame < 600; ++frame) fFrame({});
    ASSERT_TRUE(screen->fIsComplete());
    fFrame({0x2E});  // C
#if !defined(_WIN32)
    if (savedHome)
        os::fSetEnv("HOME", *savedHome);
    else
        os::fUnsetEnv("HOME");
    os::fUnsetEnv("XDG_CONFIG_HOME");
#endif
    const std::string written = documents + "/" + fExportName(e);
    ASSERT_TRUE(fs::exists(os::fPathOf(written))) << written;
    ASSERT_EQ(fNotices().size(), 1u);
    EXPECT_NE(fNotices()[0].detail.find(written), std::string::npos) << fNotices()[0].detail;
    EXPECT_EQ(CTempFolder::fReadText(written), CTempFolder::fReadText("shared.morvane"));
#if defined(_WIN32)
    fs::remove(os::fPathOf(written));  // the player's own folder, outside the test's
#endif

    // Dropped on the window while a game is being played: refused, the game goes on.
    gCurrentScene = std::make_shared<CStartMenu>();
    fFrame({});
    fFrame({kZ});
    const auto playing = fStage();
    ASSERT_TRUE(playing && !playing->fIsReplay());
    fake::dropFile("shared.morvane");
    fFrame({});
    EXPECT_EQ(fStage(), playing);
    EXPECT_EQ(fNotices().back().headline, "ゲームを終えてから開いてください");
    // A foreign file dropped on the title: a notice, the title stays.
    gCurrentScene = std::make_shared<CStartMenu>();
    gKeyManager = std::make_shared<CKeyManager>();
    fake::dropFile("notes.txt");
    fFrame({});
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
    EXPECT_NE(fNotices().back().detail.find("not a Morvane replay file"), std::string::npos);
    // The file dropped on the title plays to the score its metadata claims.
    fake::dropFile(fs::absolute("shared.morvane").string());
    fFrame({});
    auto stage = fStage();
    ASSERT_TRUE(stage && stage->fIsReplay());
    while (!stage->fIsGameOver()) {
        ASSERT_LT(controls->fFrame(), e.claimed.frames + 10);
        fFrame({replay_keys::kFaster});
        stage = fStage();
    }
    EXPECT_EQ(stage->fGetScore(), e.claimed.score);
}

// Opened from the desktop: a good file plays at once, a damaged one says why on the title.
TEST_F(RecordsTest, AReplayFileOpenedAtStartPlaysOrSaysWhyNot) {
    const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / "careful" / "careful.morvane";
    fClearNotices();
    CTempFolder::fWriteText("broken.morvane", std::string("\x89MVR\r\n\x1a\n\x07", 9));
    fRequestStartupReplayFile("broken.morvane");
    ASSERT_EQ(fNotices().size(), 1u);
    EXPECT_EQ(fNotices()[0].headline, "リプレイを再生できません");
    EXPECT_NE(fNotices()[0].detail.find("broken.morvane: damaged"), std::string::npos);
    fFrame({});
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);

    fRequestStartupReplayFile(golden.string());
    fFrame({});
    auto stage = fStage();
    ASSERT_TRUE(stage && stage->fIsReplay());
    while (!stage->fIsGameOver()) {
        ASSERT_LT(controls->fFrame(), 6136 + 10);
        fFrame({replay_keys::kFaster});
        stage = fStage();
    }
    EXPECT_EQ(std::to_string(stage->fGetScore()) + "\n",
              CTempFolder::fReadText((golden.parent_path() / "played_score.txt").string()));
}

TEST(RecordsSize, GoldenGamesKeptUnder32KB) {
    for (const char* game : {"careful", "reckless", "idle"}) {
        CTempFolder folder;
        SGameFigures f;
        f.seed = 1;
        const SLibraryEntry e =
            fAddEntry("lib", (fs::path(MORVANE_GOLDEN_DIR) / game / "replay_key.dat").string(), f);
        const auto size = fs::file_size(e.keysPath) + fs::file_size(e.metaPath);
        std::printf("%s: %ju frames, entry %ju bytes\n", game,
                    static_cast<uintmax_t>(e.claimed.frames), static_cast<uintmax_t>(size));
        EXPECT_LT(size, 32u * 1024u) << game;
    }
}

}  // namespace
