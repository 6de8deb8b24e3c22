// The main window and its widgets under the recording platform: label and focus box
// drawing, opacity steps, widget bookkeeping, focus moves, broken preconditions and
// the release of the composed images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/GuiTestSupport.h"
#include "gui/Window.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "util/Define.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Exercises CMainWindow directly, with widgets placed by hand, and checks both its state and the
// platform calls it makes. The fixture supplies a window with one opaque image and a font; a test
// adds labels or buttons, sets focus, links or opacity, then runs fUpdate or fDraw and compares
// the recorded calls. Widgets are found by id while a separate list gives the drawing order, so
// the bookkeeping tests pin down how these two, the focus id and the widgets' own focus flags can
// drift apart. The last tests fix which images a window deletes and where its size comes from.
constexpr unsigned int kColor = 0x112233;
// Differs from kColor so that the colour in a recorded text call tells whether the label was drawn
// as focused.
constexpr unsigned int kFocusColor = 0x445566;

std::string S(long long v) { return std::to_string(v); }

// Mode 1 blends with the given opacity; mode 0 with 0 switches blending off again after a draw.
std::string fBlend(int mode, int param) {
    return "SetDrawBlendMode(" + S(mode) + "," + S(param) + ")";
}
// The last value is 1 for a filled box and 0 for an outline.
std::string fBox(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    return "DrawBox(" + S(x1) + "," + S(y1) + "," + S(x2) + "," + S(y2) + "," + S(color) + "," +
           S(fill) + ")";
}

// A window drawn from a plain opaque image at (100, 310), with a 16-pixel font: the
// letter a is 8 pixels wide there, so h = 4.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        font = CreateFontToHandle(nullptr, 16, 0, 2, -1, -1, 0, -1, -1);
        windowImage = MakeGraph(10, 10, 0);
        window = std::make_shared<CMainWindow>();
        // At opacity 255 the window's image is drawn without blend calls. fDrawLabels relies on
        // this, because it filters calls by name and could not tell the window's blends from a
        // label's.
        window->fSetImage(CDrawData::fCreateDrawData(windowImage), 255, true);
        window->fSetPosition(fNewPoint(100.0, 310.0));
    }
    void TearDown() override {
        // The window goes first, so that its destructor runs while the fake still holds this
        // test's state.
        window.reset();
        fake::reset();
    }

    // The position is relative to the window. Using an id a second time replaces the widget but
    // lists it again in the drawing order, so a loop that compares the full list of calls has to
    // remove the label between rounds.
    void fLabel(const std::string& id, double x, double y, const std::string& text,
                FocusBgInfoPtr style = nullptr) {
        fPlaceLabel(*window, id, fNewPoint(x, y), kColor, kFocusColor, font, "", text, 255.0,
                    std::move(style));
    }
    // The reference is good for as long as the window keeps this widget. Fetch it again after the
    // id has been removed or added anew.
    CMainWindow::CWidget& fWidget(const std::string& id) {
        auto w = window->fGetWidget(id);
        EXPECT_NE(w, nullptr) << id;
        return *w;
    }
    // The drawing calls of one window draw (the window's own image excluded).
    std::vector<std::string> fDrawLabels() {
        // The log is cleared before the draw but not after it, so a test may call this function
        // and then filter the same draw by other names.
        fake::clearCalls();
        window->fDraw();
        return fake::callsNamed({"SetDrawBlendMode", "DrawBox", "DrawStringToHandle"});
    }
    // The coordinates are final screen pixels, window plus label position, already truncated.
    std::string fText(int x, int y, const std::string& text, unsigned int color) const {
        return "DrawStringToHandle(" + S(x) + "," + S(y) + ",\"" + text + "\"," + S(color) + "," +
               S(font) + ",0,0)";
    }

    int font = -1;
    int windowImage = -1;
    MainWindowPtr window;
};

// --- Label drawing ------------------------------------------------------------------------

