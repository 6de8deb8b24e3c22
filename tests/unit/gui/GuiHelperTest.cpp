// Window descriptions and the builder under the recording platform: sizes from the
// font, label placement, the focus ring, focus styles and auto-sized layers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/GuiTestSupport.h"
#include "gui/GuiHelper.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Checks how a window description becomes a window: its size from the font and label texts, the
// composed layers, the label positions, the focus ring and the box behind the focused label. A
// test fills a CSetupWindowInfo, passes it to fComputeWindowSize, fBuildWindow or fCreateWindow,
// and compares the call strings logged by the fake platform with numbers worked out by hand. The
// log is global and keeps growing, so tests clear it just before the step they look at.
std::string S(long long v) { return std::to_string(v); }

class GuiHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake's state outlives a test, so it is reset first. The fonts and the image are made
        // afterwards so that their handles belong to the fresh state.
        fake::reset();
        font16 = CreateFontToHandle(nullptr, 16, 0, 2, -1, -1, 0, -1, -1);
        font48 = CreateFontToHandle(nullptr, 48, 0, 2, -1, -1, 0, -1, -1);
        source = MakeGraph(64, 64, 0);
    }
    void TearDown() override { fake::reset(); }

    // The title menu's kind of description: (100, 310), margins 25 and 20, two layers.
    CSetupWindowInfo fMenuInfo(const std::vector<std::string>& texts) {
        CSetupWindowInfo info;
        // The last two numbers are the horizontal margin (25 left and right) and the vertical one
        // (20 top and bottom). This call has to come before fAddLabel, because a label takes the
        // colours that are set at that moment.
        info.fSetupUniform(fNewPoint(100.0, 310.0), font16, 0x111111, 0x222222, 25, 20);
        info.fAddBackground(source, 20, 20, 20, 20, 200, true);
        info.fAddBackground(source, 20, 20, 20, 20, 255, true);
        for (size_t i = 0; i < texts.size(); ++i) info.fAddLabel("id" + S(i), texts[i]);
        return info;
    }
    // Rebuilds the ids that fMenuInfo gives its labels, so the two naming schemes must change
    // together.
    static std::vector<std::string> fIds(size_t n) {
        std::vector<std::string> ids;
        for (size_t i = 0; i < n; ++i) ids.push_back("id" + S(i));
        return ids;
    }

    // Handles are given out at run time, so the expected call strings insert these values instead
    // of fixed numbers.
    int font16 = -1;
    int font48 = -1;
    int source = -1;
};

// --- Sizes --------------------------------------------------------------------------------

