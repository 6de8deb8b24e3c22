// Small drawing helpers of the records' screens: text in UTF-8, panels behind it.
#pragma once

#include <string>

// Text at (x, y) in the font; converted for the platform each call (a few lines a frame).
void fDrawTextAt(int x, int y, const std::string& text, unsigned int color, int font);
int fTextWidth(const std::string& text, int font);
// A dark translucent panel, so text stays legible over the play field.
void fDrawPanel(int x1, int y1, int x2, int y2);
