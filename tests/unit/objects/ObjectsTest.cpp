// The play objects on their own: the vehicle, traffic cars, the generator, road tiles
// and effects, with the shared services of a small dat/ tree under the fake.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/PlayWorld.h"
#include "objects/CEffect.h"
#include "objects/CEnemyGenerator.h"
#include "objects/CMedrover.h"
#include "objects/CObject.h"
#include "objects/COtherCar.h"

namespace {

using play::CBoundRandom;
using play::CScriptedRandom;
using Range = std::pair<int32_t, int32_t>;

// Gives each test new globals, services over a new dat tree and a gRandom that answers with the
// low end of every range asked for, so expected values can be worked out by hand. A test that
// needs other draws puts its own generator into gRandom before it builds the object that draws.
class PlayObjects : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fResetGlobals();
        // The tree is made before the services, which get their pictures and sounds from it.
        dat = std::make_unique<play::CDatFolder>();
        play::fBuildServices();
        random = std::make_shared<CBoundRandom>();
        gRandom = random;
        // Drops the calls made while building, so a test may compare the whole call list and not
        // just its tail.
        fake::clearCalls();
    }
    void TearDown() override {
        // The globals go before the folder, the reverse of the order in SetUp.
        fResetGlobals();
        dat.reset();
    }

    static int image(const std::string& name) { return gImageManager->fGetImage(name); }

    // The handle an effect plays with, seen in the call it makes.
    static int seHandle(CSoundManager::ESoundEffect effect) {
        // Clearing on both sides makes the call at index 0 the one from fPlaySe and leaves the
        // caller an empty list. It also wipes earlier calls, so fetch handles before the action
        // under test.
        fake::clearCalls();
        gSoundManager->fPlaySe(effect, false);
        int handle = -1;
        // The scan reads the digits up to the comma. If the first call is not a PlaySoundMem,
        // nothing matches and the handle stays -1; with no call at all, at(0) throws and the test
        // fails.
        std::sscanf(fake::calls().at(0).c_str(), "PlaySoundMem(%d,", &handle);
        fake::clearCalls();
        return handle;
    }

    // Keeps the frame order, so one comparison checks the number of pictures, which they are and
    // which comes first.
    static std::vector<int> frameImages(const CDrawData& d) {
        std::vector<int> out;
        for (const auto& f : d.fGetFrames()) out.push_back(f->image);
        return out;
    }

    static std::string drawGraph(int x, int y, int handle) {
        return "DrawGraph(" + std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string(handle) + ",1)";
    }

    std::unique_ptr<play::CDatFolder> dat;
    std::shared_ptr<CBoundRandom> random;
};

// Passes only if f throws a CError whose text begins with the module name and a colon. Another
// exception type is not caught here and fails the test through gtest.
void expectBrokenRule(const std::function<void()>& f, const std::string& module) {
    try {
        f();
        ADD_FAILURE() << "no error raised, expected one naming " << module;
    } catch (const CError& e) {
        // rfind with position 0 can match at the very start only, so a module name further along
        // in the message does not count.
        EXPECT_EQ(std::string(e.what()).rfind(module + ":", 0), 0u) << e.what();
    }
}

// --- Vehicle ----------------------------------------------------------------------------

TEST_F(PlayObjects, NewVehicleWaitsInTheTopLaneWithOneStillPicture) {
    CMedrover m;
    EXPECT_EQ(m.lane, ELane::TOP);
    EXPECT_EQ(m.color, EColor::NORMAL);
    EXPECT_FALSE(m.fIsSirenOn());
    EXPECT_EQ(m.position->fGetX(), 40.0);
    EXPECT_EQ(m.position->fGetY(), 100.0);
    EXPECT_EQ(frameImages(*m.fGetDrawData()), std::vector<int>{image("medrover_normal.png")});
    // With a single frame, a hundred updates must leave the same picture, and with no move the
    // same place.
    for (int i = 0; i < 100; ++i) m.fUpdate();
    fake::clearCalls();
    m.fDraw();
    EXPECT_EQ(fake::calls(),
              std::vector<std::string>{drawGraph(40, 100, image("medrover_normal.png"))});
}