TEST_F(MainWindowTest, UnfocusedLabelDrawsItsTextAtFullBlend) {
    fLabel("start", 25.0, 20.0, "スタート");
    // The label sits at 100 + 25 and 310 + 20. The closing reset keeps its blend mode from
    // affecting whatever is drawn next.
    EXPECT_THAT(fDrawLabels(),
                ElementsAre(fBlend(1, 255), fText(125, 330, "スタート", kColor), fBlend(0, 0)));
}

TEST_F(MainWindowTest, FocusedLabelDrawsItsBoxThenTheText) {
    const unsigned int fill = GetColor(67, 36, 18);
    const unsigned int frame = GetColor(20, 20, 70);
    const struct {
        const char* name;
        bool drawFill, drawFrame;
        int fillAlpha, frameAlpha, inset;
        std::optional<int> areaWidth;
        int left, top, right, bottom;  // the box after the inset
    } cases[] = {
        // Measured box: x - h .. x + h + areaWidth, y - h .. y + 2a + h.
        {"FillAndFrame", true, true, 80, 120, 2, 64, 123, 328, 191, 348},
        {"FillOnly", true, false, 255, 10, 0, 64, 121, 326, 193, 350},
        {"FrameOnlyNoAreaWidth", false, true, 30, 40, 3, std::nullopt, 124, 329, 126, 347},
        {"NeitherStillSetsBlends", false, false, 7, 9, 2, 10, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first case x is 125, y is 330, a is 8 and h is 4. The measured box is 121, 326,
        // 125 + 4 + 64 = 193, 330 + 16 + 4 = 350, and the inset of 2 turns it into 123, 328, 191,
        // 348.
        auto style = std::make_shared<CFocusBgInfo>(c.drawFill, c.drawFrame, fill, frame,
                                                    c.fillAlpha, c.frameAlpha, c.inset);
        // A style without an area width counts it as 0. With an inset of 3 the right edge is then
        // 125 + 4 + 0 - 3 = 126.
        if (c.areaWidth) style->fSetAreaWidth(std::make_shared<int32_t>(*c.areaWidth));
        fLabel("start", 25.0, 20.0, "スタート", style);
        window->fSetWidgetFocus("start", true);

        // The flags decide about the DrawBox calls alone; both blend calls are made either way.
        // Fill, frame and text follow in this order so that the text ends up on top.
        std::vector<std::string> expected = {fBlend(1, c.fillAlpha)};
        if (c.drawFill) expected.push_back(fBox(c.left, c.top, c.right, c.bottom, fill, 1));
        expected.push_back(fBlend(1, c.frameAlpha));
        if (c.drawFrame) expected.push_back(fBox(c.left, c.top, c.right, c.bottom, frame, 0));
        expected.push_back(fBlend(1, 255));
        expected.push_back(fText(125, 330, "スタート", kFocusColor));
        expected.push_back(fBlend(0, 0));
        EXPECT_THAT(fDrawLabels(), ElementsAreArray(expected));
        // Without this, the next round would list the same id twice and every expected call would
        // appear twice.
        window->fRemoveWidget("start");
    }
}

TEST_F(MainWindowTest, BoxFollowsTheSharedAreaWidthCell) {
    auto style = std::make_shared<CFocusBgInfo>(true, false, 1u, 2u, 255, 255, 0);
    auto cell = std::make_shared<int32_t>(10);
    style->fSetAreaWidth(cell);
    fLabel("a", 0.0, 0.0, "x", style);
    window->fSetWidgetFocus("a", true);
    *cell = 50;  // the style refers to the cell, it does not copy it
    // The right edge uses the new value, 100 + 4 + 50 = 154; with the old one it would be 114.
    EXPECT_THAT(fDrawLabels(), testing::Contains(fBox(96, 306, 154, 330, 1u, 1)));
}

TEST_F(MainWindowTest, LabelPositionIsTruncatedAfterTheSum) {
    const struct {
        double wx, wy, lx, ly;
        int x, y;
    } cases[] = {
        {100.7, 310.6, 25.5, 20.5, 126, 331},  // truncating each part would give 125, 330
        {-10.5, 0.0, 5.0, -0.5, -5, 0},        // toward zero for negative sums
    };
    fLabel("a", 0.0, 0.0, "x");
    for (const auto& c : cases) {
        window->fSetPosition(fNewPoint(c.wx, c.wy));
        // In the second case x is -10.5 + 5.0 = -5.5, which becomes -5, and y is -0.5, which
        // becomes 0. Rounding down would give -6 and -1.
        window->fSetWidgetPosition("a", fNewPoint(c.lx, c.ly));
        EXPECT_THAT(fDrawLabels(), testing::Contains(fText(c.x, c.y, "x", kColor)));
    }
}

TEST_F(MainWindowTest, InvisibleLabelDrawsNothing) {
    fLabel("a", 0.0, 0.0, "x");
    fWidget("a").fSetVisible(false);
    // Not even the blend calls are made, so a hidden label leaves the platform's drawing state
    // untouched.
    EXPECT_THAT(fDrawLabels(), IsEmpty());
}

// --- Opacity and motion ---------------------------------------------------------------------

TEST_F(MainWindowTest, LabelAlphaStepsAndClamps) {
    const struct {
        double start, step;
        int updates;
        double expected;
    } cases[] = {
        {255.0, -5.0, 50, 5.0}, {255.0, -5.0, 51, 0.0}, {255.0, -5.0, 60, 0.0},
        {250.0, 3.0, 1, 253.0}, {250.0, 3.0, 2, 255.0}, {250.0, 3.0, 9, 255.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updates);
        // The id is reused without removal, so the order list grows with each case. An update must
        // still step the widget once: by the fourth case the id is listed four times, yet 250 with
        // a step of 3 has to read 253 after one update.
        fLabel("a", 0.0, 0.0, "x");
        fWidget("a").fSetAlpha(c.start);
        fWidget("a").fSetAlphaStep(c.step);
        for (int i = 0; i < c.updates; ++i) window->fUpdate();
        // Falling from 255 by 5 leaves 5 after 50 updates and 0 after 51, and further updates stay
        // there. Rising from 250 by 3 would reach 256 on the second update and is held at 255.
        EXPECT_EQ(fWidget("a").fGetAlpha(), c.expected);
        // A label faded to 0 still issues its drawing calls, with a blend of 0; hiding it takes
        // fSetVisible.
        EXPECT_EQ(fDrawLabels().front(), fBlend(1, static_cast<int>(c.expected)));
    }
}

TEST_F(MainWindowTest, WidgetMovesByItsVelocityEachUpdate) {
    fLabel("a", 25.0, 20.0, "x");
    // Two updates give 25 + 2 * 1.5 = 28 and 20 - 2 * 2 = 16. The velocity stays in force until it
    // is set again.
    window->fSetWidgetVelocity("a", fNewPoint(1.5, -2.0));
    window->fUpdate();
    window->fUpdate();
    EXPECT_EQ(fWidget("a").fGetPosition()->fGetX(), 28.0);
    EXPECT_EQ(fWidget("a").fGetPosition()->fGetY(), 16.0);
}

TEST_F(MainWindowTest, WindowImageBlendsOnlyBelowFullAlpha) {
    const std::string keyed = "DrawGraph(100,310," + S(windowImage) + ",1)";
    const std::string plain = "DrawGraph(100,310," + S(windowImage) + ",0)";
    const struct {
        int alpha;
        bool trans;
        double step;
        int updates;
        std::vector<std::string> expected;
    } cases[] = {
        {255, true, 0.0, 0, {keyed}},
        {300, false, 0.0, 0, {plain}},
        {128, true, 0.0, 0, {fBlend(1, 128), keyed, fBlend(0, 0)}},
        {255, true, -100.0, 2, {fBlend(1, 55), keyed, fBlend(0, 0)}},
        {255, true, -100.0, 3, {fBlend(1, 0), keyed, fBlend(0, 0)}},
        {200, true, 100.0, 1, {keyed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        window->fSetImage(CDrawData::fCreateDrawData(windowImage), c.alpha, c.trans);
        window->fSetAlphaStep(c.step);
        // The step applies to the window's own opacity with the same limits: 255 - 200 = 55 after
        // two updates, 0 after three, and 200 + 100 is held at 255. At 255 or more the blend calls
        // disappear, while at 0 the image is still drawn.
        for (int i = 0; i < c.updates; ++i) window->fUpdate();
        fake::clearCalls();
        window->fDraw();
        EXPECT_THAT(fake::callsNamed({"SetDrawBlendMode", "DrawGraph"}),
                    ElementsAreArray(c.expected));
    }
}

// --- Widget bookkeeping -----------------------------------------------------------------------

TEST_F(MainWindowTest, WidgetsDrawInTheOrderTheyWereAdded) {
    // The ids are added out of alphabetical order, so drawing from a container sorted by id would
    // fail here.
    fLabel("b", 0.0, 0.0, "B");
    fLabel("a", 0.0, 24.0, "A");
    fLabel("c", 0.0, 48.0, "C");
    fDrawLabels();
    EXPECT_THAT(fake::callsNamed({"DrawStringToHandle"}),
                ElementsAre(fText(100, 310, "B", kColor), fText(100, 334, "A", kColor),
                            fText(100, 358, "C", kColor)));
}

TEST_F(MainWindowTest, ReplacedWidgetIsListedAndDrawnTwice) {
    fLabel("x", 0.0, 0.0, "old");
    fLabel("x", 0.0, 0.0, "new");
    // Adding appends to the order list without looking for an earlier entry, and drawing looks the
    // id up per entry, so both entries find the new widget. Calling fRemoveWidget before adding
    // avoids the double draw.
    EXPECT_THAT(window->fGetWidgetOrder(), ElementsAre("x", "x"));
    fDrawLabels();
    EXPECT_THAT(fake::callsNamed({"DrawStringToHandle"}),
                ElementsAre(fText(100, 310, "new", kColor), fText(100, 310, "new", kColor)));
}

TEST_F(MainWindowTest, RemovedWidgetNoLongerDrawsAndFocusIdStays) {
    fLabel("a", 0.0, 0.0, "A");
    fLabel("b", 0.0, 24.0, "B");
    window->fSetWidgetFocus("a", true);
    EXPECT_FALSE(window->fRemoveWidget("nope"));
    EXPECT_TRUE(window->fRemoveWidget("a"));
    EXPECT_FALSE(window->fRemoveWidget("a"));
    EXPECT_EQ(window->fGetWidget("a"), nullptr);
    EXPECT_THAT(window->fGetWidgetOrder(), ElementsAre("b"));
    // Removal clears the widget and its place in the order but not the focus id. Code that goes on
    // from fGetFocusId must therefore expect fGetWidget to find nothing.
    EXPECT_EQ(window->fGetFocusId(), "a");
    fDrawLabels();
    EXPECT_THAT(fake::callsNamed({"DrawStringToHandle"}),
                ElementsAre(fText(100, 334, "B", kColor)));
}

TEST_F(MainWindowTest, SetWidgetFocusMayLeaveTwoFocused) {
    fLabel("a", 0.0, 0.0, "A");
    fLabel("b", 0.0, 24.0, "B");
    EXPECT_TRUE(window->fSetWidgetFocus("a", true));
    // fSetWidgetFocus touches the named widget and the focus id, not the widget focused before. A
    // caller that wants a single focused widget has to clear the old one itself or use fMoveFocus.
    EXPECT_TRUE(window->fSetWidgetFocus("b", true));
    EXPECT_EQ(window->fGetFocusId(), "b");
    EXPECT_TRUE(fWidget("a").fIsFocused());
    EXPECT_TRUE(fWidget("b").fIsFocused());

    // Unfocusing the focused widget keeps its id as the focus id.
    EXPECT_TRUE(window->fSetWidgetFocus("b", false));
    EXPECT_FALSE(fWidget("b").fIsFocused());
    EXPECT_EQ(window->fGetFocusId(), "b");

    // An unknown id changes nothing.
    EXPECT_FALSE(window->fSetWidgetFocus("zzz", true));
    EXPECT_EQ(window->fGetFocusId(), "b");
    EXPECT_TRUE(fWidget("a").fIsFocused());
}

TEST_F(MainWindowTest, MoveAlongAnEmptyLinkChangesNothing) {
    fLabel("a", 0.0, 0.0, "A");
    fLabel("b", 0.0, 24.0, "B");
    // Only the last argument, the down link, names a widget here.
    fLinkLabel(*window, "a", "", "", "", "b");
    window->fSetWidgetFocus("a", true);
    for (int32_t d : {DIRECTION_LEFT, DIRECTION_UP, DIRECTION_RIGHT}) {
        window->fMoveFocus(d);
        EXPECT_EQ(window->fGetFocusId(), "a");
        EXPECT_TRUE(fWidget("a").fIsFocused());
        EXPECT_FALSE(fWidget("b").fIsFocused());
    }
    // A successful move changes three things together: the old widget's flag, the new widget's
    // flag and the focus id.
    window->fMoveFocus(DIRECTION_DOWN);
    EXPECT_EQ(window->fGetFocusId(), "b");
    EXPECT_FALSE(fWidget("a").fIsFocused());
    EXPECT_TRUE(fWidget("b").fIsFocused());
}

TEST_F(MainWindowTest, LinkLabelSetsTheFourDirectionsInOrder) {
    fLabel("a", 0.0, 0.0, "A");
    // None of these four names is a widget. Links are stored unchecked, and a bad one shows up
    // when the focus moves along it.
    fLinkLabel(*window, "a", "l", "u", "r", "d");
    EXPECT_EQ(fWidget("a").fGetNeighbour(DIRECTION_LEFT), "l");
    EXPECT_EQ(fWidget("a").fGetNeighbour(DIRECTION_UP), "u");
    EXPECT_EQ(fWidget("a").fGetNeighbour(DIRECTION_RIGHT), "r");
    EXPECT_EQ(fWidget("a").fGetNeighbour(DIRECTION_DOWN), "d");
}

// --- Buttons ----------------------------------------------------------------------------------

TEST_F(MainWindowTest, ButtonDrawsTheImageOfItsFocusState) {
    auto normal = CDrawData::fCreateDrawData(MakeGraph(8, 8, 0));
    auto focus = CDrawData::fCreateDrawData(MakeGraph(8, 8, 0));
    window->fAddButton("ok");
    // The half pixel tests truncation for buttons too: 1.0 + 10.5 = 11.5 is drawn at 11, and 2.0 +
    // 20.0 at 22.
    window->fSetWidgetPosition("ok", fNewPoint(10.5, 20.0));
    window->fSetupButton("ok", normal, focus, 255, false);
    window->fSetPosition(fNewPoint(1.0, 2.0));

    auto draws = [&] {
        fake::clearCalls();
        window->fDraw();
        auto d = fake::callsNamed({"DrawGraph"});
        // This depends on the window drawing its image before its widgets, which makes that image
        // the first DrawGraph call.
        d.erase(d.begin());  // the window's own image
        return d;
    };
    EXPECT_THAT(draws(), ElementsAre("DrawGraph(11,22," + S(normal->fGetCurrentImage()) + ",1)"));
    window->fSetWidgetFocus("ok", true);
    EXPECT_THAT(draws(), ElementsAre("DrawGraph(11,22," + S(focus->fGetCurrentImage()) + ",1)"));

    // The button's opacity goes to both images; a plain alpha step does not show.
    auto& button = dynamic_cast<CMainWindow::CButton&>(fWidget("ok"));
    // Besides both images this also sets the widget's own opacity to 100, which is why one step of
    // -50 below reads 50.
    button.fSetButtonAlpha(100.0);
    EXPECT_EQ(normal->fGetAlpha(), 100);
    EXPECT_EQ(focus->fGetAlpha(), 100);
    button.fSetAlphaStep(-50.0);
    window->fUpdate();
    EXPECT_EQ(button.fGetAlpha(), 50.0);
    // A button is drawn with the opacity of its images, so a fade has to go through
    // fSetButtonAlpha; fSetAlphaStep moves the widget's number alone.
    EXPECT_EQ(focus->fGetAlpha(), 100);
}

TEST_F(MainWindowTest, ButtonUpdateAnimatesBothImages) {
    auto animated = [] {
        auto d = std::make_shared<CDrawData>();
        d->fAddFrame(MakeGraph(8, 8, 0));
        d->fAddFrame(MakeGraph(8, 8, 0));
        d->fSetFrameInterval(1);
        return d;
    };
    auto normal = animated();
    auto focus = animated();
    window->fAddButton("ok");
    window->fSetWidgetPosition("ok", fNewPoint(0.0, 0.0));
    window->fSetupButton("ok", normal, focus, 255, true);
    const int normalBefore = normal->fGetCurrentImage();
    const int focusBefore = focus->fGetCurrentImage();
    // With two frames, an odd number of frame changes ends on the other image, while an even
    // number would return to the first and look like no animation. The focus image has to advance
    // as well, although the button is not focused.
    for (int i = 0; i < 3; ++i) window->fUpdate();
    EXPECT_NE(normal->fGetCurrentImage(), normalBefore);
    EXPECT_NE(focus->fGetCurrentImage(), focusBefore);
}

// --- Broken preconditions ----------------------------------------------------------------------

TEST_F(MainWindowTest, BrokenPreconditionsStopWithTheModuleAndLine) {
    fLabel("label", 0.0, 0.0, "x");
    window->fAddButton("button");
    // This label gets no position, which does no harm until a draw. The last case needs it to make
    // fDraw fail.
    window->fAddLabel("bare");
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"MoveWithoutFocus", [&] { window->fMoveFocus(DIRECTION_DOWN); }},
        {"PositionOfUnknownId", [&] { window->fSetWidgetPosition("nope", fNewPoint(0, 0)); }},
        {"VelocityOfUnknownId", [&] { window->fSetWidgetVelocity("nope", fNewPoint(0, 0)); }},
        {"NeighbourOfUnknownId", [&] { window->fSetWidgetNeighbour("nope", 0, "x"); }},
        {"NeighbourDirection4", [&] { window->fSetWidgetNeighbour("label", 4, "x"); }},
        {"NeighbourDirectionNegative", [&] { fWidget("label").fGetNeighbour(-1); }},
        {"SetupButtonOnALabel",
         [&] { window->fSetupButton("label", nullptr, nullptr, 255, false); }},
        {"SetupLabelOnAButton",
         [&] { window->fSetupLabel("button", 0, 0, font, "", 255.0, nullptr); }},
        {"TextOfAButton", [&] { window->fSetLabelText("button", "x"); }},
        {"TextOfUnknownId", [&] { window->fSetLabelText("nope", "x"); }},
        {"WidgetWithoutPosition", [&] { window->fDraw(); }},
    };
    // The cases share one window and run in the listed order, so a failing call must leave the
    // window usable for the next. The first case relies on no widget having been focused yet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const CError& e) {
            // "Window.cpp:LINE: ...", LINE a number.
            const std::string text = e.what();
            // The prefix "Window.cpp:" is 11 characters long, so the line number starts at index
            // 11. The first non-digit must come later than that, which proves there is at least
            // one digit.
            const size_t digits = text.find_first_not_of("0123456789", 11);
            EXPECT_EQ(text.rfind("Window.cpp:", 0), 0u) << text;
            EXPECT_GT(digits, 11u) << text;
            EXPECT_EQ(text.compare(digits, 2, ": "), 0) << text;
        }
    }
}

