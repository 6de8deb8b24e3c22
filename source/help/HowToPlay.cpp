/*
 * Draws the help pages from the game's sprites and translated texts. After construction only page
 * changes: fNextPage and fPreviousPage move it within its range, and fDraw reads it to put either
 * the meetings or the road over the dimmed scene and the frame. Each draw looks up its images and
 * texts afresh, so a change of language or of key names shows at the next one. Positions are fixed
 * pixels, so a longer text or a new row has to fit between its neighbours.
 */
#include "help/HowToPlay.h"

#include <string>

#include "GameMain.h"
#include "gui/Overlay.h"
#include "help/LiveryCue.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStartMenu.h"
#include "util/CImageManager.h"

namespace {

constexpr int kLeft = 20, kTop = 12, kWidth = 600, kHeight = 456;
constexpr int kTextX = 44, kFootY = 436;
constexpr double kSpriteScale = 0.75;  // the sprites at 96 x 72

unsigned int fInk() { return GetColor(67, 36, 18); }
unsigned int fGood() { return GetColor(30, 110, 40); }
unsigned int fBad() { return GetColor(180, 30, 20); }

// Looked up by name at each draw; gImageManager must exist by then, as there is no null check here
// like the one in the cue's lookup.
int fImage(const char* name) { return gImageManager->fGetImage(name); }

// A sprite with its top-left corner at (x, y), scaled.
void fSprite(const char* name, int x, int y, double scale) {
    const int image = fImage(name);
    int w = 0, h = 0;
    GetGraphSize(image, &w, &h);
    DrawExtendGraph(x, y, x + static_cast<int>(w * scale), y + static_cast<int>(h * scale), image,
                    1);
}

// A car flying off cleared, as the stage shows it: turned, centred on (x, y).
void fFlying(const char* name, int x, int y) {
    // DrawRotaGraph takes radians, so the 20 degrees are converted (about 0.35), and it places the
    // picture by its centre, unlike fSprite.
    DrawRotaGraph(x, y, kSpriteScale, 20.0 * 3.141592 / 180.0, fImage(name), 1, 0);
}

// Colour 0 stands for the normal ink, so a caller cannot ask for the colour value 0 itself.
void fText(int x, int y, const std::string& text, unsigned int color = 0) {
    fDrawTextAt(x, y, text, color == 0 ? fInk() : color, gFontMenu);
}

// One meeting on page 1: the vehicle, the car that reaches it, what comes of it.
struct SMeeting {
    const char* vehicle;
    const char* car;
    bool cleared;
    const char* what;
    const char* result;
};

// y is the row's top; the cue goes on after the vehicle, with the same corner and scale, so that
// it lands on the roof.
void fDrawMeeting(const SMeeting& m, int y, bool cue) {
    fSprite(m.vehicle, 44, y, kSpriteScale);
    if (cue) fDrawLiveryCue(44, y, kSpriteScale);
    fSprite(m.car, 150, y, kSpriteScale);
    fText(262, y + 28, "→");
    if (m.cleared) {
        // Placed by its centre: a 96-wide car at 336 covers roughly 288 to 384, between the arrow
        // at 262 and the text at 400.
        fFlying(m.car, 336, y + 30);
    } else {
        fSprite("Explosion07.png", 294, y - 6, 0.65);
    }
    fText(400, y + 16, fTr(m.what));
    fText(400, y + 40, fTr(m.result), m.cleared ? fGood() : fBad());
}

}  // namespace

CHowToPlay::CHowToPlay() : frame(fMakeTitleLookFrame(kLeft, kTop, kWidth, kHeight, 235)) {}

// page stays within 0 to kPages - 1: from page 0 this moves to 1 and answers true, from page 1 it
// answers false and changes nothing.
bool CHowToPlay::fNextPage() {
    if (page + 1 >= kPages) return false;
    ++page;
    return true;
}

bool CHowToPlay::fPreviousPage() {
    if (page == 0) return false;
    --page;
    return true;
}

void CHowToPlay::fDraw(const SHowToPlayKeys& keys, bool colourAid) const {
    fDimScreen(150);
    frame->fDraw();
    fDrawTextAt(kTextX, kTop + 14,
                fTr("あそびかた") + "  " + std::to_string(page + 1) + "/" + std::to_string(kPages),
                fInk(), gFontHud);
    if (page == 0) {
        fDrawColours(keys, colourAid);
    } else {
        fDrawRoad(keys);
    }
}

