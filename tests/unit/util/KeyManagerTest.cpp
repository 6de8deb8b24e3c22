// The live key manager (keyboard and pad tables, push latch, directions, pad buttons)
// and the auto-repeat on top of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "util/CKeyManager.h"
#include "util/Define.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using K = ENUM_GAME_KEY;

namespace {

// Scan codes the tests press.
constexpr int kJ = 0x24, kI = 0x17, kL = 0x26, kK = 0x25;
constexpr int kLeftArrow = 0xCB, kZ = 0x2C;

// The fake keyboard and pad are global, so they are cleared on both sides of each test and no held
// key leaks into the next one.
class KeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }

    // The keys down in a fresh snapshot, as numbers.
    static std::vector<int> fDownKeys(CKeyManager& km) {
        // fIsPressed reads the snapshot, so without this update the list would show the state of
        // an earlier call.
        km.fUpdate();
        std::vector<int> down;
        for (int k = 0; k < KEY_COUNT; ++k) {
            if (km.fIsPressed(static_cast<K>(k))) down.push_back(k);
        }
        return down;
    }
};

// Both ends are included: fRange(15, 27) gives thirteen keys.
std::vector<int> fRange(int from, int to) {
    std::vector<int> v;
    for (int k = from; k <= to; ++k) v.push_back(k);
    return v;
}

// --- Tables ---------------------------------------------------------------------------

TEST_F(KeyManagerTest, EachKeyboardCodeServesItsKeys) {
    // clang-format off
    const struct {
        // Keys 0 to 3 are the general directions and 4 to 7 the arrows alone. J therefore serves
        // only key 0, while the left arrow serves 0 and 4.
        int code;
        std::vector<int> keys;
    } cases[] = {
        {kJ, {0}},          {kI, {1}},          {kL, {2}},          {kK, {3}},
        {kLeftArrow, {0, 4}}, {0xC8, {1, 5}},   {0xCD, {2, 6}},     {0xD0, {3, 7}},
        {kZ, {8}},          {0x2D, {9}},        {0x2E, {10}},       {0x1E, {11}},
        {0x1F, {12}},       {0x20, {13}},       {0x39, {14}},       {0x3B, {15}},
        {0x3C, {16}},       {0x3D, {17}},       {0x3E, {18}},       {0x3F, {19}},
        {0x40, {20}},       {0x41, {21}},       {0x42, {22}},       {0x43, {23}},
        {0x44, {24}},       {0x57, {25}},       {0x58, {26}},       {0x01, {27}},
        {0x10, {}},  // Q serves no key
    };
    // clang-format on
    CKeyManager km;
    for (const auto& c : cases) {
        // Keys stay down until released, so the previous row's key would otherwise show up in this
        // row's list.
        fake::releaseAllKeys();
        fake::setKey(c.code, true);
        EXPECT_EQ(fDownKeys(km), c.keys) << "scan code " << c.code;
    }
}

// The push latch belongs to the game key, not to the scan code: two physical keys held for LEFT
// still yield a single push, and the second question is answered false.
TEST_F(KeyManagerTest, LetterAndArrowTogetherAreOneLeft) {
    CKeyManager km;
    fake::setKey(kJ, true);
    fake::setKey(kLeftArrow, true);
    EXPECT_THAT(fDownKeys(km), ElementsAre(0, 4));
    EXPECT_TRUE(km.fIsPushed(K::LEFT, true));
    EXPECT_FALSE(km.fIsPushed(K::LEFT, true));
}

TEST_F(KeyManagerTest, EachPadBitServesItsKeys) {
    const struct {
        // The four low bits are directions and, like the arrow keys, each serve two game keys. The
        // top bit appears in the masks of keys 15 to 27, so it sets all thirteen at once.
        int bits;
        std::vector<int> keys;
    } cases[] = {
        {0x1, {3, 7}}, {0x2, {0, 4}}, {0x4, {2, 6}},
        {0x8, {1, 5}}, {0x10, {8}},   {0x20, {9}},
        {0x40, {10}},  {0x80, {11}},  {0x100, {12}},
        {0x200, {13}}, {0x400, {}},   {0x800, {14}},  // button 7 serves no key
        {0x1000, {}},  {0x2000, {}},  {static_cast<int>(0x80000000u), fRange(15, 27)},
    };
    CKeyManager km;
    km.fSetupPadButtonFromSetting();  // no setting: the masks stay as built
    for (const auto& c : cases) {
        fake::setPad(c.bits);
        EXPECT_EQ(fDownKeys(km), c.keys) << "pad bits " << c.bits;
    }
}

