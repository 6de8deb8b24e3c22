// The stage's rules frame by frame: hits and scoring, combos and misses, the stage's
// length and traffic cut-offs, the road, the keys, the stage hand-overs and the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/PlayWorld.h"
#include "StageProbe.h"
#include "scenes/CStartMenu.h"
#include "scenes/CSubSceneStageClear.h"

namespace {

using Kind = CStageProbe::EKind;
using Range = std::pair<int32_t, int32_t>;
using SE = CSoundManager::ESoundEffect;

// Each test gets its own fake platform, data folder, services and stage, so nothing it changes
// reaches the next test. The tests step the stage by hand through fProcessInput, fUpdate and
// fDraw, set its inner state through CStageProbe, and read the results from getters or from the
// platform's call log.
class PlayStage : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the data folder exists before the services are built, the services
        // before the stage, and the chosen generator goes into gRandom last because making the
        // stage replaces it. Clearing the log at the end hides the set-up's own calls from the
        // test.
        fake::reset();
        fResetGlobals();
        dat = std::make_unique<play::CDatFolder>();
        play::fBuildServices();
        stage = std::make_shared<CStageProbe>(false);
        gCurrentScene = stage;
        // The stage made a freshly seeded generator; the rules are checked on chosen draws.
        random = std::make_shared<play::CBoundRandom>();
        gRandom = random;
        fake::clearCalls();
    }
    void TearDown() override {
        // gCurrentScene was given a reference to the same stage, so this drops the fixture's share
        // and need not end the stage by itself.
        stage.reset();
        fResetGlobals();
        dat.reset();
    }

    static int image(const std::string& name) { return gImageManager->fGetImage(name); }

    // Clears the platform log.
    static int seHandle(SE effect) {
        // Learns an effect's handle by playing it and reading the number back from the first
        // logged call, so the log has to be empty beforehand. Callers must copy the calls they
        // still need before asking for a handle.
        fake::clearCalls();
        gSoundManager->fPlaySe(effect, false);
        int handle = -1;
        std::sscanf(fake::calls().at(0).c_str(), "PlaySoundMem(%d,", &handle);
        fake::clearCalls();
        return handle;
    }

    // One input step with exactly these keys held.
    void input(const std::vector<int>& keys) {
        // Releasing everything first makes the list complete: input({}) is a step with no key
        // down, and the same list twice is a key held over two steps.
        fake::releaseAllKeys();
        for (int k : keys) fake::setKey(k, true);
        stage->fProcessInput();
    }

    // HUD texts of a fresh draw, as "x,y:text".
    std::vector<std::string> hudTexts() {
        // The entries are whole logged calls in drawing order, so they compare directly with
        // text(); front() is the first text drawn and back() the last.
        fake::clearCalls();
        stage->fDraw();
        std::vector<std::string> out;
        for (const std::string& c : fake::callsNamed({"DrawStringToHandle"})) out.push_back(c);
        return out;
    }

    // Builds the exact log line: text(0, 0, "A", 0, 5) gives DrawStringToHandle(0,0,"A",0,5,0,0).
    // A wrong position, colour or font therefore fails a test just as wrong wording does.
    static std::string text(int x, int y, const std::string& s, unsigned color, int font) {
        return "DrawStringToHandle(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + s +
               "\"," + std::to_string(color) + "," + std::to_string(font) + ",0,0)";
    }

    static bool contains(const std::vector<std::string>& calls, const std::string& needle) {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.find(needle) != std::string::npos;
        });
    }

    // A new stage in a new folder, for each case of a table.
    void fresh() {
        // GoogleTest calls SetUp and TearDown once around a whole test, so a loop over cases has
        // to repeat them itself. Cars and effects fetched before this call belong to the old
        // stage.
        TearDown();
        SetUp();
    }

    std::unique_ptr<play::CDatFolder> dat;
    std::shared_ptr<CStageProbe> stage;
    std::shared_ptr<play::CBoundRandom> random;
};