TEST_F(PlayObjects, LaneChangesMoveOneRowAndStopAtTheEdges) {
    // One move and the state expected after it. The steps run on one vehicle, so each row starts
    // where the row before ended, and both edges are pushed against once they are reached.
    struct Step {
        bool up;
        ELane lane;
        double y;
        bool placed;  // a new position object
    };
    const Step steps[] = {
        {true, ELane::TOP, 100.0, false},    {false, ELane::MIDDLE, 200.0, true},
        {false, ELane::BOTTOM, 300.0, true}, {false, ELane::BOTTOM, 300.0, false},
        {true, ELane::MIDDLE, 200.0, true},  {true, ELane::TOP, 100.0, true},
        {true, ELane::TOP, 100.0, false},
    };
    CMedrover m;
    for (const Step& s : steps) {
        const PointD before = m.position;
        const double beforeY = before->fGetY();
        s.up ? m.fMoveUp() : m.fMoveDown();
        EXPECT_EQ(m.lane, s.lane);
        EXPECT_EQ(m.position->fGetX(), 40.0);
        EXPECT_EQ(m.position->fGetY(), s.y);
        // Compares the pointers, not the coordinates: a real move swaps in a new point, while a
        // move refused at the edge keeps the old one.
        EXPECT_EQ(m.position != before, s.placed);
        // A holder of the old position keeps the old coordinates.
        EXPECT_EQ(before->fGetY(), beforeY);
    }
}

TEST_F(PlayObjects, SirenLoopsAndFlashesThenStopsEverySound) {
    const int siren = seHandle(CSoundManager::ESoundEffect::SIREN);
    const int get = seHandle(CSoundManager::ESoundEffect::GET);
    const int boom = seHandle(CSoundManager::ESoundEffect::EXPLOSION);
    const int lit = image("medrover_normal_on.png");
    const int plain = image("medrover_normal.png");
    CMedrover m;

    m.fToggleSiren();
    EXPECT_TRUE(m.fIsSirenOn());
    EXPECT_EQ(fake::calls(),
              std::vector<std::string>{"PlaySoundMem(" + std::to_string(siren) + ",3,1)"});
    EXPECT_EQ(frameImages(*m.fGetDrawData()), (std::vector<int>{lit, plain}));
    // Lit for the first 32 updates, then each picture for 33.
    const std::map<int, int> shownAfter = {{32, lit}, {33, plain}, {65, plain}, {66, lit}};
    // The checks sit on both sides of each change: still lit after 32 updates, plain from 33 to
    // 65, lit again at 66, which is 33 updates after the first change.
    for (int n = 1; n <= 66; ++n) {
        m.fUpdate();
        if (shownAfter.count(n)) {
            EXPECT_EQ(m.fGetDrawData()->fGetCurrentImage(), shownAfter.at(n)) << n;
        }
    }

    fake::clearCalls();
    m.fToggleSiren();
    EXPECT_FALSE(m.fIsSirenOn());
    // All three effects must be stopped, though only the siren was started here. The search
    // accepts the stops in any order and among others.
    const auto stops = fake::callsNamed({"StopSoundMem"});
    for (int h : {siren, get, boom})
        EXPECT_NE(std::find(stops.begin(), stops.end(), "StopSoundMem(" + std::to_string(h) + ")"),
                  stops.end())
            << h;
    EXPECT_TRUE(fake::callsNamed({"PlaySoundMem"}).empty());
    EXPECT_EQ(frameImages(*m.fGetDrawData()), std::vector<int>{plain});
}