// Only bits 0x10 to 0x2000 count as buttons; directions and higher bits give -1. When several are
// down the lowest wins: 0xC00 is 0x800 and 0x400 together and answers 0x400.
TEST_F(KeyManagerTest, PressedJoypadButtonIsTheLowestButtonBit) {
    const struct {
        int bits;
        int button;
    } cases[] = {
        {0, -1},          {0xF, -1},    {0x400, 0x400},
        {0xC00, 0x400},   {0x30, 0x10}, {0x3000, 0x1000},
        {0x2000, 0x2000}, {0x4000, -1}, {static_cast<int>(0x80000000u), -1},
    };
    CKeyManager km;
    fake::setKey(kZ, true);  // the keyboard plays no part
    for (const auto& c : cases) {
        fake::setPad(c.bits);
        EXPECT_EQ(km.fGetPressedJoypadButton(), c.button) << "pad bits " << c.bits;
    }
}

// Records which keyboard keys the keyboard test asks for and whether the pad is asked.
class CProbeManager : public CKeyManager {
public:
    // Notes the code, then asks the real test, so the recorded order is the order in which the
    // manager tries its codes.
    int32_t fHitKey(int32_t scanCode) override {
        codesAsked.push_back(scanCode);
        return CKeyManager::fHitKey(scanCode);
    }
    // Reports KEY_C as down whatever the pad holds. A caller that sees KEY_C down with nothing
    // pressed must have come through this override.
    int32_t fIsJoypadDown(ENUM_GAME_KEY key) override {
        ++padTests;
        return key == K::KEY_C ? 1 : CKeyManager::fIsJoypadDown(key);
    }
    std::vector<int> codesAsked;
    int padTests = 0;
};

// LEFT is bound to J and the left arrow. With J already down the arrow is still asked, so a change
// that stops at the first hit would fail here.
TEST_F(KeyManagerTest, DirectionKeysTestBothCodesEvenWhenTheFirstIsDown) {
    CProbeManager km;
    fake::setKey(kJ, true);
    EXPECT_NE(km.fIsKeyboardDown(K::LEFT), 0);
    EXPECT_THAT(km.codesAsked, ElementsAre(kJ, kLeftArrow));
    km.codesAsked.clear();
    EXPECT_EQ(km.fIsKeyboardDown(K::ARROW_LEFT), 0);
    EXPECT_THAT(km.codesAsked, ElementsAre(kLeftArrow));
    km.codesAsked.clear();
    km.fIsKeyboardDown(K::KEY_Z);
    EXPECT_THAT(km.codesAsked, ElementsAre(kZ));
}

// The player's table: managers made after the setter read it, one made before keeps
// the table it was made with; a key may have several keyboard keys or none.
TEST_F(KeyManagerTest, BindingsServeManagersMadeAfterThem) {
    // The table is taken at construction, so the order of the manager and setter lines below is
    // what the test is about.
    CKeyManager before;
    TKeyBindings bindings = fDefaultKeyBindings();
    bindings[static_cast<size_t>(K::KEY_Z)] = {{0x10, 0x11}, 0x40};  // Q or W, pad button 3
    bindings[static_cast<size_t>(K::KEY_C)] = {{}, 0x10};            // pad only
    fSetKeyBindings(bindings);
    CKeyManager after;
    // Puts the shared default back for later tests. It also proves that the manager just made has
    // its own copy, since its answers below still follow the changed table.
    fSetKeyBindings(fDefaultKeyBindings());
    const struct {
        // -1 means that no keyboard key is pressed in this row.
        int scanCode;
        int pad;
        std::vector<int> before, after;
    } cases[] = {
        {kZ, 0, {8}, {}},      {0x10, 0, {}, {8}},    {0x11, 0, {}, {8}}, {0x2E, 0, {10}, {}},
        {-1, 0x40, {10}, {8}}, {-1, 0x10, {8}, {10}}, {kJ, 0, {0}, {0}},  // the rest as it was
    };
    for (const auto& c : cases) {
        fake::releaseAllKeys();
        if (c.scanCode >= 0) fake::setKey(c.scanCode, true);
        fake::setPad(c.pad);
        // The two pad rows show the swap: 0x40 is key 10 before and key 8 after, while 0x10 goes
        // from 8 to 10. Scan code 0x2E serves nothing afterwards, because KEY_C kept no keyboard
        // code.
        EXPECT_EQ(fDownKeys(before), c.before) << "code " << c.scanCode << " pad " << c.pad;
        EXPECT_EQ(fDownKeys(after), c.after) << "code " << c.scanCode << " pad " << c.pad;
    }
    // A key without a keyboard binding answers -1 instead of a scan code.
    EXPECT_EQ(after.fGetKeyCode(K::KEY_C), -1);
}

