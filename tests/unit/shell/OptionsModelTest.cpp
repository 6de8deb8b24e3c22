// The options window's model: moving over its rows, changing values within their range,
// binding keys and buttons by pressing them, the keys two game keys share, and the reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/options/OptionsModel.h"

namespace {

using K = ENUM_GAME_KEY;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kNoPad = static_cast<int>(0x80000000u);
constexpr int kReturn = 0x1C, kZ = 0x2C, kX = 0x2D, kW = 0x11, kUp = 0xC8;

int fKey(K k) { return static_cast<int>(k); }

// Moves the focus down to the row of a game key; the column stays as it is.
void fFocusKey(COptionsModel& m, K key) {
    for (size_t i = 0; i < m.fRows().size(); ++i) {
        const SOptionRow& row = m.fRows()[static_cast<size_t>(m.fFocus())];
        if (row.kind == EOptionRow::Key && row.gameKey == fKey(key)) return;
        m.fMoveDown();
    }
    FAIL() << "no row for game key " << fKey(key);
}

void fFocusRow(COptionsModel& m, EOptionRow kind) {
    for (size_t i = 0; i < m.fRows().size(); ++i) {
        if (m.fRows()[static_cast<size_t>(m.fFocus())].kind == kind) return;
        m.fMoveDown();
    }
    FAIL() << "no such row";
}

const SKeyBinding& fBound(const COptionsModel& m, K key) {
    return m.fSettings().bindings[static_cast<size_t>(key)];
}

TEST(OptionsModel, EveryRowButTheHeadingsIsReachedOnceEachWayAndTheFocusWraps) {
    COptionsModel m{SSettings{}};
    const auto& rows = m.fRows();
    EXPECT_EQ(rows[static_cast<size_t>(m.fFocus())].kind, EOptionRow::Volume);
    int focusable = 0;
    for (const SOptionRow& r : rows) focusable += r.kind == EOptionRow::Heading ? 0 : 1;
    // Every game key has its row.
    int keyRows = 0;
    for (const SOptionRow& r : rows) keyRows += r.kind == EOptionRow::Key ? 1 : 0;
    EXPECT_EQ(keyRows, KEY_COUNT);
    for (const bool down : {true, false}) {
        std::vector<int> seen;
        const int start = m.fFocus();
        do {
            ASSERT_NE(rows[static_cast<size_t>(m.fFocus())].kind, EOptionRow::Heading);
            seen.push_back(m.fFocus());
            down ? m.fMoveDown() : m.fMoveUp();
        } while (m.fFocus() != start && seen.size() <= rows.size());
        EXPECT_EQ(static_cast<int>(seen.size()), focusable);
    }
    // Up from the first row lands on the last.
    m.fMoveUp();
    EXPECT_EQ(m.fFocus(), static_cast<int>(rows.size()) - 1);
}

TEST(OptionsModel, ValuesChangeWithinTheirRange) {
    struct SCase {
        EOptionRow row;
        std::function<void(COptionsModel&)> push;
        std::function<bool(const SSettings&)> holds;
    };
    const auto times = [](int n, void (COptionsModel::*f)()) {
        return [n, f](COptionsModel& m) {
            for (int i = 0; i < n; ++i) (m.*f)();
        };
    };
    const SCase cases[] = {
        {EOptionRow::Volume, times(1, &COptionsModel::fRight),
         [](const SSettings& s) { return s.volume == 100; }},
        {EOptionRow::Volume, times(3, &COptionsModel::fLeft),
         [](const SSettings& s) { return s.volume == 70; }},
        {EOptionRow::Volume, times(12, &COptionsModel::fLeft),
         [](const SSettings& s) { return s.volume == 0; }},
        {EOptionRow::Scale, times(1, &COptionsModel::fRight),
         [](const SSettings& s) { return s.scale == EScaleMode::Sharp; }},
        {EOptionRow::Scale, times(1, &COptionsModel::fLeft),
         [](const SSettings& s) { return s.scale == EScaleMode::Smooth; }},
        {EOptionRow::Scale, times(3, &COptionsModel::fRight),
         [](const SSettings& s) { return s.scale == EScaleMode::Integer; }},
        {EOptionRow::Language, [](COptionsModel& m) { m.fChoose(); },
         [](const SSettings& s) { return s.language == ELanguage::EN; }},
        {EOptionRow::Mute, [](COptionsModel& m) { m.fChoose(); },
         [](const SSettings& s) { return s.mute; }},
        {EOptionRow::Fullscreen, times(1, &COptionsModel::fLeft),
         [](const SSettings& s) { return s.fullscreen; }},
        {EOptionRow::Vsync, times(2, &COptionsModel::fRight),
         [](const SSettings& s) { return !s.vsync; }},
        {EOptionRow::PauseOnFocusLoss, [](COptionsModel& m) { m.fChoose(); },
         [](const SSettings& s) { return !s.pauseOnFocusLoss; }},
        {EOptionRow::ColourAid, [](COptionsModel& m) { m.fChoose(); },
         [](const SSettings& s) { return s.colourAid; }},
    };
    for (const SCase& c : cases) {
        COptionsModel m{SSettings{}};
        fFocusRow(m, c.row);
        c.push(m);
        EXPECT_TRUE(c.holds(m.fSettings())) << "row " << static_cast<int>(c.row);
        // Nothing else changed.
        SSettings others = m.fSettings();
        const SSettings d;
        others.volume = d.volume, others.scale = d.scale, others.language = d.language;
        others.mute = d.mute, others.fullscreen = d.fullscreen, others.vsync = d.vsync;
        others.pauseOnFocusLoss = d.pauseOnFocusLoss, others.colourAid = d.colourAid;
        EXPECT_EQ(others, d);
    }
}

TEST(OptionsModel, ChoicesThatLeaveTheModelAreAskedOfTheWindow) {
    COptionsModel m{SSettings{}};
    fFocusRow(m, EOptionRow::HowToPlay);
    EXPECT_EQ(m.fChoose(), EOptionAction::HowToPlay);
    fFocusRow(m, EOptionRow::Back);
    EXPECT_EQ(m.fChoose(), EOptionAction::Close);
    EXPECT_EQ(m.fSettings(), SSettings{});
}

// Pressed to bind: the key (or button) pressed next goes into the focused column.
TEST(OptionsModel, TheNextKeyPressedBindsIntoTheFocusedColumn) {
    struct SCase {
        const char* name;
        K key;
        int rights;  // column: 0 the first key, 1 the second, 2 the pad
        std::function<void(COptionsModel&)> press;
        SKeyBinding want;
    };
    const auto key = [](int code) { return [code](COptionsModel& m) { m.fCaptureKey(code); }; };
    const auto pad = [](int bit) { return [bit](COptionsModel& m) { m.fCapturePad(bit); }; };
    const SCase cases[] = {
        {"first key replaced", K::KEY_Z, 0, key(kReturn), {{kReturn}, 0x10}},
        {"second key added", K::KEY_Z, 1, key(kReturn), {{kZ, kReturn}, 0x10}},
        {"second key replaced", K::UP, 1, key(kW), {{0x17, kW}, 0x8}},
        {"a key moves from the other column", K::UP, 0, key(kUp), {{kUp}, 0x8}},
        {"pad button replaced", K::KEY_X, 2, pad(0x80), {{kX}, 0x80}},
        {"a pad button does not bind a key column", K::KEY_X, 0, pad(0x80), {{kX}, 0x20}},
        {"a key does not bind the pad column", K::KEY_X, 2, key(kReturn), {{kX}, 0x20}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        COptionsModel m{SSettings{}};
        fFocusKey(m, c.key);
        for (int i = 0; i < c.rights; ++i) m.fRight();
        EXPECT_EQ(m.fChoose(), EOptionAction::None);
        EXPECT_TRUE(m.fIsCapturing());
        // While it waits, the focus and the values keep still.
        const int focus = m.fFocus();
        m.fMoveDown();
        m.fLeft();
        EXPECT_EQ(m.fFocus(), focus);
        c.press(m);
        EXPECT_EQ(fBound(m, c.key), c.want);
    }
}

TEST(OptionsModel, AWaitForAKeyEndsByItselfOrWhenCancelled) {
    COptionsModel m{SSettings{}};
    fFocusKey(m, K::KEY_Z);
    m.fChoose();
    for (int f = 1; f < COptionsModel::kCaptureFrames; ++f) m.fTick();
    EXPECT_TRUE(m.fIsCapturing());
    m.fTick();
    EXPECT_FALSE(m.fIsCapturing()) << "five seconds and no key";
    m.fCaptureKey(kReturn);
    m.fChoose();
    m.fCancelCapture();
    m.fCaptureKey(kReturn);
    EXPECT_EQ(fBound(m, K::KEY_Z), fDefaultKeyBindings()[static_cast<size_t>(K::KEY_Z)]);
}

TEST(OptionsModel, ClearingEmptiesTheFocusedColumnOnly) {
    COptionsModel m{SSettings{}};
    fFocusKey(m, K::UP);
    m.fClearSlot();
    EXPECT_EQ(fBound(m, K::UP), (SKeyBinding{{kUp}, 0x8}));
    m.fRight();
    m.fRight();
    m.fClearSlot();
    EXPECT_EQ(fBound(m, K::UP), (SKeyBinding{{kUp}, kNoPad}));
}

// The letter and arrow of one direction share a key by design; any other sharing is
// marked on both game keys, and the reset takes it away with every other change.
TEST(OptionsModel, SharedKeysAreMarkedOnBothGameKeysAndTheResetClearsThem) {
    COptionsModel m{SSettings{}};
    for (int k = 0; k < KEY_COUNT; ++k) EXPECT_THAT(m.fConflictsOf(k), IsEmpty()) << k;
    fFocusKey(m, K::KEY_Z);
    m.fChoose();
    m.fCaptureKey(kX);
    EXPECT_THAT(m.fConflictsOf(fKey(K::KEY_Z)), ElementsAre(fKey(K::KEY_X)));
    EXPECT_THAT(m.fConflictsOf(fKey(K::KEY_X)), ElementsAre(fKey(K::KEY_Z)));
    // A pad button shared by three.
    m.fRight();
    m.fRight();
    m.fChoose();
    m.fCapturePad(0x800);  // the space key's Start
    EXPECT_THAT(m.fConflictsOf(fKey(K::KEY_Z)), ElementsAre(fKey(K::KEY_X), fKey(K::KEY_SPACE)));
    EXPECT_THAT(m.fConflictsOf(fKey(K::KEY_SPACE)), ElementsAre(fKey(K::KEY_Z)));
    // Buttons no key serves are not a button two keys share.
    EXPECT_THAT(m.fConflictsOf(fKey(K::KEY_F1)), IsEmpty());
    fFocusRow(m, EOptionRow::ResetKeys);
    m.fChoose();
    EXPECT_EQ(m.fSettings().bindings, fDefaultKeyBindings());
    for (int k = 0; k < KEY_COUNT; ++k) EXPECT_THAT(m.fConflictsOf(k), IsEmpty()) << k;
}

// A key the rules read, bound to one the shell reads for itself: both would act.
TEST(OptionsModel, AKeyTheShellReadsIsNamedWhenAPlayedKeyTakesIt) {
    struct SCase {
        K key;
        bool pad;
        int code;
        std::vector<std::string> clash;
    };
    const SCase cases[] = {
        {K::KEY_Z, false, 0x32, {"消音"}},      // M
        {K::UP, false, 0x19, {"一時停止"}},     // P
        {K::KEY_X, false, 0x3C, {"せってい"}},  // F2
        {K::KEY_Z, true, 0x800, {"一時停止"}},  // the pad's Start
        {K::DOWN, true, 0x400, {"せってい"}},   // the pad's Back
        {K::KEY_Z, false, kReturn, {}},
        {K::KEY_C, false, 0x32, {}},  // a key the rules never read may share
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        COptionsModel m{SSettings{}};
        fFocusKey(m, c.key);
        if (c.pad) m.fRight(), m.fRight();
        m.fChoose();
        c.pad ? m.fCapturePad(c.code) : m.fCaptureKey(c.code);
        EXPECT_EQ(m.fShellClashesOf(fKey(c.key)), c.clash);
    }
    COptionsModel defaults{SSettings{}};
    for (const int k : fPlayedGameKeys()) EXPECT_THAT(defaults.fShellClashesOf(k), IsEmpty());
}

}  // namespace