TEST_F(PlayObjects, LiveryChangeWhileSirenSoundsRestartsOnTheLitPicture) {
    CMedrover m;
    // Leaves the starting lane first, so the checks on lane and height below would notice a livery
    // change that put the vehicle back at the top.
    m.fMoveDown();
    m.fToggleSiren();
    // Forty updates fall within the 33 to 65 where the plain picture shows, so the return to frame
    // 0 after the livery change can be seen.
    for (int i = 0; i < 40; ++i) m.fUpdate();
    ASSERT_EQ(m.fGetDrawData()->fGetFrameIndex(), 1);

    fake::clearCalls();
    m.fToggleColor();
    EXPECT_EQ(m.color, EColor::YELLOW);
    EXPECT_TRUE(m.fIsSirenOn());
    // The siren sounds on without a break: the change of livery neither stops nor restarts it.
    EXPECT_TRUE(fake::callsNamed({"StopSoundMem", "PlaySoundMem"}).empty());
    EXPECT_EQ(frameImages(*m.fGetDrawData()),
              (std::vector<int>{image("medrover_yellow_on.png"), image("medrover_yellow.png")}));
    EXPECT_EQ(m.fGetDrawData()->fGetFrameIndex(), 0);
    EXPECT_EQ(m.lane, ELane::MIDDLE);
    EXPECT_EQ(m.position->fGetY(), 200.0);

    m.fToggleColor();
    EXPECT_EQ(m.color, EColor::NORMAL);
    EXPECT_EQ(frameImages(*m.fGetDrawData()),
              (std::vector<int>{image("medrover_normal_on.png"), image("medrover_normal.png")}));
}

TEST_F(PlayObjects, LaneOrLiveryOutOfRangeStopsNamingTheModule) {
    CMedrover m;
    m.lane = static_cast<ELane>(3);
    expectBrokenRule([&] { m.fUpdatePosition(); }, "CMedrover.cpp");
    // Puts the lane right again, so the livery is the one value out of range in the next check.
    m.lane = ELane::TOP;
    m.color = static_cast<EColor>(2);
    expectBrokenRule([&] { m.fSetupDrawData(); }, "CMedrover.cpp");
    // Here the constructor itself has to refuse the lane, so no car with a bad row comes into
    // being.
    expectBrokenRule(
        [] { COtherCar("taxi.png", 100, EColor::YELLOW, 2.0, -5.0, 128, static_cast<ELane>(-1)); },
        "COtherCar.cpp");
}

// --- Traffic cars ----------------------------------------------------------------------

TEST_F(PlayObjects, CarEntersAtTheRightEdgeInItsRowAndDriftsLeft) {
    const std::pair<ELane, double> rows[] = {
        {ELane::BOTTOM, 300.0}, {ELane::MIDDLE, 200.0}, {ELane::TOP, 100.0}};
    for (const auto& [lane, y] : rows) {
        COtherCar car("police.png", 300, EColor::NORMAL, 2.0, -8.0, 128, lane);
        EXPECT_EQ(car.position->fGetX(), 640.0);
        EXPECT_EQ(car.position->fGetY(), y);
        // Each update moves the car by its own speed plus the scroll speed: 2 - 8 = -6 takes 640
        // to 634, then 2 - 12 = -10 takes it to 624. The new scroll speed counts from the next
        // update.
        car.fUpdate();
        EXPECT_EQ(car.position->fGetX(), 634.0);
        car.fSetScrollSpeed(-12.0);
        car.fUpdate();
        EXPECT_EQ(car.position->fGetX(), 624.0);
        fake::clearCalls();
        car.fDraw();
        EXPECT_EQ(fake::calls(), std::vector<std::string>{
                                     drawGraph(624, static_cast<int>(y), image("police.png"))});
    }
}

TEST_F(PlayObjects, CarEscapesTwoSizesBeyondEitherEdgeButStillMoves) {
    // With size 128 the limits are -256 on the left and 640 + 256 = 896 on the right, both still
    // inside. The place before the move decides: -255 ends up at -261 and stays, while 897 ends up
    // at 891 and has escaped.
    const std::pair<double, bool> cases[] = {
        {-255.0, true}, {-256.0, true}, {-257.0, false}, {896.0, true}, {897.0, false}};
    for (const auto& [x, stays] : cases) {
        COtherCar car("taxi.png", 100, EColor::YELLOW, 2.0, -8.0, 128, ELane::BOTTOM);
        car.position->fSetX(x);
        car.fUpdate();
        EXPECT_EQ(car.fIsAlive(), stays) << x;
        EXPECT_EQ(car.escaped, !stays) << x;
        EXPECT_EQ(car.position->fGetX(), x - 6.0) << x;
    }
}