TEST_F(KeyManagerTest, DownNowGoesThroughTheOverridableTests) {
    CProbeManager km;
    fake::setKey(kJ, true);
    EXPECT_TRUE(km.fIsDownNow(K::LEFT));
    EXPECT_EQ(km.padTests, 0);  // the keyboard answered: the pad is not asked
    // No key or pad bit is set for KEY_C: the keyboard says no, the pad is asked once, and the
    // override alone makes this true.
    EXPECT_TRUE(km.fIsDownNow(K::KEY_C));
    EXPECT_EQ(km.padTests, 1);
    // The snapshot is filled through the same overridable tests, so KEY_C counts as pressed there
    // too.
    km.fUpdate();
    EXPECT_TRUE(km.fIsPressed(K::KEY_C));
}

// --- Snapshot and push latch -----------------------------------------------------------

TEST_F(KeyManagerTest, DownNowAsksAfreshWhilePressedReadsTheSnapshot) {
    CKeyManager km;
    fake::setKey(kZ, true);
    EXPECT_TRUE(km.fIsDownNow(K::KEY_Z));
    // The key is down, but no fUpdate has run since, so the snapshot still says up.
    EXPECT_FALSE(km.fIsPressed(K::KEY_Z));
    km.fUpdate();
    fake::setKey(kZ, false);
    EXPECT_FALSE(km.fIsDownNow(K::KEY_Z));
    EXPECT_TRUE(km.fIsPressed(K::KEY_Z));
    // With false as second argument the question reads the snapshot, just as fIsPressed does, and
    // misses the release.
    EXPECT_TRUE(km.fIsPushed(K::KEY_Z, false));
}

// A true answer sets the latch, and only a latching question asked while the key is up clears it.
// In frame 4 nobody asks, so frame 5 still finds the latch set and answers false; the question in
// frame 6 clears it, and frame 7 is a push again.
TEST_F(KeyManagerTest, PushLatchTimeline) {
    // Per frame: is Z held, how many push queries, and their answers.
    // clang-format off
    const struct {
        bool held;
        std::vector<bool> answers;
    } frames[] = {
        {true, {true, false}},  // the first caller wins
        {true, {false}},
        {true, {false}},
        {false, {}},            // released unseen ...
        {true, {false}},        // ... so the new press is not a push
        {false, {false}},       // a query while up releases the latch
        {true, {true}},
        {true, {}},
        {false, {}},
    };
    // clang-format on
    CKeyManager km;
    int n = 0;
    for (const auto& f : frames) {
        ++n;
        fake::setKey(kZ, f.held);
        km.fUpdate();
        // The plain question must leave the latch alone. Were it to clear the latch in frame 4,
        // where the key is up, frame 5 would wrongly count as a new push.
        EXPECT_EQ(km.fIsPushed(K::KEY_Z, false), f.held) << "frame " << n;
        for (size_t q = 0; q < f.answers.size(); ++q) {
            EXPECT_EQ(km.fIsPushed(K::KEY_Z, true), f.answers[q]) << "frame " << n << " q " << q;
        }
    }
}

// Setting the latch by hand makes a key that is already held look used up. The player has to let
// go, and a latching question has to see the key up, before the next press counts.
TEST_F(KeyManagerTest, PresetLatchHidesAHeldConfirm) {
    CKeyManager km;
    km.pushLatch[static_cast<size_t>(K::KEY_Z)] = true;
    fake::setKey(kZ, true);
    km.fUpdate();
    EXPECT_FALSE(km.fIsPushed(K::KEY_Z, true));
    EXPECT_TRUE(km.pushLatch[static_cast<size_t>(K::KEY_Z)]);  // fUpdate leaves it alone
    fake::setKey(kZ, false);
    km.fUpdate();
    // This question is needed for its effect as well as its answer: it is what releases the latch
    // for the press below.
    EXPECT_FALSE(km.fIsPushed(K::KEY_Z, true));
    fake::setKey(kZ, true);
    km.fUpdate();
    EXPECT_TRUE(km.fIsPushed(K::KEY_Z, true));
}