void CHowToPlay::fDrawColours(const SHowToPlayKeys& keys, bool colourAid) const {
    fText(kTextX, 58, fTr("同じ色の車は消せて、ちがう色の車とはぶつかる"));
    const SMeeting meetings[] = {
        {"medrover_yellow.png", "taxi.png", true, "黄色とタクシー: 同じ色", "消える +100×ステージ"},
        {"medrover_normal.png", "police.png", true, "ふつうとパトカー: 同じ色",
         "消える +300×ステージ"},
        {"medrover_normal.png", "taxi.png", false, "色がちがう", "ぶつかる -1000"},
    };
    // Rows start at 88, 168 and 248; at 72 high the last ends at 320, just above the aid's line at
    // 328. Only row 0 shows the yellow livery, so only it can wear the cue.
    for (int i = 0; i < 3; ++i) fDrawMeeting(meetings[i], 88 + 80 * i, colourAid && i == 0);
    int y = 352;
    if (colourAid) {
        fText(kTextX, y - 24, fTr("色の手がかり: 黄色のときは屋根にタクシーの表示"));
    }
    fText(kTextX, y, keys.livery + ": " + fTr("色を切り替える（ふつう・黄色）"));
    fText(kTextX, y + 24, fTr("当たるのは同じ車線の車だけ。"));
    fText(kTextX, y + 48, fTr("よけて通りすぎた車も見逃し: コンボが切れる。"));
    fDrawTextAt(kTextX, kFootY,
                keys.next + ":" + fTr("つぎへ") + "  " + keys.close + ":" + fTr("もどる"), fInk(),
                gFontSmall);
}

void CHowToPlay::fDrawRoad(const SHowToPlayKeys& keys) const {
    // The road at half size: its three lanes, the vehicle in the middle one.
    for (int x = 44; x < 300; x += 128) fSprite("bg.png", x, 64, 0.5);
    fSprite("medrover_normal.png", 60, 64 + 100, 0.5);
    const unsigned int white = GetColor(255, 255, 255);
    fDrawTextAt(140, 64 + 66, "↑", white, gFontHud);
    fDrawTextAt(140, 64 + 160, "↓", white, gFontHud);
    fText(kTextX, 316, keys.lanes + ": " + fTr("車線を変える（3車線）"));

    fSprite("medrover_normal_on.png", 320, 58, kSpriteScale);
    fText(430, 66, keys.siren + ": " + fTr("サイレン"));
    fText(430, 90, fTr("音と光だけで、"));
    fText(430, 114, fTr("当たりには関係ない"));

    fText(320, 160, fTr("4ステージ、1ステージ25秒"));
    fText(320, 184, fTr("ステージごとに速く、得点も倍に"));
    // One x for each stage's column; the loop below indexes it by s, so both must keep the same
    // count.
    const int columns[] = {420, 465, 510, 555};
    fText(320, 214, fTr("ステージ"));
    fText(320, 238, fTr("タクシー"));
    fText(320, 262, fTr("パトカー"));
    // s counts from 0 and the stage shown is s + 1: taxis give 100, 200, 300, 400 and police cars
    // 300, 600, 900, 1200.
    for (int s = 0; s < 4; ++s) {
        fText(columns[s], 214, std::to_string(s + 1));
        fText(columns[s], 238, std::to_string(100 * (s + 1)));
        fText(columns[s], 262, std::to_string(300 * (s + 1)));
    }
    fText(320, 292, fTr("ぶつかる: -1000（どのステージでも）"), fBad());
    fText(kTextX, 350, fTr("ステージの終わりに結果: 倒した数・逃した数・最大コンボ数"));
    fText(kTextX, 374, keys.choose + ": " + fTr("次のステージへ"));
    fText(kTextX, 398, fTr("4ステージのあとで、げーむおーばー"));
    fDrawTextAt(kTextX, kFootY,
                keys.previous + ":" + fTr("まえへ") + "  " + keys.close + ":" + fTr("もどる"),
                fInk(), gFontSmall);
}
