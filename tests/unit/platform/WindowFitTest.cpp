// The window's first size on a desktop, a kept place that may be gone, and the picture's
// place in a window of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowFit.h"

namespace {

// openbox's frame in the tests' configuration: a 20 px title bar, 5 px below, 1 px sides.
constexpr SFitBorders kFramed{20, 1, 5, 1};

TEST(WindowFit, TheFirstWindowIsTheLargestWholeMultipleThatFitsWithItsFrame) {
    struct Case {
        const char* name;
        SFitRect area;
        SFitBorders borders;
        int multiple;
    };
    const Case cases[] = {
        {"1920x1080, framed", {0, 0, 1920, 1080}, kFramed, 2},
        {"1920x1080, bare", {0, 0, 1920, 1080}, {}, 2},
        {"1024x768, framed", {0, 0, 1024, 768}, kFramed, 1},
        {"1280x960, bare: exactly 2x", {0, 0, 1280, 960}, {}, 2},
        // The frame's two side pixels push 2x over the edge.
        {"1280x1024, framed", {0, 0, 1280, 1024}, kFramed, 1},
        // A panel takes the height 3x would need.
        {"2560x1440 less a 40 px panel", {0, 40, 2560, 1400}, kFramed, 2},
        {"3840x2160", {0, 0, 3840, 2160}, kFramed, 4},
        {"smaller than the frame: still 1x", {0, 0, 600, 400}, kFramed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fLargestFittingMultiple(640, 480, c.area, c.borders), c.multiple);
    }
}

TEST(WindowFit, AWindowIsCentredWithItsFrameInTheUsableArea) {
    // The client area sits inside the frame: the frame, not the client, is centred.
    EXPECT_EQ(fCentredIn({0, 0, 1920, 1080}, 1280, 960, kFramed), (SFitRect{320, 67, 1280, 960}));
    // Below a 40 px panel on a second display to the right.
    EXPECT_EQ(fCentredIn({1920, 40, 1920, 1040}, 640, 480, {}), (SFitRect{2560, 320, 640, 480}));
}

TEST(WindowFit, AKeptPlaceCountsOnlyWhileItsTopEdgeCanBeReached) {
    const std::vector<SFitRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        SFitRect client;
        bool reachable;
    };
    const Case cases[] = {
        {"on the first display", {100, 50, 900, 700}, true},
        {"on the second display", {2000, 100, 640, 480}, true},
        {"across both", {1700, 100, 640, 480}, true},
        {"mostly off the left edge, 64 px left", {-576, 100, 640, 480}, true},
        {"off the left edge but 63 px", {-577, 100, 640, 480}, false},
        {"top above every display", {100, -10, 640, 480}, false},
        {"below the second display's bottom", {2000, 1030, 640, 480}, false},
        {"where a third display was", {3300, 100, 640, 480}, false},
        {"no size", {100, 100, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fReachable(c.client, two), c.reachable);
    }
    EXPECT_FALSE(fReachable({0, 0, 640, 480}, {})) << "no display at all";
}

TEST(WindowFit, EachScaleModePlacesThePicture) {
    using enum EScaleMode;
    struct Case {
        EScaleMode mode;
        int w, h;
        SFitRect picture;
        bool nearest;
    };
    // clang-format off
    const Case cases[] = {
        {Integer, 640, 480, {0, 0, 640, 480}, true},
        {Integer, 900, 700, {130, 110, 640, 480}, true},
        {Integer, 1280, 960, {0, 0, 1280, 960}, true},
        {Integer, 1400, 960, {60, 0, 1280, 960}, true},
        // A pixel or two short of 2x: nearly 2x, not 1x in a sea of black.
        {Integer, 1279, 959, {0, 0, 1279, 959}, true},
        {Integer, 1278, 999, {0, 20, 1278, 959}, true},  // maximised on 1280x1024
        {Integer, 1917, 1437, {0, 0, 1916, 1437}, true},  // 3 short of 3x, each way
        // Short by more than a frame pixel of the next multiple: the whole multiple.
        {Integer, 1277, 959, {318, 239, 640, 480}, true},
        {Integer, 1279, 957, {319, 238, 640, 480}, true},
        {Integer, 1916, 1440, {318, 240, 1280, 960}, true},
        // Below 1x the picture shrinks to fit, filtered.
        {Integer, 320, 240, {0, 0, 320, 240}, false},
        {Sharp, 900, 700, {0, 12, 900, 675}, false},
        {Sharp, 1280, 960, {0, 0, 1280, 960}, true},
        {Smooth, 1279, 959, {0, 0, 1279, 959}, false},
        {Smooth, 1400, 960, {60, 0, 1280, 960}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        bool nearest = !c.nearest;
        EXPECT_EQ(fPlacePicture(c.w, c.h, 640, 480, c.mode, &nearest), c.picture);
        EXPECT_EQ(nearest, c.nearest);
    }
}

}  // namespace