TEST_F(PlayStage, NewStageLaysThreeTilesAndRecordsAside) {
    ASSERT_EQ(stage->fGetBackgrounds().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stage->fGetBackgrounds()[i]->position->fGetX(), 256.0 * static_cast<double>(i));
        EXPECT_EQ(stage->fGetBackgrounds()[i]->speed, -5.0);
    }
    EXPECT_EQ(stage->fGetEnemyGenerator().fGetLevel(), 0);
    EXPECT_EQ(stage->fGetEnemyGenerator().fGetScrollSpeed(), -5.0);
    EXPECT_EQ(stage->fGetRemainingTime(), 1500);
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    EXPECT_EQ(stage->fGetSpeedType(), CStage::ESpeedType::FIRST);
    EXPECT_EQ(stage->fGetScore(), 0);
    EXPECT_EQ(stage->fGetPlayer().lane, ELane::TOP);
    EXPECT_EQ(stage->fGetSubScene(), nullptr);
    EXPECT_TRUE(gKeyManager->pushLatch[static_cast<size_t>(ENUM_GAME_KEY::KEY_Z)]);
    // Recording goes to a temporary file; no replay file is touched yet.
    const auto files = dat->fReplayFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("replay_key.dat.", 0), 0u);
    EXPECT_TRUE(files[0].ends_with(".tmp"));
}

TEST_F(PlayStage, FirstFrameAddsTheFourthTileAndDrawsInLayers) {
    stage->fUpdate();
    EXPECT_EQ(stage->fGetRemainingTime(), 1499);
    std::vector<double> xs;
    for (const auto& t : stage->fGetBackgrounds()) xs.push_back(t->position->fGetX());
    // The three tiles from 0, 256 and 512 have moved by -5, and the new one stands at 507 + 256 =
    // 763, already in step with them.
    EXPECT_EQ(xs, (std::vector<double>{-5.0, 251.0, 507.0, 763.0}));
    // Every range at its minimum: a taxi in the bottom lane, moved once.
    ASSERT_EQ(stage->fGetOtherCars().size(), 1u);

    fake::clearCalls();
    stage->fDraw();
    const int bg = image("bg.png");
    // The road comes first, then the other cars, the vehicle and the texts, since later draws
    // cover earlier ones. The taxi's 637 is one step of 3 from 640, and 1499 updates at 60 to the
    // second round down to 24.
    const std::vector<std::string> expected = {
        "DrawGraph(-5,0," + std::to_string(bg) + ",1)",
        "DrawGraph(251,0," + std::to_string(bg) + ",1)",
        "DrawGraph(507,0," + std::to_string(bg) + ",1)",
        "DrawGraph(763,0," + std::to_string(bg) + ",1)",
        "DrawGraph(637,300," + std::to_string(image("taxi.png")) + ",1)",
        "DrawGraph(40,100," + std::to_string(image("medrover_normal.png")) + ",1)",
        text(0, 0, "スコア:0 残り時間:24 1速", 0, gFontHud),
        text(0, 455, "Z:サイレン X:黄色くなる 上下:車線変更", 0, gFontHud),
    };
    EXPECT_EQ(fake::calls(), expected);
}

// The shell may name the player's keys in the key help line; without it the line is the
// game's own. The text is asked every drawn frame and a change shows at once.
TEST_F(PlayStage, KeyHelpLineIsTheShellsWhenItGivesOne) {
    // The source hands out a reference and its lambda captures nothing, so the string needs static
    // storage.
    static std::string line = "Return:サイレン X:黄色くなる 上下:車線変更";
    CStage::fSetKeyHelpSource([]() -> const std::string& { return line; });
    stage->fUpdate();
    for (const char* shown : {"Return:サイレン X:黄色くなる 上下:車線変更",
                              "A:サイレン B:黄色くなる 十字上下:車線変更"}) {
        line = shown;
        fake::clearCalls();
        stage->fDraw();
        EXPECT_TRUE(contains(fake::calls(), text(0, 455, shown, 0, gFontHud))) << shown;
    }
    // The source belongs to the class and outlives this stage. Removing it brings back the game's
    // own line, checked below, and keeps this text out of later tests.
    CStage::fSetKeyHelpSource(nullptr);
    fake::clearCalls();
    stage->fDraw();
    EXPECT_TRUE(contains(fake::calls(),
                         text(0, 455, "Z:サイレン X:黄色くなる 上下:車線変更", 0, gFontHud)));
}

