// Nine-slice composition of window layers under the recording platform: the exact
// platform calls, where every tile lands, and the refusal of a source too small to tile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameMain.h"
#include "support/GuiTestSupport.h"
#include "gui/Window.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "util/CImageManager.h"
#include "util/Define.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override {
        gImageManager.reset();
        fake::reset();
    }

    // A source image of the given size; the recording platform hands out handles in
    // sequence, so the composed image and the nine pieces follow the source's handle.
    static int fSource(int w, int h) { return MakeGraph(w, h, 0); }
};

std::string fDraw(int x, int y, int image) {
    return "DrawGraph(" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(image) + ",0)";
}

// Piece handles in the order they are cut: bottom-left, bottom, bottom-right, left,
// centre, right, top-left, top, top-right.
enum Piece { BL, BOTTOM, BR, LEFT, CENTRE, RIGHT, TL, TOP, TR };

struct TileCase {
    const char* name;
    int gw, gh;           // source size
    int l, t, r, b;       // borders
    int w, h;             // layer size
    std::vector<int> xs;  // where centre columns start, as the rules give them
    std::vector<int> ys;  // where centre rows start
};

// The draws in the order of the algorithm: centre (x outer, y inner), top edge, left
// edge, right edge, bottom edge, then the four corners.
std::vector<std::string> fExpectedDraws(const TileCase& c, int firstPiece) {
    auto piece = [&](Piece p) { return firstPiece + static_cast<int>(p); };
    std::vector<std::string> d;
    for (int x : c.xs)
        for (int y : c.ys) d.push_back(fDraw(x, y, piece(CENTRE)));
    for (int x : c.xs) d.push_back(fDraw(x, 0, piece(TOP)));
    for (int y : c.ys) d.push_back(fDraw(0, y, piece(LEFT)));
    for (int y : c.ys) d.push_back(fDraw(c.w - c.r, y, piece(RIGHT)));
    for (int x : c.xs) d.push_back(fDraw(x, c.h - c.b, piece(BOTTOM)));
    d.push_back(fDraw(0, 0, piece(TL)));
    d.push_back(fDraw(c.w - c.r, 0, piece(TR)));
    d.push_back(fDraw(0, c.h - c.b, piece(BL)));
    d.push_back(fDraw(c.w - c.r, c.h - c.b, piece(BR)));
    return d;
}

const TileCase kTileCases[] = {
    // The game's borders on a 64x64 source: a 24x24 centre.
    {"Window200x104",
     64,
     64,
     20,
     20,
     20,
     20,
     200,
     104,
     {20, 44, 68, 92, 116, 140, 164},
     {20, 44, 68}},
    // W = L + R: only the left and right edges and the corners.
    {"NoInnerColumns", 64, 64, 20, 20, 20, 20, 40, 104, {}, {20, 44, 68}},
    // H = T + B: only the top and bottom edges and the corners.
    {"NoInnerRows", 64, 64, 20, 20, 20, 20, 200, 40, {20, 44, 68, 92, 116, 140, 164}, {}},
    // Smaller than the borders: the corners overlap, the later ones win.
    {"CornersOverlap", 64, 64, 20, 20, 20, 20, 30, 30, {}, {}},
    // Four different borders on a 64x48 source: a 39x23 centre.
    {"UnevenBorders", 64, 48, 10, 5, 15, 20, 100, 60, {10, 49}, {5, 28}},
};

class ComposeTileTest : public ComposeTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(ComposeTileTest, CallsInOrderWithEveryTileInPlace) {
    const TileCase& c = GetParam();
    const int source = fSource(c.gw, c.gh);
    fake::clearCalls();

    const DrawDataPtr sprite =
        fComposeLayerImage(CWindowBgInfo(source, c.w, c.h, c.l, c.t, c.r, c.b, 200, true));

