// Drawing over a scene's finished picture: the layers' notes, the dimmed picture behind
// the pause window, the records' screens. A panel is a translucent box that keeps text
// legible over whatever lies under it. Texts are UTF-8; one the code page cannot hold
// shows as "?", since an overlay must never itself end the game.
#pragma once

#include <string>
#include <vector>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// A panel's fill: a colour at an opacity of alpha / 255.
struct SPanelLook {
    unsigned int color = 0;
    int alpha = 255;
};
// Black at that opacity: the shell's notes and the pause window's dimming.
SPanelLook fShade(int alpha);

// Panels and their text; the blend mode is back to opaque after each call.
void fDrawPanel(int x1, int y1, int x2, int y2, const SPanelLook& look);
// One panel over the whole screen: a picture held behind a window.
void fDimScreen(int alpha);
void fDrawTextAt(int x, int y, const std::string& text, unsigned int color, int font);
int fTextWidth(const std::string& text, int font);

// How far a note's panel reaches beyond its text: left, above and right of it, and down
// to bottom below the text's top.
struct SMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One line of text converted once, for a note that is measured and then drawn.
class COverlayText {
public:
    COverlayText(const std::string& text, int font);
    int fWidth() const { return width; }
    // The text with its top-left corner at (x, y).
    void fDraw(int x, int y, unsigned int color) const;
    // The same on a panel of its own reaching margins beyond it.
    void fDrawOnPanel(int x, int y, unsigned int color, const SMargins& margins,
                      const SPanelLook& look) const;

private:
    std::vector<char> bytes;
    int font;
    int width;
};