TEST_F(PlayStage, ScoreDependsOnKindAndLevelAndACrashAlwaysCostsAThousand) {
    struct Case {
        int stages;  // stages ended before the hit
        Kind kind;
        bool yellow;  // the vehicle's livery
        int delta;
        bool cleared;
    };
    // A clear is worth 100 for a taxi or 300 for a police car, times the level plus one: a police
    // car after two ended stages gives 300 * 3 = 900. Taxis need the yellow livery and police cars
    // the normal one; the wrong pairing costs 1000 at every level listed.
    const Case cases[] = {
        {0, Kind::TAXI, true, 100, true},     {1, Kind::TAXI, true, 200, true},
        {2, Kind::POLICE, false, 900, true},  {3, Kind::POLICE, false, 1200, true},
        {0, Kind::TAXI, false, -1000, false}, {1, Kind::POLICE, true, -1000, false},
        {2, Kind::TAXI, false, -1000, false}, {3, Kind::POLICE, true, -1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stages) + " " + std::to_string(c.delta));
        fresh();
        for (int i = 0; i < c.stages; ++i) stage->fNextStage();
        if (c.yellow) stage->player->fToggleColor();
        // A clear takes the combo from 4 to 5 and a crash takes it to 0. Setting it directly
        // leaves the maximum untouched, which is why a crash expects a maximum of 0 and not 4.
        stage->combo = 4;
        const OtherCarPtr car = stage->fAddCar(c.kind, ELane::TOP, 40.0);
        fake::clearCalls();
        stage->fUpdate();
        // Copied now because seHandle below empties the log.
        const std::vector<std::string> calls = fake::calls();

        EXPECT_EQ(stage->fGetScore(), c.delta);
        EXPECT_FALSE(car->alive);
        EXPECT_FALSE(car->escaped);
        EXPECT_EQ(stage->fGetKillCount(), c.cleared ? 1 : 0);
        EXPECT_EQ(stage->fGetMissCount(), c.cleared ? 0 : 1);
        EXPECT_EQ(stage->fGetCombo(), c.cleared ? 5 : 0);
        EXPECT_EQ(stage->fGetMaxCombo(), c.cleared ? 5 : 0);
        const std::string played = "PlaySoundMem(" +
                                   std::to_string(seHandle(c.cleared ? SE::GET : SE::EXPLOSION)) +
                                   ",1,1)";
        ASSERT_EQ(stage->fGetEffects().size(), 1u);
        const CEffect& e = *stage->fGetEffects()[0];
        if (c.cleared) {
            EXPECT_EQ(e.fGetDrawData(), car->drawData);  // the car's own sprite flies off
            EXPECT_TRUE(car->drawData->fIsRotationEnabled());
        } else {
            EXPECT_EQ(e.fGetDrawData()->fGetFrameCount(), 16);
        }
        EXPECT_TRUE(contains(calls, played));
    }
}

TEST_F(PlayStage, TwoClearsInOneFrameDrawInListOrder) {
    // Each clear uses three of the six values: 17, 12, 1 for the first car and 23, 15, 0 for the
    // second. The generator draws after the script has run out, and only the ranges of those draws
    // are checked.
    auto r = std::make_shared<play::CScriptedRandom>(std::deque<int32_t>{17, 12, 1, 23, 15, 0});
    gRandom = r;
    const OtherCarPtr first = stage->fAddCar(Kind::POLICE, ELane::TOP, 40.0);
    const OtherCarPtr second = stage->fAddCar(Kind::POLICE, ELane::TOP, 120.0);
    stage->fUpdate();

    EXPECT_EQ(stage->fGetCombo(), 2);
    EXPECT_EQ(stage->fGetMaxCombo(), 2);
    EXPECT_EQ(stage->fGetKillCount(), 2);
    // Two police cars at level 0 give 300 each; the combo of 2 adds no points.
    EXPECT_EQ(stage->fGetScore(), 600);
    // Per cleared car: velocity, spin size, spin sign; then the generator's kind, lane, gap.
    EXPECT_EQ(
        r->draws,
        (std::vector<Range>{
            {15, 30}, {10, 20}, {0, 1}, {15, 30}, {10, 20}, {0, 1}, {0, 4}, {0, 2}, {30, 50}}));
    ASSERT_EQ(stage->fGetEffects().size(), 2u);
    const CEffect& a = *stage->fGetEffects()[0];
    const CEffect& b = *stage->fGetEffects()[1];
    EXPECT_EQ(a.fGetDrawData(), first->drawData);
    EXPECT_EQ(b.fGetDrawData(), second->drawData);
    EXPECT_EQ(a.fGetVelocity()->fGetX(), 17.0);
    EXPECT_EQ(b.fGetVelocity()->fGetX(), 23.0);
    EXPECT_EQ(a.fGetVelocity()->fGetY(), -10.0);
    // The sign draw of 1 keeps the spin of 12 positive, while the second car's 0 turns 15 into
    // -15.
    EXPECT_EQ(a.fGetSpin(), 12);
    EXPECT_EQ(b.fGetSpin(), -15);
    // The effects took the cars' positions and ran their first update this frame.
    EXPECT_EQ(a.fGetPosition()->fGetX(), 40.0 + 17.0 - 5.0);
    EXPECT_EQ(a.fGetPosition()->fGetY(), 90.0);
    // The effect shares the car's draw data, so its rotation can be read through the car: a
    // starting angle of 10 plus one spin of 12.
    EXPECT_EQ(first->drawData->fGetAngle(), 10.0 + 12.0);
    EXPECT_EQ(a.fGetLife(), 99);
    EXPECT_EQ(a.fGetScrollSpeed(), -5.0);
    // Both cleared cars leave the list within the same update; the one entry left is the
    // generator's new car.
    EXPECT_TRUE(stage->fGetOtherCars().size() == 1 && stage->fGetOtherCars()[0] != first &&
                stage->fGetOtherCars()[0] != second);
}