// --- Generator ------------------------------------------------------------------------

TEST_F(PlayObjects, GeneratorDrawsKindLaneAndIntervalInThatOrder) {
    struct Case {
        int32_t level;
        double speed;
        bool maximum;
        const char* image;
        ELane lane;
        Range kindRange;
        Range interval;
    };
    // The low and the high end of every draw, per level. On levels 0 and 1 kind 0 is a taxi and
    // kind 4 a police car; on levels 2 and 3 it is 0 for police and 1 for a taxi. Lane draw 0
    // gives the bottom row and 2 the top.
    const Case cases[] = {
        {0, -5.0, false, "taxi.png", ELane::BOTTOM, {0, 4}, {30, 50}},
        {1, -8.0, false, "police.png", ELane::BOTTOM, {0, 4}, {24, 40}},
        {2, -10.0, false, "police.png", ELane::BOTTOM, {0, 1}, {18, 30}},
        {3, -12.0, false, "police.png", ELane::BOTTOM, {0, 1}, {15, 25}},
        {0, -5.0, true, "police.png", ELane::TOP, {0, 4}, {30, 50}},
        {1, -8.0, true, "taxi.png", ELane::TOP, {0, 4}, {24, 40}},
        {2, -10.0, true, "taxi.png", ELane::TOP, {0, 1}, {18, 30}},
        {3, -12.0, true, "taxi.png", ELane::TOP, {0, 1}, {15, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.maximum ? " max" : " min"));
        auto r = std::make_shared<CBoundRandom>(c.maximum);
        gRandom = r;
        CEnemyGenerator gen(c.level);
        gen.fSetScrollSpeed(c.speed);
        std::vector<OtherCarPtr> cars;
        gen.fGenerate(cars);
        ASSERT_EQ(cars.size(), 1u);
        // The whole list is compared, so an extra draw or a changed order fails too. Either would
        // shift what a seeded run produces.
        EXPECT_EQ(r->draws, (std::vector<Range>{c.kindRange, {0, 2}, c.interval}));
        const COtherCar& car = *cars[0];
        const bool taxi = std::string(c.image) == "taxi.png";
        EXPECT_EQ(car.drawData->fGetCurrentImage(), image(c.image));
        EXPECT_EQ(car.score, taxi ? 100 : 300);
        EXPECT_EQ(car.color, taxi ? EColor::YELLOW : EColor::NORMAL);
        EXPECT_EQ(car.lane, c.lane);
        EXPECT_EQ(car.fGetScrollSpeed(), c.speed);
        EXPECT_EQ(car.fGetOwnSpeed(), 2.0);
        EXPECT_EQ(car.fGetSize(), 128);
        // The next car comes the drawn number of calls later.
        const int32_t gap = c.maximum ? c.interval.second : c.interval.first;
        // The first call sent a car at once and drew the gap. For a gap of 30, the next 29 calls
        // add nothing and the 30th sends the second car.
        for (int32_t call = 1; call < gap; ++call) gen.fGenerate(cars);
        EXPECT_EQ(cars.size(), 1u);
        gen.fGenerate(cars);
        EXPECT_EQ(cars.size(), 2u);
    }
}

TEST_F(PlayObjects, GeneratorBeyondTheFourLevelsNeverSendsNorCountsDown) {
    // The nearest values outside levels 0 to 3, one on each side.
    for (int32_t level : {4, -1}) {
        // The fixture's generator records across both rounds, so the list is emptied for the check
        // at the end of each.
        random->draws.clear();
        CEnemyGenerator gen(level);
        gen.fSetScrollSpeed(-5.0);
        std::vector<OtherCarPtr> cars;
        for (int i = 0; i < 100; ++i) gen.fGenerate(cars);
        EXPECT_TRUE(cars.empty());
        EXPECT_EQ(gen.fGetTimer(), 0);
        EXPECT_TRUE(random->draws.empty());
    }
}