// --- Directions ------------------------------------------------------------------------

struct DirectionRow {
    // Whether each general direction is held; the letter keys J, I, L and K stand for them in the
    // test.
    bool left, up, right, down;
    EDirectionTenkey expected;
};
// All sixteen combinations, counted in binary with left as the highest digit. Opposites do not
// cancel: left beats right and up beats down, so left, right and down together give DOWN_LEFT.
const DirectionRow kDirections[] = {
    {false, false, false, false, EDirectionTenkey::NEUTRAL},
    {false, false, false, true, EDirectionTenkey::DOWN},
    {false, false, true, false, EDirectionTenkey::RIGHT},
    {false, false, true, true, EDirectionTenkey::DOWN_RIGHT},
    {false, true, false, false, EDirectionTenkey::UP},
    {false, true, false, true, EDirectionTenkey::UP},
    {false, true, true, false, EDirectionTenkey::UP_RIGHT},
    {false, true, true, true, EDirectionTenkey::UP_RIGHT},
    {true, false, false, false, EDirectionTenkey::LEFT},
    {true, false, false, true, EDirectionTenkey::DOWN_LEFT},
    {true, false, true, false, EDirectionTenkey::LEFT},
    {true, false, true, true, EDirectionTenkey::DOWN_LEFT},
    {true, true, false, false, EDirectionTenkey::UP_LEFT},
    {true, true, false, true, EDirectionTenkey::UP_LEFT},
    {true, true, true, false, EDirectionTenkey::UP_LEFT},
    {true, true, true, true, EDirectionTenkey::UP_LEFT},
};

TEST_F(KeyManagerTest, DirectionsFromTheSnapshot) {
    CKeyManager km;
    for (const DirectionRow& r : kDirections) {
        const std::string row = std::to_string(r.left) + std::to_string(r.up) +
                                std::to_string(r.right) + std::to_string(r.down);
        // Checks the bare rule first, then the same row through keys and snapshot, so a failure
        // shows whether the rule or the key reading is at fault.
        EXPECT_EQ(fDirectionFrom(r.left, r.up, r.right, r.down), r.expected) << row;
        fake::setKey(kJ, r.left);
        fake::setKey(kI, r.up);
        fake::setKey(kL, r.right);
        fake::setKey(kK, r.down);
        km.fUpdate();
        EXPECT_EQ(km.fGetDirection(), r.expected) << row;
    }
    // The last row leaves all four letters down; they must be up for the pad alone to decide the
    // direction.
    fake::releaseAllKeys();
    fake::setPad(0x2 | 0x8);  // pad left and up
    km.fUpdate();
    EXPECT_EQ(km.fGetDirection(), EDirectionTenkey::UP_LEFT);
}

// --- Broken rules ------------------------------------------------------------------------

TEST_F(KeyManagerTest, EdgeQueriesAreNotSupported) {
    CKeyManager km;
    // Both queries throw a CError for a valid key, so callers cannot use them to detect a press.
    // Reaching FAIL means that one of them returned.
    for (auto query : {&CKeyManager::fIsPushedOnce, &CKeyManager::fIsPushedOnceAlt}) {
        try {
            (km.*query)(K::KEY_Z);
            FAIL() << "no error";
        } catch (const CError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Dummy"));
        }
    }
}

TEST_F(KeyManagerTest, KeysOutsideTheEnumerationAreIndexErrors) {
    // One entry for each way in that takes a key. fIsPushed appears with both flags because the
    // range rule must hold whether or not the latch is used.
    const std::vector<std::function<void(CKeyManager&, K)>> uses = {
        [](CKeyManager& m, K k) { m.fIsDownNow(k); },
        [](CKeyManager& m, K k) { m.fIsPressed(k); },
        [](CKeyManager& m, K k) { m.fIsPushed(k, false); },
        [](CKeyManager& m, K k) { m.fIsPushed(k, true); },
        [](CKeyManager& m, K k) { m.fIsKeyboardDown(k); },
        [](CKeyManager& m, K k) { m.fIsJoypadDown(k); },
        [](CKeyManager& m, K k) { m.fGetKeyCode(k); },
        [](CKeyManager& m, K k) { m.fGetPadMask(k); },
    };
    CKeyManager km;
    for (size_t i = 0; i < uses.size(); ++i) {
        // Valid keys are 0 to 27, so 28 is the first one past the end and -1 the first one before
        // the start.
        EXPECT_THROW(uses[i](km, static_cast<K>(28)), CError) << "use " << i;
        EXPECT_THROW(uses[i](km, static_cast<K>(-1)), CError) << "use " << i;
    }
}