TEST_F(PlayStage, ACarIsMetInTheVehiclesLaneWithinOneHundredPixels) {
    struct Case {
        ELane lane;
        double x;
        bool siren;
        bool met;
    };
    // The vehicle stands at x 40 and the distance must be below 100: -59.5 and 139.5 are 99.5 away
    // and count, -60 and 140 are exactly 100 away and do not. The same x in another lane is no
    // meeting, and the siren changes nothing.
    const Case cases[] = {
        {ELane::TOP, -59.5, false, true},    {ELane::TOP, -60.0, false, false},
        {ELane::TOP, 139.5, false, true},    {ELane::TOP, 140.0, false, false},
        {ELane::MIDDLE, 40.0, false, false}, {ELane::TOP, 40.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        fresh();
        if (c.siren) stage->player->fToggleSiren();
        const OtherCarPtr car = stage->fAddCar(Kind::POLICE, c.lane, c.x);
        stage->fUpdate();
        EXPECT_EQ(stage->fGetKillCount(), c.met ? 1 : 0);
        EXPECT_EQ(car->alive, !c.met);
    }
}

TEST_F(PlayStage, AnEscapedCarIsOneMissAndEndsTheCombo) {
    stage->remainingTime = 200;  // past the cut-off: no traffic of its own
    stage->combo = 5;
    // The bottom lane keeps the taxi away from the vehicle in the top lane, so the miss can come
    // only from the escape.
    const OtherCarPtr car = stage->fAddCar(Kind::TAXI, ELane::BOTTOM, -257.0);
    stage->fUpdate();
    EXPECT_TRUE(car->escaped);
    EXPECT_EQ(stage->fGetMissCount(), 0);  // counted when it is removed
    stage->fUpdate();
    EXPECT_EQ(stage->fGetMissCount(), 1);
    EXPECT_EQ(stage->fGetCombo(), 0);
    EXPECT_TRUE(stage->fGetOtherCars().empty());
    // One more update shows that the removed car is not counted a second time.
    stage->fUpdate();
    EXPECT_EQ(stage->fGetMissCount(), 1);
    EXPECT_EQ(stage->fGetKillCount(), 0);
}

TEST_F(PlayStage, FinishedObjectsLeaveTheListsInOrder) {
    stage->remainingTime = 200;
    const OtherCarPtr p = stage->fAddCar(Kind::TAXI, ELane::BOTTOM, 600.0);
    const OtherCarPtr q = stage->fAddCar(Kind::TAXI, ELane::BOTTOM, 500.0);
    const OtherCarPtr r = stage->fAddCar(Kind::TAXI, ELane::BOTTOM, 400.0);
    const OtherCarPtr s = stage->fAddCar(Kind::TAXI, ELane::BOTTOM, 300.0);
    // One dead car lies between live ones and one at the end, so both the removal and the order of
    // the rest are tested. Clearing alive without setting escaped is what keeps them from counting
    // as misses.
    q->alive = false;
    s->alive = false;
    stage->fUpdate();
    EXPECT_EQ(stage->fGetOtherCars(), (std::vector<OtherCarPtr>{p, r}));
    EXPECT_EQ(stage->fGetMissCount(), 0);    // neither escaped
    EXPECT_EQ(q->position->fGetX(), 500.0);  // removed before the updates
}

TEST_F(PlayStage, ComboIsShownFromTenUntilTheNextMiss) {
    // Every pass puts a police car on the vehicle and clears it, so the combo equals n afterwards.
    // The generator's own taxi moves 3 pixels an update and cannot get across the screen in so few
    // updates, so no miss breaks the run.
    for (int n = 1; n <= 12; ++n) {
        stage->fAddCar(Kind::POLICE, ELane::TOP, 40.0);
        stage->fUpdate();
        const auto hud = hudTexts();
        EXPECT_EQ(contains(hud, text(400, 0, "Combo:" + std::to_string(n), 0, gFontHud)), n >= 10)
            << n;
        EXPECT_EQ(contains(hud, "Combo:"), n >= 10) << n;
    }
    stage->fAddCar(Kind::TAXI, ELane::TOP, 40.0);
    stage->fUpdate();
    EXPECT_EQ(stage->fGetCombo(), 0);
    EXPECT_EQ(stage->fGetMaxCombo(), 12);
    EXPECT_FALSE(contains(hudTexts(), "Combo:"));
    // Twelve police cars at 300 make 3600, and the crash takes off 1000. After 13 updates 1487 are
    // left, which still shows as 24 seconds.
    EXPECT_TRUE(contains(hudTexts(), text(0, 0, "スコア:2600 残り時間:24 1速", 0, gFontHud)));
}

TEST_F(PlayStage, AStageIsFifteenHundredUpdatesAndItsLastFrameStillPlays) {
    for (int n = 1; n < 1500; ++n) {
        stage->fUpdate();
        ASSERT_EQ(stage->fGetSubScene(), nullptr) << n;
    }
    EXPECT_EQ(stage->fGetRemainingTime(), 1);
    const int missesBefore = stage->fGetMissCount();
    ASSERT_GT(missesBefore, 0);  // the bottom-lane taxis all got away
    // One car is there to be hit in the last frame and the other only to move. The middle lane
    // keeps the mover clear of the vehicle above and of the generator's taxis below.
    stage->fAddCar(Kind::POLICE, ELane::TOP, 40.0);
    const OtherCarPtr mover = stage->fAddCar(Kind::TAXI, ELane::MIDDLE, 300.0);
    const size_t carsBefore = stage->fGetOtherCars().size();

    fake::clearCalls();
    stage->fUpdate();
    EXPECT_EQ(stage->fGetRemainingTime(), 0);
    ASSERT_NE(stage->fGetSubScene(), nullptr);
    // The frame still resolved the hit and moved everything, but sent no new car.
    EXPECT_EQ(stage->fGetKillCount(), 1);
    EXPECT_EQ(mover->position->fGetX(), 297.0);
    EXPECT_EQ(stage->fGetOtherCars().size(), carsBefore - 1);
    stage->fDraw();
    // The window shows the numbers from before that frame.
    EXPECT_TRUE(contains(fake::calls(), "\"倒した数:0\""));
    EXPECT_TRUE(contains(fake::calls(), "\"逃した数:" + std::to_string(missesBefore) + "\""));
    // The score already holds the 300 of the last hit, although the window beside it still counts
    // no cleared car.
    EXPECT_TRUE(contains(fake::calls(), text(0, 0, "スコア:300 残り時間:0 1速", 0, gFontHud)));

    // From now on the play field stands still.
    stage->fUpdate();
    EXPECT_EQ(mover->position->fGetX(), 297.0);
    EXPECT_EQ(stage->fGetRemainingTime(), 0);
}

TEST_F(PlayStage, NoNewCarInTheLastSecondsOfEachStage) {
    const int cutOffs[] = {300, 240, 180, 120};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        fresh();
        for (int i = 0; i < s; ++i) stage->fNextStage();
        // In the first stage 300 becomes 299 and no car comes, while 301 below becomes 300 and one
        // does. A count equal to the cut-off therefore still allows traffic.
        stage->remainingTime = cutOffs[s];  // counts down to one below the cut-off
        stage->fUpdate();
        EXPECT_TRUE(stage->fGetOtherCars().empty());
        stage->remainingTime = cutOffs[s] + 1;
        stage->fUpdate();
        EXPECT_EQ(stage->fGetOtherCars().size(), 1u);
    }
}