TEST_F(PlayObjects, SeededGeneratorSpacesCarsThirtyToFiftyCallsApart) {
    // A fixed seed makes the run repeatable, so the ranges checked below do not pass or fail by
    // chance from one run to the next.
    gRandom = std::make_shared<CRandom>(20240601);
    CEnemyGenerator gen(0);
    gen.fSetScrollSpeed(-5.0);
    std::vector<OtherCarPtr> cars;
    std::vector<int> spawnCalls;
    for (int call = 0; call < 20000; ++call) {
        const size_t before = cars.size();
        gen.fGenerate(cars);
        if (cars.size() != before) spawnCalls.push_back(call);
    }
    // Gaps of 30 to 50 average 40, so about 500 cars are due; if all gaps were 50 there would be
    // exactly 400. It asserts, as front() below needs a car to exist.
    ASSERT_GT(spawnCalls.size(), 400u);
    EXPECT_EQ(spawnCalls.front(), 0);
    std::map<int, int> gaps;
    for (size_t i = 1; i < spawnCalls.size(); ++i) ++gaps[spawnCalls[i] - spawnCalls[i - 1]];
    // The map is sorted by gap, so its first and last keys are the shortest and longest seen. Both
    // ends of the range must turn up, not just stay unbroken.
    EXPECT_EQ(gaps.begin()->first, 30);
    EXPECT_EQ(gaps.rbegin()->first, 50);
    int taxis = 0;
    std::map<ELane, int> lanes;
    for (const auto& car : cars) {
        taxis += car->color == EColor::YELLOW;
        ++lanes[car->lane];
    }
    EXPECT_EQ(lanes.size(), 3u);
    const double share = static_cast<double>(taxis) / static_cast<double>(cars.size());
    // One kind in five is a taxi on level 0, so the share should lie near 0.2; the band leaves
    // 0.08 on either side for chance.
    EXPECT_GT(share, 0.12);
    EXPECT_LT(share, 0.28);
}

TEST_F(PlayObjects, GeneratorWithoutScrollSpeedIsABrokenRule) {
    CEnemyGenerator gen(0);
    std::vector<OtherCarPtr> cars;
    expectBrokenRule([&] { gen.fGenerate(cars); }, "CEnemyGenerator.cpp");
    // The error has to come before a car is added, so the list is left as it was.
    EXPECT_TRUE(cars.empty());
}

// --- Road tiles -----------------------------------------------------------------------

TEST_F(PlayObjects, RoadTileEndsOnlyFarBeyondEitherEdge) {
    // Both limits, -512 and 1152, still count as inside, and the place before the move is what is
    // tested: a tile at -512 goes to -517 and stays alive for now.
    const std::pair<double, bool> cases[] = {
        {-513.0, false}, {-512.0, true}, {1152.0, true}, {1153.0, false}};
    for (const auto& [x, stays] : cases) {
        const PointD at = fNewPoint(x, 0.0);
        CObject tile("bg.png", at, -5.0);
        tile.fUpdate();
        EXPECT_EQ(tile.fIsAlive(), stays) << x;
        EXPECT_EQ(tile.position, at);  // moved in place, the given object itself
        EXPECT_EQ(at->fGetX(), x - 5.0);
    }
}

// --- Effects --------------------------------------------------------------------------

TEST_F(PlayObjects, EffectSpinComesFromTwoDrawsSizeThenSign) {
    struct Case {
        std::shared_ptr<CRandom> random;
        int32_t spin;
    };
    // The first draw is the size, 10 to 20, and the second the sign, 0 for minus and 1 for plus.
    // All low gives -10, all high 20; the scripted pairs show that size and sign are independent.
    const Case cases[] = {{std::make_shared<CBoundRandom>(false), -10},
                          {std::make_shared<CBoundRandom>(true), 20},
                          {std::make_shared<CScriptedRandom>(std::deque<int32_t>{13, 1}), 13},
                          {std::make_shared<CScriptedRandom>(std::deque<int32_t>{17, 0}), -17}};
    for (const Case& c : cases) {
        // The effect draws while it is constructed, so the generator must be in place before that.
        gRandom = c.random;
        CEffect e(CDrawData::fCreateDrawData(image("taxi.png")), fNewPoint(0, 0), fNewPoint(0, 0),
                  10, -5.0, 0);
        EXPECT_EQ(e.fGetSpin(), c.spin);
    }
    auto r = std::make_shared<CBoundRandom>();
    gRandom = r;
    CEffect e(CDrawData::fCreateDrawData(image("taxi.png")), fNewPoint(0, 0), fNewPoint(0, 0), 10,
              -5.0, 0);
    EXPECT_EQ(r->draws, (std::vector<Range>{{10, 20}, {0, 1}}));
}

