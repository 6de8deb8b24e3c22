// Frames that repeat the last one are not drawn again. Every draw of a frame is kept as a
// small record (what, where, with which blend and filter); while a frame's draws repeat
// the previous frame's one by one they are held back, and when the whole frame turns out
// the same and nothing else changed what the window shows (its size, full screen, the
// scale option, an expose), the flip draws and uploads nothing: the window still shows
// that frame. At the first draw that differs, the held-back ones are drawn in order and
// drawing goes on as usual. Every public draw, the flip and the picture changes come
// through here.
#include "platform/sdl/SdlFrameRecord.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlDraw.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SdlLoop.h"
#include "platform/sdl/SdlPresent.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SdlWindow.h"

using namespace sdlplat;

namespace {

enum class EKind : uint8_t { Clear, Box, Graph, Extend, Rota, Text };

struct Command {
    EKind kind = EKind::Clear;
    DrawState state{};
    int i[7] = {};
    double d[2] = {};
    uint32_t textAt = 0;  // the string's bytes in the frame's text store
    uint32_t textLength = 0;
    int result = 0;  // what the draw answered, which a held-back repeat answers too
};

// What decides how a frame shows in the window, besides the frame itself.
struct Presentation {
    int width = 0;
    int height = 0;
    Uint32 flags = 0;
    EScaleMode scale = EScaleMode::Integer;
    bool direct = false;
    bool operator==(const Presentation&) const = default;
};

// A frame with more draws than this is simply drawn (and never compared).
constexpr size_t kMaxCommands = 4096;

struct Recorder {
    std::vector<Command> previous;
    std::string previousText;
    std::vector<Command> current;
    std::string currentText;
    bool holding = true;     // every draw so far repeats the previous frame's
    bool replaying = false;  // the held-back draws are being drawn
    bool poisoned = false;   // a picture changed: this frame cannot serve as the last one
    bool exposed = true;     // the window needs the frame drawn and uploaded again
    bool presentedOnce = false;
    Presentation presented;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

// The count survives PlatformEnd.
int gReusedFlips = 0;

bool recording() {
    return fSwitches().frameReuse && fInitialised() && fSoftware() && !recorder().replaying;
}

bool sameCommand(const Command& a, const std::string& aText, const Command& b,
                 const std::string& bText) {
    if (a.kind != b.kind || !(a.state == b.state) || std::memcmp(a.i, b.i, sizeof a.i) != 0 ||
        a.d[0] != b.d[0] || a.d[1] != b.d[1] || a.textLength != b.textLength) {
        return false;
    }
    return a.textLength == 0 ||
           std::memcmp(aText.data() + a.textAt, bText.data() + b.textAt, a.textLength) == 0;
}

// The draw a record stands for, made now; text is the string of a text draw.
int execute(const Command& c, const char* text) {
    switch (c.kind) {
        case EKind::Clear:
            return fClsNow();
        case EKind::Box:
            return fDrawBoxNow(c.i[0], c.i[1], c.i[2], c.i[3], static_cast<unsigned>(c.i[4]),
                               c.i[5]);
        case EKind::Graph:
            return fDrawGraphNow(c.i[0], c.i[1], c.i[2], c.i[3]);
        case EKind::Extend:
            return fDrawExtendGraphNow(c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.i[5]);
        case EKind::Rota:
            return fDrawRotaGraphNow(c.i[0], c.i[1], c.d[0], c.d[1], c.i[2], c.i[3], c.i[4]);
        case EKind::Text:
            return fDrawStringNow(c.i[0], c.i[1], text, static_cast<unsigned>(c.i[2]), c.i[3],
                                  static_cast<unsigned>(c.i[4]), c.i[5]);
    }
    return -1;
}

// Draws the held-back draws of this frame, in order, with the draw state each was made in.
void drawHeldBack() {
    Recorder& r = recorder();
    // Nothing drawn yet: nothing held back, and the frame's draws may still repeat.
    if (!r.holding || r.current.empty()) return;
    r.holding = false;
    const DrawState now = fDrawState();
    r.replaying = true;
    fUseDrawTarget();
    for (Command& c : r.current) {
        fSetDrawState(c.state);
        c.result = execute(c, r.currentText.c_str() + c.textAt);
    }
    fSetDrawState(now);
    r.replaying = false;
}

// One draw: held back while it repeats the previous frame's draw at the same place,
// else drawn now (after the held-back ones).
int record(Command c, const char* text = nullptr) {
    if (!recording()) return execute(c, text);
    Recorder& r = recorder();
    if (r.current.size() >= kMaxCommands) {
        drawHeldBack();
        r.poisoned = true;
        return execute(c, text);
    }
    c.state = fDrawState();
    if (text != nullptr) {
        c.textAt = static_cast<uint32_t>(r.currentText.size());
        c.textLength = static_cast<uint32_t>(std::strlen(text));
        r.currentText.append(text, c.textLength + 1);  // with its terminator, for the replay
    }
    const size_t at = r.current.size();
    if (r.holding && at < r.previous.size() &&
        sameCommand(c, r.currentText, r.previous[at], r.previousText)) {
        c.result = r.previous[at].result;
        r.current.push_back(c);
        return c.result;
    }
    drawHeldBack();
    c.result = execute(c, text);
    r.current.push_back(c);
    return c.result;
}

Presentation presentationNow() {
    SDL_Window* window = fWindow();
    Presentation p;
    SDL_GetWindowSize(window, &p.width, &p.height);
    p.flags =
        SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_SHOWN);
    p.scale = fOptions().scale;
    p.direct = fDrawsToWindow();
    return p;
}

// Any change to the window (exposed, resized, shown, full screen...) wants a fresh frame.
int watchWindow(void* /*unused*/, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT) recorder().exposed = true;
    return 1;
}