TEST_F(PlayStage, TheRoadStaysSeamlessAndDropsTilesFarOutOnTheLeft) {
    const ObjectPtr firstTile = stage->fGetBackgrounds().front();
    int nearTheEdge = 0;  // frames whose last tile was within one step of the edge
    for (int n = 1; n <= 600; ++n) {
        const ObjectPtr lastBefore = stage->fGetBackgrounds().back();
        const double x = lastBefore->position->fGetX();
        stage->fUpdate();
        const auto& tiles = stage->fGetBackgrounds();
        // A tile is added when this frame's step would take the last one's left edge
        // inside the screen, not only once it is inside.
        EXPECT_EQ(tiles.back() != lastBefore, x + 5.0 < 640.0) << n;
        nearTheEdge += x >= 635.0 && x < 640.0;
        for (size_t i = 1; i < tiles.size(); ++i)
            ASSERT_EQ(tiles[i]->position->fGetX() - tiles[i - 1]->position->fGetX(), 256.0) << n;
        // Together with the even spacing of 256, these two bounds mean that the tiles cover the
        // 640-pixel width without a gap.
        ASSERT_LE(tiles.front()->position->fGetX(), 0.0) << n;
        ASSERT_GE(tiles.back()->position->fGetX() + 256.0, 640.0) << n;
        // Marked in update 104 (x -515 before the move), gone in update 105.
        if (n == 104) {
            EXPECT_EQ(tiles.front(), firstTile);
        }
        if (n == 105) {
            EXPECT_NE(tiles.front(), firstTile);
        }
    }
    // Makes sure the loop really met a last tile between 635 and 640, where the exact limit for
    // adding a tile matters; otherwise the check above could pass without testing it.
    EXPECT_GT(nearTheEdge, 0);
}