// --- Repeat ------------------------------------------------------------------------------

struct RepeatCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // May name a key twice, which makes two independent entries, or leave out the key that is
    // asked about.
    std::vector<K> registered;
    int heldCode;
    // Takes the frame number, which starts at 1.
    std::function<bool(int)> heldInFrame;
    K asked;
    // Until this frame the counters run but no question is put, so a repeat that has come due
    // stays waiting.
    int askFrom;
    int frames;
    std::vector<int> firing;  // frames in which the question answered true
};
// Makes googletest print the case's name instead of its raw bytes. It is found by argument lookup,
// so it must stay in the namespace of RepeatCase.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const RepeatCase kRepeatCases[] = {
    {"heldFiresIn22Then31And40", {K::DOWN}, kK, [](int) { return true; }, K::DOWN, 1, 50,
     {22, 31, 40, 49}},
    // Holds of 21 frames with one frame up between: each release resets the counters.
    {"releaseResets", {K::DOWN}, kK, [](int f) { return f != 22 && f != 44; }, K::DOWN, 1, 60,
     {}},
    {"pendingFiresAtTheNextQuestion", {K::DOWN}, kK, [](int) { return true; }, K::DOWN, 25, 50,
     {25, 34, 43}},
    {"unregisteredKeyNeverRepeats", {K::DOWN}, kI, [](int) { return true; }, K::UP, 1, 60, {}},
    {"registeredKeyNotHeld", {K::DOWN}, kI, [](int) { return true; }, K::DOWN, 1, 60, {}},
    // Both entries count; each question re-arms only the first entry that fires.
    {"registeredTwice", {K::DOWN, K::DOWN}, kK, [](int) { return true; }, K::DOWN, 1, 50,
     {22, 23, 31, 32, 40, 41, 49, 50}},
};
// clang-format on

class RepeatTest : public KeyManagerTest, public ::testing::WithParamInterface<RepeatCase> {};

// A held key first fires in frame 22 and then 9 frames after each true answer: 22, 31, 40, 49. The
// count restarts at the answer, not at the due time, so a first question in frame 25 gives 25, 34,
// 43.
TEST_P(RepeatTest, FiresInTheseFrames) {
    const RepeatCase& c = GetParam();
    CKeyManager km;
    CKeyRepeatManager repeat;
    for (K key : c.registered) repeat.fAddKey(key);
    std::vector<int> firing;
    for (int frame = 1; frame <= c.frames; ++frame) {
        fake::setKey(c.heldCode, c.heldInFrame(frame));
        // The snapshot is renewed before the repeat counters advance, so that both speak of the
        // same frame.
        km.fUpdate();
        repeat.fUpdate(km);
        // The frame check comes first because asking has an effect: a true answer re-arms the
        // entry.
        if (frame >= c.askFrom && repeat.fIsRepeated(km, c.asked)) firing.push_back(frame);
    }
    EXPECT_EQ(firing, c.firing);
}

INSTANTIATE_TEST_SUITE_P(Timings, RepeatTest, ::testing::ValuesIn(kRepeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyManagerTest, RepeatQuestionsLeaveOtherKeysPending) {
    CKeyManager km;
    CKeyRepeatManager repeat;
    repeat.fAddKey(K::DOWN);
    repeat.fAddKey(K::UP);
    repeat.fAddKey(K::DOWN);
    fake::setKey(kK, true);
    fake::setKey(kI, true);
    // Stops at 30, one frame before the DOWN entries would fire again. Two questions in frame 22
    // use up both entries, whereas one question a frame would spread them over frames 22 and 23.
    for (int frame = 1; frame <= 30; ++frame) {
        km.fUpdate();
        repeat.fUpdate(km);
        const bool first = repeat.fIsRepeated(km, K::DOWN);
        const bool second = repeat.fIsRepeated(km, K::DOWN);
        // In frame 22 both DOWN entries fire, one per question.
        EXPECT_EQ(first, frame == 22) << frame;
        EXPECT_EQ(second, frame == 22) << frame;
    }
    // UP was never asked about in the loop, and the answers for DOWN did not consume its pending
    // repeat. The first question does, so the second is false.
    EXPECT_TRUE(repeat.fIsRepeated(km, K::UP));  // pending since frame 22
    EXPECT_FALSE(repeat.fIsRepeated(km, K::UP));
}

}  // namespace