TEST_F(MainWindowTest, MoveToANeighbourThatIsNoWidgetFailsWithoutChange) {
    fLabel("a", 0.0, 0.0, "A");
    fLinkLabel(*window, "a", "", "", "", "ghost");
    window->fSetWidgetFocus("a", true);
    // The target has to be looked up before the old focus is cleared. In the other order the
    // exception would leave the window without a focused widget while the focus id still said "a".
    EXPECT_THROW(window->fMoveFocus(DIRECTION_DOWN), CError);
    EXPECT_EQ(window->fGetFocusId(), "a");
    EXPECT_TRUE(fWidget("a").fIsFocused());
}

// --- Destruction -----------------------------------------------------------------------------

TEST(MainWindowLifetimeTest, DestructionReleasesExactlyTheComposedImages) {
    fake::reset();
    const int bg = MakeGraph(64, 64, 0);
    const int frame = MakeGraph(64, 64, 0);
    const int own = MakeGraph(8, 8, 0);
    // This constructor composes one new image per description, at 200x104, and leaves the source
    // images as they are.
    auto window = std::make_shared<CMainWindow>(std::vector<WindowBgInfoPtr>{
        std::make_shared<CWindowBgInfo>(bg, 200, 104, 20, 20, 20, 20, 200, true),
        std::make_shared<CWindowBgInfo>(frame, 200, 104, 20, 20, 20, 20, 255, true)});
    EXPECT_EQ(window->fGetWidth(), 200);
    EXPECT_EQ(window->fGetHeight(), 104);
    window->fAddButton("b");
    window->fSetupButton("b", CDrawData::fCreateDrawData(own), CDrawData::fCreateDrawData(own), 255,
                         false);
    ASSERT_EQ(window->fGetLayers().size(), 2u);
    // The handles are read now because the layers are gone once the window is released.
    const int composedBg = window->fGetLayers()[0]->fGetCurrentImage();
    const int composedFrame = window->fGetLayers()[1]->fGetCurrentImage();
    EXPECT_EQ(fake::liveGraphCount(), 5);  // three sources, two composed layers

    fake::clearCalls();
    window.reset();
    // The window owns the images it composed and deletes them in layer order. The two sources and
    // the button's image belong to the caller, so three graphs stay alive.
    EXPECT_THAT(fake::callsNamed({"DeleteGraph"}),
                ElementsAre("DeleteGraph(" + S(composedBg) + ",0)",
                            "DeleteGraph(" + S(composedFrame) + ",0)"));
    EXPECT_EQ(fake::liveGraphCount(), 3);
    fake::reset();
}