TEST_F(PlayStage, CrashExplosionFadesAndAnimatesOnTheSpot) {
    stage->fNextStage();  // SECOND: the road moves -8
    // One lane down puts the vehicle in the taxi's lane, and in the normal livery that meeting is
    // a crash. The 200 updates set next are below the second stage's cut-off of 240, so no other
    // car comes.
    stage->player->fMoveDown();
    stage->remainingTime = 200;
    stage->fAddCar(Kind::TAXI, ELane::MIDDLE, 60.0);
    fake::clearCalls();
    stage->fUpdate();
    ASSERT_EQ(stage->fGetEffects().size(), 1u);
    const EffectPtr boom = stage->fGetEffects()[0];
    // The explosion takes the car's place at 60 and scrolls with the road in the same update: 60 -
    // 8 = 52. Its alpha has also lost its first 8 of 255.
    EXPECT_EQ(boom->fGetPosition()->fGetX(), 52.0);
    EXPECT_EQ(boom->fGetPosition()->fGetY(), 200.0);
    EXPECT_EQ(boom->fGetDrawData()->fGetAlpha(), 247);
    EXPECT_EQ(boom->fGetDrawData()->fGetFrameIndex(), 0);
    std::vector<int> frames;
    for (const auto& f : boom->fGetDrawData()->fGetFrames()) frames.push_back(f->image);
    std::vector<int> expected;
    for (int i = 1; i <= 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Explosion%02d.png", i);
        expected.push_back(image(name));
    }
    EXPECT_EQ(frames, expected);
    fake::clearCalls();
    stage->fDraw();
    const auto draws = fake::callsNamed({"SetDrawBlendMode", "DrawExtendGraph"});
    // The blend mode is put back after the explosion so that later draws do not fade with it. The
    // picture is stretched to a box of 128 by 128 pixels.
    EXPECT_EQ(draws, (std::vector<std::string>{
                         "SetDrawBlendMode(1,247)",
                         "DrawExtendGraph(52,200,180,328," + std::to_string(expected[0]) + ",1)",
                         "SetDrawBlendMode(0,0)"}));

    int highestFrame = 0;
    // One update has already run, so n counts the updates since the crash. The picture changes
    // every third one: index 1 at n = 3 and index 11 at n = 33, when the effect ends.
    for (int n = 2; n <= 33; ++n) {
        stage->fUpdate();
        highestFrame = std::max(highestFrame, boom->fGetDrawData()->fGetFrameIndex());
        if (n == 3) {
            EXPECT_EQ(boom->fGetDrawData()->fGetCurrentImage(), expected[1]);
        }
        if (n == 32) {
            EXPECT_TRUE(boom->fIsAlive());
            // 32 steps of 8 would give 255 - 256 = -1, which is held at 0. The effect is still
            // alive here and ends in the next update, then stays listed for one more.
            EXPECT_EQ(boom->fGetDrawData()->fGetAlpha(), 0);
        }
    }
    EXPECT_FALSE(boom->fIsAlive());
    EXPECT_EQ(highestFrame, 11);  // "Explosion12.png": the last four are never shown
    EXPECT_EQ(stage->fGetEffects().size(), 1u);
    stage->fUpdate();
    EXPECT_TRUE(stage->fGetEffects().empty());
}