void startFrame() {
    Recorder& r = recorder();
    if (r.poisoned) {
        r.previous.clear();
        r.previousText.clear();
    } else if (!r.current.empty()) {
        std::swap(r.previous, r.current);
        std::swap(r.previousText, r.currentText);
    }
    // A frame that drew nothing leaves the last one as it was: it stays the one to repeat.
    r.current.clear();
    r.currentText.clear();
    r.holding = true;
    r.poisoned = false;
}

}  // namespace

namespace sdlplat {

void fInitFrameRecord() {
    recorder() = Recorder{};
    SDL_AddEventWatch(watchWindow, nullptr);
}

void fEndFrameRecord() {
    SDL_DelEventWatch(watchWindow, nullptr);
    recorder() = Recorder{};
}

void fDrawHeldBack() {
    if (fInitialised()) drawHeldBack();
}

void fDrawContentChanged() {
    fDrawHeldBack();
    // Later draws answer as they do now, not as their like did before the change.
    recorder().holding = false;
    recorder().poisoned = true;
}

int fReusedFlipCount() { return gReusedFlips; }

}  // namespace sdlplat

namespace {

// At the flip: true when the frame repeats the last presented one and the window still
// shows that (no upload needed); else the held-back draws are drawn and the caller
// presents. settling: the window's size may still change, always present.
bool endFrame(bool settling) {
    Recorder& r = recorder();
    const bool wasRecording = recording();
    // A frame that draws nothing leaves what was presented; one that draws starts with a
    // clear, so it does not build on what the last frame left.
    const bool repeat = wasRecording && !r.poisoned &&
                        (r.current.empty() || (r.holding && r.current.size() == r.previous.size() &&
                                               r.current.front().kind == EKind::Clear));
    const Presentation now = presentationNow();
    const bool reuse = repeat && !settling && !r.exposed && r.presentedOnce && now == r.presented;
    if (!reuse) {
        drawHeldBack();
        r.exposed = false;
        r.presented = now;
        r.presentedOnce = true;
    } else {
        ++gReusedFlips;
    }
    startFrame();
    // A frame drawn while recording was off is no frame to compare with.
    if (!wasRecording) r.previous.clear();
    return reuse;
}

// MORVANE_FIRST_FLIP_LOG=file: the wall clock (ns since the epoch) at the process's first
// flip, for the start-up benchmark (bench/startup_real.sh).
void logFirstFlip() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* file = SDL_getenv("MORVANE_FIRST_FLIP_LOG");
    if (file == nullptr || *file == '\0') return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (std::FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(f);
    }
}

}  // namespace

// --- Draws ---------------------------------------------------------------------
int ClsDrawScreen() { return record(Command{.kind = EKind::Clear}); }

int ClearDrawScreen() { return ClsDrawScreen(); }

int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    Command c{.kind = EKind::Box};
    const int args[] = {x1, y1, x2, y2, static_cast<int>(color), fill};
    std::copy(std::begin(args), std::end(args), c.i);
    return record(c);
}

int DrawGraph(int x, int y, int image, int trans) {
    Command c{.kind = EKind::Graph};
    const int args[] = {x, y, image, trans};
    std::copy(std::begin(args), std::end(args), c.i);
    return record(c);
}

int DrawExtendGraph(int x1, int y1, int x2, int y2, int image, int trans) {
    Command c{.kind = EKind::Extend};
    const int args[] = {x1, y1, x2, y2, image, trans};
    std::copy(std::begin(args), std::end(args), c.i);
    return record(c);
}

int DrawRotaGraph(int x, int y, double scale, double angle, int image, int trans, int turn) {
    Command c{.kind = EKind::Rota};
    const int args[] = {x, y, image, trans, turn};
    std::copy(std::begin(args), std::end(args), c.i);
    c.d[0] = scale;
    c.d[1] = angle;
    return record(c);
}

int DrawStringToHandle(int x, int y, const char* text, unsigned int color, int font,
                       unsigned int edgeColor, int vertical) {
    if (text == nullptr) return fDrawStringNow(x, y, text, color, font, edgeColor, vertical);
    Command c{.kind = EKind::Text};
    const int args[] = {x, y, static_cast<int>(color), font, static_cast<int>(edgeColor), vertical};
    std::copy(std::begin(args), std::end(args), c.i);
    return record(c, text);
}

int ScreenFlip() {
    if (!fInitialised()) return -1;
    const bool settling = fFitXWindow();
    if (!endFrame(settling)) fPresentFrame();
    fEndTextFrame();
    logFirstFlip();
    // The frame timer's wait follows (ProcessMessage).
    fNoteFlip();
    return 0;
}

int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int image, int /*useClientFlag*/) {
    // The frame so far is drawn first, and the picture changes under earlier frames' draws.
    fDrawContentChanged();
    return fCopyScreenNow(x1, y1, x2, y2, image);
}

int DeleteGraph(int image, int /*logOutFlag*/) {
    fDrawContentChanged();
    return fDeleteImage(image) ? 0 : -1;
}
