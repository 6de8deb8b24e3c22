// The window toolkit on the real platform: nine-slice composition read back as pixels,
// and window and label sizes measured with the real typeface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GameMain.h"
#include "RenderSupport.h"
#include "gui/GuiHelper.h"
#include "gui/Window.h"
#include "platform/Platform.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "scenes/CSubSceneStageClear.h"
#include "util/Encoding.h"

using rendertest::fRgb;
using rendertest::SPicture;

namespace {

// --- Composition -----------------------------------------------------------------------

// A 64x64 source with borders of 20: each of the nine pieces has its own base colour
// and a marker colour in its top-left pixel, so every tile's corner can be found.
int Column(int v) { return v < 20 ? 0 : v < 44 ? 1 : 2; }
uint32_t fBase(int c, int r) { return fRgb(30 + 60 * c, 30 + 60 * r, 150 - 20 * (c + r)); }
uint32_t fMarker(int c, int r) { return fRgb(255, 255, 20 + 25 * (3 * c + r)); }

SPicture fSourcePicture() {
    SPicture p{64, 64, {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool corner = (x == 0 || x == 20 || x == 44) && (y == 0 || y == 20 || y == 44);
            p.pixels.push_back(corner ? fMarker(Column(x), Column(y))
                                      : fBase(Column(x), Column(y)));
        }
    }
    p.pixels[1 * 64 + 1] = fRgb(255, 0, 255);  // one key-coloured pixel in the top-left corner
    return p;
}

class ComposeRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::fWritePng(folder.fRoot() / "source.png", fSourcePicture());
        source = LoadGraph((folder.fRoot() / "source.png").string().c_str(), 0);
        ASSERT_NE(source, -1);
    }
    void TearDown() override { DeleteGraph(source, 0); }

    // The composed layer drawn alone at (0, 0) on a cleared back buffer.
    SPicture fComposeAndRead(int w, int h, bool trans, uint32_t under = 0) {
        const DrawDataPtr sprite =
            fComposeLayerImage(CWindowBgInfo(source, w, h, 20, 20, 20, 20, 255, trans));
        composed = sprite->fGetCurrentImage();
        ClsDrawScreen();
        if (under != 0) {
            DrawBox(0, 0, 640, 480, under, 1);
        }
        sprite->fDraw(CPointT<double>(0.0, 0.0));
        return rendertest::fReadBackBuffer();
    }

    rendertest::CGameFolder folder;
    int source = -1;
    int composed = -1;
};

using Tile = std::tuple<int, int, int, int>;  // x, y, piece column, piece row

TEST_F(ComposeRenderTest, TilesOf200x104LieWhereTheRulesPutThem) {
    const SPicture screen = fComposeAndRead(200, 104, false);
    ASSERT_FALSE(screen.pixels.empty());
    int w = 0;
    int h = 0;
    GetGraphSize(composed, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 104);

    // Every marker pixel on the screen, by the piece it belongs to.
    std::map<uint32_t, std::pair<int, int>> pieceOfMarker;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) pieceOfMarker[fMarker(c, r)] = {c, r};
    std::set<Tile> found;
    for (int y = 0; y < rendertest::kScreenHeight; ++y) {
        for (int x = 0; x < rendertest::kScreenWidth; ++x) {
            const auto it = pieceOfMarker.find(screen.fAt(x, y));
            if (it != pieceOfMarker.end())
                found.insert({x, y, it->second.first, it->second.second});
        }
    }

    const std::vector<int> xs = {20, 44, 68, 92, 116, 140, 164};
    const std::vector<int> ys = {20, 44, 68};
    std::set<Tile> expected = {{0, 0, 0, 0}, {180, 0, 2, 0}, {0, 84, 0, 2}, {180, 84, 2, 2}};
    for (int x : xs) {
        expected.insert({x, 0, 1, 0});   // top edge
        expected.insert({x, 84, 1, 2});  // bottom edge
        for (int y : ys) expected.insert({x, y, 1, 1});
    }
    for (int y : ys) {
        expected.insert({0, y, 0, 1});    // left edge
        expected.insert({180, y, 2, 1});  // right edge
    }
    EXPECT_EQ(found, expected);

    // The overhang of the last centre tiles is covered by the edges drawn after them.
    EXPECT_EQ(screen.fAt(185, 50), fBase(2, 1));
    EXPECT_EQ(screen.fAt(100, 90), fBase(1, 2));
    EXPECT_EQ(screen.fAt(21, 21), fBase(1, 1));
    // Nothing is copied beyond the layer's size.
    EXPECT_EQ(screen.fAt(200, 50), 0u);
    EXPECT_EQ(screen.fAt(50, 104), 0u);
    DeleteGraph(composed, 0);
}

