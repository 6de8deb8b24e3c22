/*
 * Draws text and translucent boxes on the current draw screen. Every text first goes through
 * fScreenText, whose zero-ended bytes serve both measuring and drawing. The free functions convert
 * on each call, while COverlayText converts and measures once and then draws from its stored
 * bytes.
 */
#include "gui/Overlay.h"

#include "platform/Platform.h"
#include "util/Encoding.h"

namespace {

std::vector<char> fScreenText(const std::string& text) {
    try {
        return fToMultiByteZ(text);
    } catch (...) {
        return fToMultiByteZ("?");
    }
}

int fWidthOf(const std::vector<char>& bytes, int font) {
    // The closing zero is not part of the text, so it is left out of the length.
    return GetDrawStringWidthToHandle(bytes.data(), static_cast<int>(bytes.size()) - 1, font);
}

}  // namespace

SPanelLook fShade(int alpha) { return SPanelLook{GetColor(0, 0, 0), alpha}; }

void fDrawPanel(int x1, int y1, int x2, int y2, const SPanelLook& look) {
    SetDrawBlendMode(1, look.alpha);
    DrawBox(x1, y1, x2, y2, look.color, 1);
    SetDrawBlendMode(0, 0);
}

void fDimScreen(int alpha) { fDrawPanel(0, 0, kScreenWidth, kScreenHeight, fShade(alpha)); }

void fDrawTextAt(int x, int y, const std::string& text, unsigned int color, int font) {
    const std::vector<char> bytes = fScreenText(text);
    DrawStringToHandle(x, y, bytes.data(), color, font, 0, 0);
}

int fTextWidth(const std::string& text, int font) { return fWidthOf(fScreenText(text), font); }

// The width is measured from the member bytes, so bytes must stay declared before width in the
// class.
COverlayText::COverlayText(const std::string& text, int font)
    : bytes(fScreenText(text)), font(font), width(fWidthOf(bytes, font)) {}

void COverlayText::fDraw(int x, int y, unsigned int color) const {
    DrawStringToHandle(x, y, bytes.data(), color, font, 0, 0);
}

void COverlayText::fDrawOnPanel(int x, int y, unsigned int color, const SMargins& margins,
                                const SPanelLook& look) const {
    fDrawPanel(x - margins.left, y - margins.top, x + width + margins.right, y + margins.bottom,
               look);
    fDraw(x, y, color);
}