TEST_F(GuiHelperTest, WindowSizeFollowsTheFontAndTheLabels) {
    // Full-width characters are one em wide in the test font, single bytes half an em.
    const struct {
        const char* name;
        bool big;
        int left, right, top, bottom;
        std::vector<std::string> texts;
        int width, height;
    } cases[] = {
        {"MenuTwoEntries", false, 25, 25, 20, 20, {"スタート", "おわる"}, 25 + 64 + 25, 80},
        {"MenuThreeEntries", false, 25, 25, 20, 20, {"スタート", "リプレイ", "おわる"}, 114, 104},
        {"StageClear",
         true,
         25,
         25,
         20,
         20,
         {"【ステージクリア】", "倒した数:0", "逃した数:0", "最大コンボ数:0"},
         25 + 432 + 25,
         304},
        {"NoLabels", false, 25, 25, 20, 20, {}, 50, 32},
        {"OneLabel", false, 25, 25, 20, 20, {"おわる"}, 98, 56},
        {"UnevenMarginsWidestWins",
         false,
         10,
         30,
         5,
         15,
         {"あ", "abc", "ab"},
         10 + 24 + 30,
         3 * 24 + 5 + 15 - 8},
        {"NumbersAreHalfWidth", true, 0, 0, 0, 0, {"倒した数:1234"}, 4 * 48 + 5 * 24, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSetupWindowInfo info;
        info.fSetup(fNewPoint(0.0, 0.0), c.big ? font48 : font16, 0, 0, c.left, c.right, c.top,
                    c.bottom);
        for (const std::string& t : c.texts) info.fAddLabel(t, t);
        // The width is the widest label plus the side margins. The height is 1.5 font sizes per
        // label plus the top and bottom margins, less the half-size gap after the last label:
        // three labels at size 16 give 3 * 24 + 40 - 8 = 104, four at size 48 give 4 * 72 + 40 -
        // 24 = 304. The gap is subtracted even without labels, hence 40 - 8 = 32.
        const auto size = fComputeWindowSize(info);
        EXPECT_EQ(size.first, c.width);
        EXPECT_EQ(size.second, c.height);
    }
}

TEST_F(GuiHelperTest, LabelsAreMeasuredInConvertedBytes) {
    CSetupWindowInfo info = fMenuInfo({"スタート", "ab"});
    fake::clearCalls();
    fComputeWindowSize(info);
    // The length passed on counts bytes after conversion, two per full-width character: スタート gives
    // 8, where UTF-8 would give 12. The font is queried once, before the labels, and not once per
    // label.
    EXPECT_THAT(fake::callsNamed({"GetFontStateToHandle", "GetDrawStringWidthToHandle"}),
                ElementsAre("GetFontStateToHandle(" + S(font16) + ")",
                            "GetDrawStringWidthToHandle(\"スタート\",8," + S(font16) + ",0)",
                            "GetDrawStringWidthToHandle(\"ab\",2," + S(font16) + ",0)"));
}

TEST_F(GuiHelperTest, UnreadableFontStacksTheLabelsAtTheTopMargin) {
    CSetupWindowInfo info = fMenuInfo({"a", "b"});
    // With this handle the font size counts as 0, so the line pitch and the trailing gap vanish.
    // The height is then the margins alone, 20 + 20 = 40.
    info.font = 9999;
    const auto size = fComputeWindowSize(info);
    EXPECT_EQ(size.second, 40);
    MainWindowPtr window = fBuildWindow(info, 100, 40, nullptr);
    // Widget positions are relative to the window, so the expected y is the top margin and not 310
    // + 20.
    EXPECT_EQ(window->fGetWidget("id0")->fGetPosition()->fGetY(), 20.0);
    EXPECT_EQ(window->fGetWidget("id1")->fGetPosition()->fGetY(), 20.0);
}

// --- Building -----------------------------------------------------------------------------

TEST_F(GuiHelperTest, BuildSizesLayersPlacesLabelsAndFocusesTheFirst) {
    CSetupWindowInfo info = fMenuInfo({"スタート", "リプレイ", "おわる"});
    fake::clearCalls();
    MainWindowPtr window = fCreateWindow(info);

    // Both layers are composed at the window's size, 25 + 64 + 25 by 3 * 24 + 40 - 8, although
    // their source image is 64x64.
    EXPECT_THAT(fake::callsNamed({"MakeGraph"}),
                ElementsAre("MakeGraph(114,104,0)", "MakeGraph(114,104,0)"));
    EXPECT_EQ(window->fGetWidth(), 114);
    EXPECT_EQ(window->fGetHeight(), 104);
    // The description keeps the size it was built with.
    EXPECT_EQ(info.backgrounds[0]->width, 114);
    EXPECT_EQ(info.backgrounds[1]->height, 104);
    EXPECT_EQ(window->fGetPosition(), info.position);
    EXPECT_THAT(window->fGetWidgetOrder(), ElementsAreArray(fIds(3)));
    EXPECT_EQ(window->fGetFocusId(), "id0");

    fake::clearCalls();
    window->fDraw();
    // Screen positions are window plus margin: 100 + 25 = 125 and 310 + 20 = 330, then 24 further
    // down per label. The first label has the focus and so takes the focus colour.
    EXPECT_THAT(
        fake::callsNamed({"DrawStringToHandle"}),
        ElementsAre(
            "DrawStringToHandle(125,330,\"スタート\"," + S(0x222222) + "," + S(font16) + ",0,0)",
            "DrawStringToHandle(125,354,\"リプレイ\"," + S(0x111111) + "," + S(font16) + ",0,0)",
            "DrawStringToHandle(125,378,\"おわる\"," + S(0x111111) + "," + S(font16) + ",0,0)"));
    // Layers first, each with its own opacity: the background at 200, the frame opaque.
    const auto draws = fake::callsNamed({"SetDrawBlendMode", "DrawGraph"});
    // A lower bound, because the focused label adds its own blend calls after the layers. It has
    // to be an ASSERT, since the next lines index into the list.
    ASSERT_GE(draws.size(), 4u);
    EXPECT_EQ(draws[0], "SetDrawBlendMode(1,200)");
    EXPECT_EQ(draws[1],
              "DrawGraph(100,310," + S(window->fGetLayers()[0]->fGetCurrentImage()) + ",1)");
    EXPECT_EQ(draws[2], "SetDrawBlendMode(0,0)");
    // Opacity 255 needs no blend call, so the second layer's draw follows straight after the first
    // layer's reset.
    EXPECT_EQ(draws[3],
              "DrawGraph(100,310," + S(window->fGetLayers()[1]->fGetCurrentImage()) + ",1)");
}

TEST_F(GuiHelperTest, FocusRingWrapsForOneTwoAndThreeLabels) {
    const struct {
        size_t n;
        std::vector<int32_t> moves;
        std::vector<std::string> focusAfterEach;
    } cases[] = {
        {1, {DIRECTION_DOWN, DIRECTION_UP, DIRECTION_LEFT}, {"id0", "id0", "id0"}},
        {2,
         {DIRECTION_DOWN, DIRECTION_DOWN, DIRECTION_UP, DIRECTION_RIGHT},
         {"id1", "id0", "id1", "id1"}},
        {3,
         {DIRECTION_DOWN, DIRECTION_DOWN, DIRECTION_DOWN, DIRECTION_UP, DIRECTION_LEFT,
          DIRECTION_UP},
         {"id1", "id2", "id0", "id2", "id2", "id1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::string> texts(c.n, "x");
        CSetupWindowInfo info = fMenuInfo(texts);
        MainWindowPtr window = fCreateWindow(info);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            // Up and down step through the labels and wrap at both ends, while left and right
            // leave the focus where it is. With three labels, three downs give id1, id2, id0, and
            // an up from id0 gives id2.
            window->fMoveFocus(c.moves[i]);
            EXPECT_EQ(window->fGetFocusId(), c.focusAfterEach[i]) << "move " << i;
            // The focus id and the widgets' flags stay in step.
            for (const std::string& id : fIds(c.n)) {
                // With a single label the move ends where it began. The widget must still be
                // flagged then, which would fail if the old flag were cleared after the new one
                // was set.
                EXPECT_EQ(window->fGetWidget(id)->fIsFocused(), id == c.focusAfterEach[i]) << id;
            }
        }
    }
}

TEST_F(GuiHelperTest, NoLabelsGiveNoWidgetAndNoFocus) {
    CSetupWindowInfo info = fMenuInfo({});
    MainWindowPtr window = fCreateWindow(info);
    EXPECT_THAT(window->fGetWidgetOrder(), IsEmpty());
    EXPECT_EQ(window->fGetFocusId(), "");
    // The widest text counts as 0 here, leaving 25 + 25.
    EXPECT_EQ(window->fGetWidth(), 50);
    EXPECT_EQ(window->fGetHeight(), 32);
}

TEST_F(GuiHelperTest, GivenWidthReplacesTheComputedOneForLayersAndFocusBox) {
    CSetupWindowInfo info = fMenuInfo({"スタート", "おわる"});
    auto style = std::make_shared<CFocusBgInfo>(true, false, 7u, 8u, 255, 255, 0);
    fake::clearCalls();
    MainWindowPtr window = fCreateWindow(info, 300, std::nullopt, style);
    EXPECT_THAT(fake::callsNamed({"MakeGraph"}),
                ElementsAre("MakeGraph(300,80,0)", "MakeGraph(300,80,0)"));
    ASSERT_NE(style->areaWidth, nullptr);
    // The build writes the text area into the style object it was given, and takes it from the
    // requested width of 300 rather than from the widest label, 64.
    EXPECT_EQ(*style->areaWidth, 300 - 25 - 25);
    fake::clearCalls();
    // The right edge is 125 + 250 + 4 = 379 and the bottom 330 + 2 * 8 + 4 = 350, where 8 is the
    // width of the letter a in this font.
    window->fDraw();
    // x 125, y 330, h 4: the box reaches h past the text area's right edge.
    EXPECT_THAT(fake::callsNamed({"DrawBox"}), ElementsAre("DrawBox(121,326,379,350,7,1)"));

    CSetupWindowInfo tall = fMenuInfo({"a"});
    // Either dimension can be given alone. The width is still computed, while 90 replaces the
    // height of 24 + 40 - 8 = 56.
    fCreateWindow(tall, std::nullopt, 90, style);
    EXPECT_EQ(tall.backgrounds[0]->width, 50 + 8);
    EXPECT_EQ(tall.backgrounds[0]->height, 90);
}

TEST_F(GuiHelperTest, SizedBackgroundKeepsItsOwnSize) {
    CSetupWindowInfo info = fMenuInfo({"スタート"});
    info.fAddBackgroundSized(source, 20, 20, 20, 20, 255, false, 70, 60);
    // This refers to an element of the vector. Adding another background could reallocate the
    // vector and leave the reference dangling, so add layers before taking it.
    const WindowBgInfoPtr& sized = info.backgrounds[2];
    EXPECT_EQ(sized->image, source);
    EXPECT_EQ(sized->alpha, 255);
    EXPECT_FALSE(sized->transFlag);
    fake::clearCalls();
    MainWindowPtr window = fCreateWindow(info);
    // The two layers without a size get the computed one, 64 + 50 by 24 + 40 - 8.
    EXPECT_THAT(fake::callsNamed({"MakeGraph"}),
                ElementsAre("MakeGraph(114,56,0)", "MakeGraph(114,56,0)", "MakeGraph(70,60,0)"));
    EXPECT_EQ(sized->width, 70);
    EXPECT_EQ(sized->height, 60);
    // The last layer decides the window's size.
    EXPECT_EQ(window->fGetWidth(), 70);
    EXPECT_EQ(window->fGetHeight(), 60);
}

TEST_F(GuiHelperTest, BackgroundFieldsFollowTheirArguments) {
    CSetupWindowInfo info;
    // The numbers differ so that swapped arguments show up. Borders are passed as left, top,
    // right, bottom, whereas fSetup takes its margins as left, right, top, bottom. The -1 for
    // width and height stands until a build fills in the size.
    info.fAddBackground(5, 1, 2, 3, 4, 200, true);
    info.fAddBackgroundSized(6, 11, 12, 13, 14, 100, false, 70, 80);
    const CWindowBgInfo& a = *info.backgrounds[0];
    const CWindowBgInfo& b = *info.backgrounds[1];
    EXPECT_EQ(
        (std::vector<int>{a.image, a.width, a.height, a.left, a.top, a.right, a.bottom, a.alpha}),
        (std::vector<int>{5, -1, -1, 1, 2, 3, 4, 200}));
    EXPECT_TRUE(a.transFlag);
    EXPECT_EQ(
        (std::vector<int>{b.image, b.width, b.height, b.left, b.top, b.right, b.bottom, b.alpha}),
        (std::vector<int>{6, 70, 80, 11, 12, 13, 14, 100}));
    EXPECT_FALSE(b.transFlag);
}

TEST_F(GuiHelperTest, LabelsTakeTheColoursInForceWhenAdded) {
    CSetupWindowInfo info;
    info.fAddLabel("before", "x");
    info.fSetupUniform(fNewPoint(0.0, 0.0), font16, 1, 2, 0, 0);
    info.fAddLabel("first", "x");
    // A second setup replaces the description's colours and margins but leaves labels already
    // added alone, so "first" keeps 1 and 2.
    info.fSetup(fNewPoint(0.0, 0.0), font16, 3, 4, 1, 2, 3, 4);
    info.fAddLabel("second", "x");
    info.fAddLabelColored("own", "x", 5, 6);
    const struct {
        const char* id;
        unsigned int color, focusColor;
    } expected[] = {{"before", 0, 0}, {"first", 1, 2}, {"second", 3, 4}, {"own", 5, 6}};
    ASSERT_EQ(info.labels.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(info.labels[i].id, expected[i].id);
        EXPECT_EQ(info.labels[i].color, expected[i].color) << expected[i].id;
        EXPECT_EQ(info.labels[i].focusColor, expected[i].focusColor) << expected[i].id;
    }
    EXPECT_EQ(
        (std::vector<int>{info.marginLeft, info.marginRight, info.marginTop, info.marginBottom}),
        (std::vector<int>{1, 2, 3, 4}));
}

// --- Focus styles -------------------------------------------------------------------------

TEST_F(GuiHelperTest, DefaultStyleIsMadeAfreshForEachBuild) {
    CSetupWindowInfo wide = fMenuInfo({"スタートスタート"});
    CSetupWindowInfo narrow = fMenuInfo({"a"});
    MainWindowPtr first = fCreateWindow(wide);
    // This build comes between the first build and its draw on purpose. With one default style
    // shared by both windows, it would cut the area width from 128 to 8 and shrink the first
    // window's box.
    MainWindowPtr second = fCreateWindow(narrow);
    fake::clearCalls();
    // The measured box runs from 121,326 to 257,350. Pulling each side in by 2 gives 123, 328, 255
    // and 348.
    first->fDraw();
    // The default: light blue fill at 80, dark blue frame at 120, inset 2; the first
    // window's own text area (128) survives the second build.
    const std::string corners = "123,328," + S(125 + 4 + 128 - 2) + ",348,";
    EXPECT_THAT(fake::callsNamed({"SetDrawBlendMode", "DrawBox"}),
                ElementsAre("SetDrawBlendMode(1,200)", "SetDrawBlendMode(0,0)",  // the layers
                            "SetDrawBlendMode(1,80)",
                            "DrawBox(" + corners + S(GetColor(130, 130, 255)) + ",1)",
                            "SetDrawBlendMode(1,120)",
                            "DrawBox(" + corners + S(GetColor(20, 20, 70)) + ",0)",
                            "SetDrawBlendMode(1,255)", "SetDrawBlendMode(0,0)"));
}

TEST_F(GuiHelperTest, SharedStyleCarriesTheWidthOfTheLastWindowBuilt) {
    auto style = std::make_shared<CFocusBgInfo>(true, false, 7u, 8u, 255, 255, 0);
    CSetupWindowInfo wide = fMenuInfo({"スタートスタート"});
    CSetupWindowInfo narrow = fMenuInfo({"a"});
    MainWindowPtr first = fCreateWindow(wide, std::nullopt, std::nullopt, style);
    fCreateWindow(narrow, std::nullopt, std::nullopt, style);
    EXPECT_EQ(*style->areaWidth, 8);
    fake::clearCalls();
    // The style has room for one area width, so the first window's box now ends at 125 + 8 + 4 =
    // 137 although its text is 128 wide. Windows that must keep their own box width need separate
    // styles.
    first->fDraw();
    EXPECT_THAT(fake::callsNamed({"DrawBox"}), ElementsAre("DrawBox(121,326,137,350,7,1)"));
}

}  // namespace