TEST(MainWindowLifetimeTest, WindowOfOneImageReleasesNothing) {
    fake::reset();
    const int image = MakeGraph(8, 8, 0);
    {
        // The inner scope ends the window's life before the checks, and clearing the log last
        // inside it leaves just the calls made by the destructor.
        CMainWindow window;
        window.fSetImage(CDrawData::fCreateDrawData(image), 255, false);
        fake::clearCalls();
    }
    EXPECT_THAT(fake::callsNamed({"DeleteGraph"}), IsEmpty());
    // An image handed over with fSetImage stays the caller's, who has to delete it.
    EXPECT_EQ(fake::liveGraphCount(), 1);
    fake::reset();
}

TEST(MainWindowLifetimeTest, SizeComesFromTheLastLayerAndTheMinimums) {
    fake::reset();
    const int src = MakeGraph(64, 64, 0);
    CMainWindow window;
    // The last two arguments are the minimum width and height. The first layer is wider and the
    // second taller, so the result shows which one is used.
    window.fInit({std::make_shared<CWindowBgInfo>(src, 300, 50, 20, 20, 20, 20, 255, true),
                  std::make_shared<CWindowBgInfo>(src, 100, 120, 20, 20, 20, 20, 255, true)},
                 150, 60);
    // The last layer is 100x120 and the minimums are 150 and 60, so the larger values give 150 by
    // 120. The first layer's width of 300 has no effect.
    EXPECT_EQ(window.fGetWidth(), 150);
    EXPECT_EQ(window.fGetHeight(), 120);
    EXPECT_EQ(window.fGetFocusId(), "");
    EXPECT_EQ(window.fGetPosition()->fGetX(), 0.0);
    fake::reset();
}

}  // namespace
