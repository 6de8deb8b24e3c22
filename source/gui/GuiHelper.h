// Windows described first and built second: the description (position, font, colours,
// margins, labels top to bottom, background layers bottom to top) and the builder
// that sizes the window to its labels and links them into a vertical focus ring.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/Window.h"
#include "util/CPoint.h"
#include "util/Define.h"

// One label of a description.
struct SLabelInfo {
    std::string id;  // also what the window reports as the focused id
    std::string text;
    unsigned int color = 0;       // while not focused
    unsigned int focusColor = 0;  // while focused
};

// A window description. A new one has every number 0, no position and empty lists:
// call fSetup or fSetupUniform first.
class CSetupWindowInfo {
public:
    CSetupWindowInfo() = default;
    virtual ~CSetupWindowInfo() = default;

    virtual void fSetup(PointD at, int32_t fontHandle, unsigned int textColor,
                        unsigned int textFocusColor, int32_t left, int32_t right, int32_t top,
                        int32_t bottom);
    virtual void fSetupUniform(PointD at, int32_t fontHandle, unsigned int textColor,
                               unsigned int textFocusColor, int32_t marginX, int32_t marginY);
    // Takes the colours in force now.
    virtual void fAddLabel(const std::string& id, const std::string& text);
    virtual void fAddLabelColored(const std::string& id, const std::string& text,
                                  unsigned int textColor, unsigned int textFocusColor);
    // A layer of the window's size.
    virtual void fAddBackground(int32_t image, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, int32_t alpha, bool transFlag);
    // A layer of its own size (note: size last here, second and third in CWindowBgInfo).
    virtual void fAddBackgroundSized(int32_t image, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, int32_t alpha, bool transFlag,
                                     int32_t layerWidth, int32_t layerHeight);

    PointD position;
    int32_t font = 0;
    unsigned int color = 0;
    unsigned int focusColor = 0;
    int32_t marginLeft = 0;
    int32_t marginRight = 0;
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    std::vector<SLabelInfo> labels;
    std::vector<WindowBgInfoPtr> backgrounds;
};

// Sizes, builds and returns the window; a width or height given replaces the computed
// one. No focus style: the default one (light blue box, dark blue frame).
MainWindowPtr fCreateWindow(CSetupWindowInfo& info, std::optional<int> width = std::nullopt,
                            std::optional<int> height = std::nullopt,
                            FocusBgInfoPtr focusStyle = nullptr);
// (width, height): the widest label plus the side margins; one line of size + size/2
// per label plus the vertical margins, less the spacing after the last line.
CPair<int32_t, int32_t> fComputeWindowSize(const CSetupWindowInfo& info);
// Places the window the description makes in the middle of the screen.
void fCentreOnScreen(CSetupWindowInfo& info);
// Writes the size into every auto-sized layer of info, composes the layers and places
// the labels in one column, linked up and down in a ring, the first one focused.
MainWindowPtr fBuildWindow(CSetupWindowInfo& info, int32_t width, int32_t height,
                           FocusBgInfoPtr focusStyle);
// The style used when a caller gives none, made afresh for each build.
FocusBgInfoPtr fMakeDefaultFocusStyle();