    const int composed = source + 1;
    const int cw = c.gw - c.l - c.r;
    const int ch = c.gh - c.t - c.b;
    auto derive = [&](int x, int y, int w, int h) {
        return "DerivationGraph(" + std::to_string(x) + "," + std::to_string(y) + "," +
               std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(source) + ")";
    };
    std::vector<std::string> expected = {
        "GetGraphSize(" + std::to_string(source) + ")",
        "MakeGraph(" + std::to_string(c.w) + "," + std::to_string(c.h) + ",0)",
        derive(0, c.gh - c.b, c.l, c.b),
        derive(c.l, c.gh - c.b, cw, c.b),
        derive(c.gw - c.r, c.gh - c.b, c.r, c.b),
        derive(0, c.t, c.l, ch),
        derive(c.l, c.t, cw, ch),
        derive(c.gw - c.r, c.t, c.r, ch),
        derive(0, 0, c.l, c.t),
        derive(c.l, 0, cw, c.t),
        derive(c.gw - c.r, 0, c.r, c.t),
        "SetDrawScreen(-2)",
        "ClearDrawScreen()",
        "SetDrawMode(0)",
    };
    for (const std::string& d : fExpectedDraws(c, composed + 1)) expected.push_back(d);
    expected.push_back("GetDrawScreenGraph(0,0," + std::to_string(c.w) + "," + std::to_string(c.h) +
                       "," + std::to_string(composed) + ",1)");
    expected.push_back("SetDrawMode(1)");
    // The pieces are released once the layer is copied out.
    for (int p = 0; p < 9; ++p) {
        expected.push_back("DeleteGraph(" + std::to_string(composed + 1 + p) + ",0)");
    }
    EXPECT_THAT(fake::calls(), ElementsAreArray(expected));

    ASSERT_EQ(sprite->fGetFrameCount(), 1);
    EXPECT_EQ(sprite->fGetCurrentImage(), composed);
    EXPECT_EQ(sprite->fGetAlpha(), 200);
    EXPECT_TRUE(sprite->fGetTransFlag());
    // Only the composed image outlives the composition.
    EXPECT_EQ(fake::liveGraphCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Layers, ComposeTileTest, ::testing::ValuesIn(kTileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposeTest, SpriteCarriesTheLayersOpacityAndColourKey) {
    const int source = fSource(64, 64);
    const DrawDataPtr opaque =
        fComposeLayerImage(CWindowBgInfo(source, 80, 80, 20, 20, 20, 20, 255, false));
    EXPECT_EQ(opaque->fGetAlpha(), 255);
    EXPECT_FALSE(opaque->fGetTransFlag());
    // No blending is set during the composition.
    EXPECT_TRUE(fake::callsNamed({"SetDrawBlendMode"}).empty());
}

TEST_F(ComposeTest, RefusesASourceWithoutACentrePiece) {
    const struct {
        int gw, gh;
        const char* size;
    } cases[] = {{40, 64, "40x64"}, {64, 40, "64x40"}, {30, 64, "30x64"}, {64, 12, "64x12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        fake::reset();
        const int source = fSource(c.gw, c.gh);
        fake::clearCalls();
        try {
            fComposeLayerImage(CWindowBgInfo(source, 200, 104, 20, 20, 20, 20, 255, true));
            ADD_FAILURE() << "composed a source without a centre piece";
        } catch (const CError& e) {
            const std::string text = e.what();
            EXPECT_THAT(text, HasSubstr("window image too small for its borders"));
            EXPECT_THAT(text, HasSubstr("image " + std::to_string(source)));
            EXPECT_THAT(text, HasSubstr(std::string(c.size) + ", borders 20,20,20,20"));
        }
        // Refused before anything was made.
        EXPECT_THAT(fake::calls(),
                    ElementsAreArray({"GetGraphSize(" + std::to_string(source) + ")"}));
        EXPECT_EQ(fake::liveGraphCount(), 1);
    }
}

TEST_F(ComposeTest, RefusalNamesTheImageTheManagerKnows) {
    guitest::CTempFolder folder;
    guitest::fWritePngHeader("dat/image/ui_parts/tiny.png", 32, 32);
    gImageManager = std::make_shared<CImageManager>();
    const int tiny = gImageManager->fGetImage("ui_parts/tiny.png");
    try {
        fComposeLayerImage(CWindowBgInfo(tiny, 100, 100, 20, 20, 20, 20, 255, true));
        ADD_FAILURE() << "composed a 32x32 source with borders of 20";
    } catch (const CError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ui_parts/tiny.png (image " + std::to_string(tiny) +
                                        ") is 32x32, borders 20,20,20,20"));
    }
}

TEST_F(ComposeTest, NegativeLayerSizeIsABrokenRule) {
    const int source = fSource(64, 64);
    EXPECT_THROW(fComposeLayerImage(CWindowBgInfo(source, -1, 104, 20, 20, 20, 20, 255, true)),
                 CError);
    EXPECT_THROW(fComposeLayerImage(CWindowBgInfo(source, 200, -1, 20, 20, 20, 20, 255, true)),
                 CError);
}

}  // namespace