TEST_F(ComposeRenderTest, KeyColourTurnsTransparentOnlyWithTheTransFlag) {
    const uint32_t white = GetColor(255, 255, 255);
    const struct {
        bool trans;
        uint32_t expected;
    } cases[] = {{false, fRgb(255, 0, 255)}, {true, fRgb(255, 255, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trans);
        const SPicture screen = fComposeAndRead(80, 80, c.trans, white);
        ASSERT_FALSE(screen.pixels.empty());
        EXPECT_EQ(screen.fAt(1, 1), c.expected);
        EXPECT_EQ(screen.fAt(5, 5), fBase(0, 0));
        DeleteGraph(composed, 0);
    }
}

TEST_F(ComposeRenderTest, LayerIsDrawnWithItsOwnOpacity) {
    const DrawDataPtr sprite =
        fComposeLayerImage(CWindowBgInfo(source, 100, 100, 20, 20, 20, 20, 128, false));
    ClsDrawScreen();
    sprite->fDraw(CPointT<double>(10.0, 10.0));
    const SPicture screen = rendertest::fReadBackBuffer();
    const uint32_t base = fBase(1, 1);
    const uint32_t got = screen.fAt(10 + 30, 10 + 30);
    for (int shift : {16, 8, 0}) {
        const int want = static_cast<int>((base >> shift) & 0xFF) * 128 / 255;
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), want, 2) << shift;
    }
    DeleteGraph(sprite->fGetCurrentImage(), 0);
}

// --- Sizes with the real typeface ------------------------------------------------------------

class RealFontTest : public ::testing::Test {
protected:
    void TearDown() override { fResetGlobals(); }
    rendertest::CGameFolder folder;
};

TEST_F(RealFontTest, LabelTextsHaveTheirLayoutWidths) {
    const int menu = CreateFontToHandle(nullptr, 16, 0, kFontTypeAntialiasing, -1, -1, 0, -1, -1);
    const int result = CreateFontToHandle(nullptr, 48, 0, kFontTypeAntialiasing, -1, -1, 0, -1, -1);
    ASSERT_NE(menu, -1);
    ASSERT_NE(result, -1);
    // Full-width characters are one em wide, digits and the colon half an em.
    const struct {
        const char* text;
        int font;
        int width;
    } cases[] = {
        {"スタート", menu, 64},
        {"リプレイ", menu, 64},
        {"おわる", menu, 48},
        {"a", menu, 8},
        {"【ステージクリア】", result, 432},
        {"倒した数:0", result, 240},
        {"逃した数:12", result, 264},
        {"最大コンボ数:3", result, 336},
    };
    for (const auto& c : cases) {
        const std::vector<char> bytes = fToMultiByteZ(c.text);
        EXPECT_EQ(
            GetDrawStringWidthToHandle(bytes.data(), static_cast<int>(bytes.size() - 1), c.font, 0),
            c.width)
            << c.text;
    }
}

TEST_F(RealFontTest, GameWindowsHaveTheirLayoutSizes) {
    fInitGlobals();
    const CMainWindow& twoEntries = dynamic_cast<CStartMenu&>(*gCurrentScene).fGetWindow();
    EXPECT_EQ(twoEntries.fGetWidth(), 114);
    EXPECT_EQ(twoEntries.fGetHeight(), 80);

    rendertest::fWriteReplay(1, 10);
    CStartMenu threeEntries;
    EXPECT_EQ(threeEntries.fGetWindow().fGetWidth(), 114);
    EXPECT_EQ(threeEntries.fGetWindow().fGetHeight(), 104);

    CStage stage(true);
    CSubSceneStageClear clear(stage);
    EXPECT_EQ(clear.fGetWindow().fGetWidth(), 25 + 432 + 25);
    EXPECT_EQ(clear.fGetWindow().fGetHeight(), 304);
}

}  // namespace
