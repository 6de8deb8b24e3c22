/*
 * Turns a window description into a ready menu window. A caller first sets position, font, colours
 * and margins, then adds labels and background layers, which are stored in order. fCreateWindow
 * measures the labels for a size and passes it to fBuildWindow, which fills in the layers, places
 * the labels in a column and links them for up and down. Measuring and placing use the same row
 * step, one and a half font sizes, so a change to one must be made in both.
 */
#include "gui/GuiHelper.h"

#include <algorithm>

#include "gui/Overlay.h"
#include "platform/Platform.h"
#include "util/Encoding.h"

namespace {

// The font's pixel size; 0 when it cannot be read.
int32_t fFontSize(int32_t font) {
    int size = 0;
    GetFontStateToHandle(nullptr, &size, nullptr, font);
    return size;
}

int32_t fMeasure(const std::string& text, int32_t font) {
    const std::vector<char> bytes = fToMultiByteZ(text);
    // The byte count leaves out the terminating zero that the conversion appends.
    return GetDrawStringWidthToHandle(bytes.data(), static_cast<int>(bytes.size() - 1), font, 0);
}

}  // namespace

// Labels and backgrounds already added stay as they are.
void CSetupWindowInfo::fSetup(PointD at, int32_t fontHandle, unsigned int textColor,
                              unsigned int textFocusColor, int32_t left, int32_t right, int32_t top,
                              int32_t bottom) {
    position = std::move(at);
    font = fontHandle;
    color = textColor;
    focusColor = textFocusColor;
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

void CSetupWindowInfo::fSetupUniform(PointD at, int32_t fontHandle, unsigned int textColor,
                                     unsigned int textFocusColor, int32_t marginX,
                                     int32_t marginY) {
    fSetup(std::move(at), fontHandle, textColor, textFocusColor, marginX, marginX, marginY,
           marginY);
}

// Takes the default colours as they are at this call, so fSetup must come first; a later fSetup
// does not recolour the label.
void CSetupWindowInfo::fAddLabel(const std::string& id, const std::string& text) {
    fAddLabelColored(id, text, color, focusColor);
}

void CSetupWindowInfo::fAddLabelColored(const std::string& id, const std::string& text,
                                        unsigned int textColor, unsigned int textFocusColor) {
    labels.push_back(SLabelInfo{id, text, textColor, textFocusColor});
}

// The -1 sizes mean "as large as the window" and are replaced in fBuildWindow.
void CSetupWindowInfo::fAddBackground(int32_t image, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom, int32_t alpha, bool transFlag) {
    fAddBackgroundSized(image, left, top, right, bottom, alpha, transFlag, -1, -1);
}

void CSetupWindowInfo::fAddBackgroundSized(int32_t image, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom, int32_t alpha, bool transFlag,
                                           int32_t layerWidth, int32_t layerHeight) {
    backgrounds.push_back(std::make_shared<CWindowBgInfo>(image, layerWidth, layerHeight, left, top,
                                                          right, bottom, alpha, transFlag));
}

// A width or height given here replaces the measured one, each on its own.
MainWindowPtr fCreateWindow(CSetupWindowInfo& info, std::optional<int> width,
                            std::optional<int> height, FocusBgInfoPtr focusStyle) {
    const CPair<int32_t, int32_t> size = fComputeWindowSize(info);
    return fBuildWindow(info, width.value_or(size.first), height.value_or(size.second),
                        std::move(focusStyle));
}

CPair<int32_t, int32_t> fComputeWindowSize(const CSetupWindowInfo& info) {
    const int32_t size = fFontSize(info.font);
    const int32_t half = size / 2;
    const auto n = static_cast<int32_t>(info.labels.size());
    int32_t widest = 0;
    for (const SLabelInfo& label : info.labels) {
        widest = std::max(widest, fMeasure(label.text, info.font));
    }
    const int32_t width = info.marginLeft + widest + info.marginRight;
    // The last row has no gap below it, hence the half taken off: three labels at size 16 take 3 *
    // 24 - 8 = 64 plus the margins.
    const int32_t height = n * (size + half) + info.marginTop + info.marginBottom - half;
    return CPair<int32_t, int32_t>(width, height);
}

// Call it after the last label is added and before the window is built. It centres the measured
// size, so a width or height forced in fCreateWindow would leave the window off centre.
void fCentreOnScreen(CSetupWindowInfo& info) {
    const CPair<int32_t, int32_t> size = fComputeWindowSize(info);
    info.position = fNewPoint((kScreenWidth - size.first) / 2, (kScreenHeight - size.second) / 2);
}

FocusBgInfoPtr fMakeDefaultFocusStyle() {
    return std::make_shared<CFocusBgInfo>(true, true, GetColor(130, 130, 255), GetColor(20, 20, 70),
                                          80, 120, 2);
}

MainWindowPtr fBuildWindow(CSetupWindowInfo& info, int32_t width, int32_t height,
                           FocusBgInfoPtr focusStyle) {
    const int32_t size = fFontSize(info.font);
    const int32_t half = size / 2;

    // The description keeps the size it was built with.
    for (const WindowBgInfoPtr& layer : info.backgrounds) {
        // The layers are shared pointers, so this writes into the description itself: a second
        // build from it finds sizes already set and does not adapt them.
        if (layer->width < 0) layer->width = width;
        if (layer->height < 0) layer->height = height;
    }

    auto window = std::make_shared<CMainWindow>(info.backgrounds);
    window->fSetPosition(info.position);

    if (!focusStyle) focusStyle = fMakeDefaultFocusStyle();
    // One style object serves all labels, and a style passed in by the caller has its area width
    // overwritten here.
    focusStyle->fSetAreaWidth(
        std::make_shared<int32_t>(width - info.marginRight - info.marginLeft));

    const auto n = static_cast<int32_t>(info.labels.size());
    for (int32_t i = 0; i < n; ++i) {
        const SLabelInfo& label = info.labels[i];
        fPlaceLabel(*window, label.id,
                    fNewPoint(info.marginLeft, info.marginTop + i * (size + half)), label.color,
                    label.focusColor, info.font, "", label.text, 255.0, focusStyle);
    }
    // A vertical ring: up from the first leads to the last, down from the last to the first.
    for (int32_t i = 0; i < n; ++i) {
        // Adding n keeps the index from going negative: with three labels, i = 0 gives 2 for up
        // and 1 for down. A single label links to itself.
        const std::string& up = info.labels[(i + n - 1) % n].id;
        const std::string& down = info.labels[(i + 1) % n].id;
        fLinkLabel(*window, info.labels[i].id, "", up, "", down);
    }
    if (n > 0) window->fSetWidgetFocus(info.labels[0].id, true);
    return window;
}