TEST_F(PlayObjects, EffectWithNoLifeEndsAtOnceYetMovesAndDrawsOnce) {
    const PointD start = fNewPoint(100.0, 100.0);
    CEffect e(CDrawData::fCreateDrawData(image("taxi.png")), start, fNewPoint(3.0, 4.0), 0, -5.0,
              0);
    EXPECT_TRUE(e.fIsAlive());
    // The scroll speed adds to the sideways speed only: 3 - 5 = -2 and 4 take the point from (100,
    // 100) to (98, 104), in the same update that ends the effect.
    e.fUpdate();
    EXPECT_FALSE(e.fIsAlive());
    EXPECT_EQ(e.fGetPosition()->fGetX(), 98.0);
    EXPECT_EQ(e.fGetPosition()->fGetY(), 104.0);
    // The position is replaced, so whoever handed it over keeps the old point.
    EXPECT_EQ(start->fGetX(), 100.0);
    EXPECT_EQ(start->fGetY(), 100.0);
    fake::clearCalls();
    e.fDraw();
    EXPECT_EQ(fake::calls(), std::vector<std::string>{drawGraph(98, 104, image("taxi.png"))});
}

TEST_F(PlayObjects, DefeatEffectFromTheTopLaneEndsAtItsThirtySecondUpdate) {
    auto sprite = CDrawData::fCreateDrawData(image("police.png"));
    sprite->fSetRotationEnabled(true);
    sprite->fSetAngle(10.0);
    CEffect e(sprite, fNewPoint(40.0, 100.0), fNewPoint(15.0, -10.0), 100, -5.0, 0);
    ASSERT_EQ(e.fGetSpin(), -10);
    // Rising 10 per update, the effect reaches 100 - 310 = -210 after 31. The 31st update still
    // saw -200 and let it live; the 32nd sees -210 and ends it.
    for (int n = 1; n <= 31; ++n) e.fUpdate();
    EXPECT_TRUE(e.fIsAlive());
    EXPECT_EQ(e.fGetPosition()->fGetY(), -210.0);
    e.fUpdate();
    EXPECT_FALSE(e.fIsAlive());
    EXPECT_EQ(e.fGetPosition()->fGetX(), 40.0 + 32 * 10.0);
    // The effect turns the very sprite it was given, by its spin of -10 per update. The angle runs
    // on to -310 and is not brought back into a full circle.
    EXPECT_EQ(sprite->fGetAngle(), 10.0 - 32 * 10.0);
    EXPECT_EQ(sprite->fGetAlpha(), 255);  // no fading with alpha step 0
}

TEST_F(PlayObjects, EffectLeavingSidewaysEndsBeforeItsLife) {
    // x beyond 840 ends it; the limit is checked before the move.
    CEffect e(CDrawData::fCreateDrawData(image("taxi.png")), fNewPoint(820.0, 300.0),
              fNewPoint(30.0, -10.0), 100, -5.0, 0);
    // Each update moves it 30 - 5 = 25 to the right, so the first sees 820 and the second 845.
    // Life drops on the ending update as well, which is why 98 of 100 remain.
    e.fUpdate();
    EXPECT_TRUE(e.fIsAlive());  // was at 820
    e.fUpdate();
    EXPECT_FALSE(e.fIsAlive());  // was at 845
    EXPECT_EQ(e.fGetLife(), 98);
}

}  // namespace