TEST_F(PlayStage, NextStageSpeedsUpAndKeepsRoadVehicleAndScore) {
    stage->fAddCar(Kind::POLICE, ELane::TOP, 40.0);
    stage->fUpdate();
    stage->player->fMoveDown();
    stage->player->fToggleColor();
    stage->player->fToggleSiren();
    // This copy holds the same tile pointers, so the comparison in the loop proves that the road
    // keeps its very tiles and does not lay new ones.
    const auto tiles = stage->fGetBackgrounds();
    ASSERT_FALSE(stage->fGetEffects().empty());
    ASSERT_FALSE(stage->fGetOtherCars().empty());

    const double speeds[] = {-8.0, -10.0, -12.0};
    for (int s = 1; s <= 3; ++s) {
        stage->fNextStage();
        EXPECT_EQ(stage->fGetStageIndex(), s);
        EXPECT_EQ(static_cast<int>(stage->fGetSpeedType()), s);
        EXPECT_EQ(stage->fGetScrollSpeed(), speeds[s - 1]);
        EXPECT_EQ(stage->fGetRemainingTime(), 1500);
        // None of these counts goes below zero, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(stage->fGetKillCount() + stage->fGetMissCount() + stage->fGetMaxCombo() +
                      stage->fGetCombo(),
                  0);
        EXPECT_TRUE(stage->fGetOtherCars().empty());
        EXPECT_TRUE(stage->fGetEffects().empty());
        EXPECT_EQ(stage->fGetEnemyGenerator().fGetLevel(), s);
        EXPECT_EQ(stage->fGetEnemyGenerator().fGetScrollSpeed(), speeds[s - 1]);
        EXPECT_EQ(stage->fGetBackgrounds(), tiles);
        for (const auto& t : tiles) EXPECT_EQ(t->speed, speeds[s - 1]);
        EXPECT_EQ(stage->fGetScore(), 300);
        EXPECT_EQ(stage->fGetPlayer().lane, ELane::MIDDLE);
        EXPECT_EQ(stage->fGetPlayer().color, EColor::YELLOW);
        EXPECT_TRUE(stage->fGetPlayer().fIsSirenOn());
    }
    // The fourth hand-over ends the game: the stage index goes on to 4 while the speed stays at
    // FOURTH.
    stage->fNextStage();
    EXPECT_TRUE(stage->fIsGameOver());
    EXPECT_EQ(stage->fGetStageIndex(), 4);
    EXPECT_EQ(stage->fGetSpeedType(), CStage::ESpeedType::FOURTH);
}

TEST_F(PlayStage, VehicleKeysActInTheOrderDownUpSirenLivery) {
    struct Case {
        int downsFirst;  // lanes below TOP to start from
        std::vector<int> keys;
        ELane lane;
        bool siren;
        EColor color;
    };
    using play::kScanDown, play::kScanUp, play::kScanX, play::kScanZ;
    const Case cases[] = {
        {1, {kScanDown, kScanUp}, ELane::MIDDLE, false, EColor::NORMAL},
        {0, {kScanDown, kScanUp, kScanZ, kScanX}, ELane::TOP, true, EColor::YELLOW},
        {2, {kScanDown}, ELane::BOTTOM, false, EColor::NORMAL},
        {0, {kScanUp, 0x17 /* I */}, ELane::TOP, false, EColor::NORMAL},
        {2, {0x17 /* I */}, ELane::MIDDLE, false, EColor::NORMAL},
        {0, {kScanX}, ELane::TOP, false, EColor::YELLOW},
    };
    for (const Case& c : cases) {
        fresh();
        for (int i = 0; i < c.downsFirst; ++i) stage->player->fMoveDown();
        input({});  // the keys are seen up once: Z's latch from the title menu goes
        input(c.keys);
        EXPECT_EQ(stage->fGetPlayer().lane, c.lane);
        EXPECT_EQ(stage->fGetPlayer().fIsSirenOn(), c.siren);
        EXPECT_EQ(stage->fGetPlayer().color, c.color);
        // A held key is one push.
        input(c.keys);
        EXPECT_EQ(stage->fGetPlayer().lane, c.lane);
        EXPECT_EQ(stage->fGetPlayer().fIsSirenOn(), c.siren);
    }
}

