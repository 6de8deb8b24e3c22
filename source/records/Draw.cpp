/*
 * Converts UTF-8 text for the platform's drawing calls and draws the panel behind it.
 */
#include "records/Draw.h"

#include <vector>

#include "platform/Platform.h"
#include "util/Encoding.h"

void fDrawTextAt(int x, int y, const std::string& text, unsigned int color, int font) {
    const std::vector<char> bytes = fToMultiByteZ(text);
    DrawStringToHandle(x, y, bytes.data(), color, font, 0, 0);
}

int fTextWidth(const std::string& text, int font) {
    const std::vector<char> bytes = fToMultiByteZ(text);
    // The length passed leaves out the closing zero byte.
    return GetDrawStringWidthToHandle(bytes.data(), static_cast<int>(bytes.size()) - 1, font);
}

void fDrawPanel(int x1, int y1, int x2, int y2) {
    SetDrawBlendMode(1, 200);
    DrawBox(x1, y1, x2, y2, GetColor(20, 20, 30), 1);
    // The blend mode stays set for later draws, so it is put back.
    SetDrawBlendMode(0, 0);
}