TEST_F(PlayStage, ZStillHeldFromTheTitleMenuIsNoSirenPush) {
    input({play::kScanZ});
    input({play::kScanZ});
    EXPECT_FALSE(stage->fGetPlayer().fIsSirenOn());
    input({});
    input({play::kScanZ});
    EXPECT_TRUE(stage->fGetPlayer().fIsSirenOn());
}

TEST_F(PlayStage, TheStageClearWindowTakesTheKeysAndConfirmsAfterItsPause) {
    input({});  // Z seen up: the latch from the title menu is released
    stage->remainingTime = 1;
    stage->fUpdate();
    ASSERT_NE(stage->fGetSubScene(), nullptr);
    for (int n = 0; n < 30; ++n) {
        // Each pass gives input before its update, so the thirtieth try has only 29 updates behind
        // it and is ignored. The next one, after 30, confirms.
        input({play::kScanZ, play::kScanDown});  // too early: ignored, and not the stage's
        stage->fUpdate();
    }
    EXPECT_EQ(stage->fGetStageIndex(), 0);
    EXPECT_EQ(stage->fGetPlayer().lane, ELane::TOP);
    input({play::kScanZ, play::kScanDown});  // pressed during the pause, still held: a push
    EXPECT_EQ(stage->fGetStageIndex(), 1);
    EXPECT_EQ(stage->fGetSubScene(), nullptr);
    EXPECT_EQ(stage->fGetPlayer().lane, ELane::TOP);
    EXPECT_EQ(stage->fGetRemainingTime(), 1500);
}

TEST_F(PlayStage, AfterTheGameNothingMovesAndTheEndIsShown) {
    for (int i = 0; i < 4; ++i) stage->fNextStage();
    ASSERT_TRUE(stage->fIsGameOver());
    const double x = stage->fGetBackgrounds().front()->position->fGetX();
    stage->fUpdate();
    EXPECT_EQ(stage->fGetBackgrounds().front()->position->fGetX(), x);
    const auto hud = hudTexts();
    ASSERT_FALSE(hud.empty());
    EXPECT_EQ(hud.back(), text(100, 200, "げーむおーばー", 0xC8C8C8, gFontLarge));
    EXPECT_EQ(hud.front(), text(0, 0, "スコア:0 残り時間:25 4速", 0, gFontHud));
}

TEST_F(PlayStage, GameOverReturnsToTheTitleOnANewZPushAndSilencesTheSiren) {
    input({});
    input({play::kScanZ});  // the siren goes on and Z stays held through the end
    ASSERT_TRUE(stage->fGetPlayer().fIsSirenOn());
    for (int i = 0; i < 4; ++i) stage->fNextStage();
    // Z has been down since before the end, so this is no new push. Returning to the title takes a
    // step with Z up and then a press.
    input({play::kScanZ});
    EXPECT_EQ(gCurrentScene, stage);
    input({});
    EXPECT_EQ(gCurrentScene, stage);
    fake::clearCalls();
    input({play::kScanZ});
    EXPECT_NE(std::dynamic_pointer_cast<CStartMenu>(gCurrentScene), nullptr);
    const auto stops = fake::callsNamed({"StopSoundMem"});
    for (SE e : {SE::SIREN, SE::GET, SE::EXPLOSION})
        EXPECT_TRUE(contains(stops, "StopSoundMem(" + std::to_string(seHandle(e)) + ")"));
}

TEST_F(PlayStage, BrokenSpeedOrStageIndexStopsNamingTheModule) {
    stage->speedType = static_cast<CStage::ESpeedType>(7);
    try {
        stage->fApplySpeed();
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("CStage.cpp:", 0), 0u) << e.what();
    }
    stage->speedType = CStage::ESpeedType::FIRST;
    // Index 4 is the regular end of the game, so 5 is the first broken value. The speed was put
    // back above so that only the index can raise the error.
    stage->stageIndex = 5;
    try {
        stage->fUpdate();
        ADD_FAILURE() << "no error";
    } catch (const CError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("CStage.cpp:", 0), 0u) << e.what();
    }
}

}  // namespace
