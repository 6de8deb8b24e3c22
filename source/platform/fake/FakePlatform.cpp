/*
 * Answers the platform calls from memory, with no window, sound device or real clock behind them.
 * Most state sits in one State object: the controls in namespace fake write it and the platform
 * functions read it. A logged call goes through record or answerDraw, which adds its "Name(args)"
 * text while recording is on, and the answer then comes from the handle tables, a flag or the
 * virtual clock. Images, fonts and sounds take their numbers from one shared counter. Time moves
 * and a scripted close is noticed in ProcessMessage, so a loop under test has to keep calling it.
 */
#include "platform/fake/FakePlatform.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/File.h"
#include "platform/Platform.h"
#include "platform/WideChar.h"

namespace {

// No pixels are kept, just the size that GetGraphSize reports. Masks are stored as 0 x 0.
struct Image {
    int width = 0;
    int height = 0;
};

// Live handles and what each holds. Handles count up from 1, so a table indexed by
// handle answers the per-draw lookups; any other number (a test's own) goes to a map.
template <class T>
class HandleTable {
public:
    // The pointer leads into the table's own storage. A later set() may grow the vector and move
    // its slots, so use the result before storing anything else. An erased slot and a handle that
    // was not set both give nullptr.
    const T* find(int handle) const {
        if (fInTable(handle)) {
            const auto& slot = table[static_cast<size_t>(handle)];
            return slot ? &*slot : nullptr;
        }
        // A handle below kTableLimit but past the table's present end also comes here. It finds
        // nothing, because set() puts such handles in the table and not in the map.
        const auto it = others.find(handle);
        return it == others.end() ? nullptr : &it->second;
    }
    bool contains(int handle) const { return find(handle) != nullptr; }
    // Storing over a live handle replaces its value and leaves the count alone. On an empty table,
    // set(5) grows it to six slots and makes live 1; a second set(5) still leaves live at 1.
    void set(int handle, T value) {
        if (handle >= 0 && handle < kTableLimit) {
            if (static_cast<size_t>(handle) >= table.size()) {
                table.resize(static_cast<size_t>(handle) + 1);
                // Must follow every resize: fInTable() trusts this copy as the bound for indexing.
                tableSize = table.size();
            }
            auto& slot = table[static_cast<size_t>(handle)];
            if (!slot) ++live;
            slot = value;
            return;
        }
        // The second member of the result is true just for a new key, so replacing a value does
        // not count twice.
        if (others.insert_or_assign(handle, value).second) ++live;
    }
    // Empties the slot without shrinking the table, so the other handles keep their index. Erasing
    // the same handle again returns false and leaves live alone, which the delete functions turn
    // into -1.
    bool erase(int handle) {
        if (fInTable(handle)) {
            auto& slot = table[static_cast<size_t>(handle)];
            if (!slot) return false;
            slot.reset();
            --live;
            return true;
        }
        if (others.erase(handle) == 0) return false;
        --live;
        return true;
    }
    int size() const { return live; }

private:
    // Caps the table at 1048576 slots, so one very large number from a test does not allocate
    // everything below it. Larger and negative handles live in the map.
    static constexpr int kTableLimit = 1 << 20;
    // True for an empty slot too, so callers still have to look at the optional.
    bool fInTable(int handle) const {
        return handle >= 0 && static_cast<size_t>(handle) < tableSize;
    }
    std::vector<std::optional<T>> table;
    size_t tableSize = 0;  // table.size(), kept: the draw lookups ask for it
    std::unordered_map<int, T> others;
    int live = 0;
};

// The default values here are the fresh state that reset() restores. A new field needs a default
// of its own to start each test clean.
struct State {
    bool recording = true;
    std::vector<std::string> calls;
    int clock = 0;
    // At the default step, a loop that waits for 16 ms ends after 16 calls of ProcessMessage.
    int clockStep = 1;
    // Stays set once closeWindow() or the hook has set it, until reset().
    bool closed = false;
    std::function<int()> hook;
    int processMessageCount = 0;
    // Scan codes are below 256; CheckHitKey is asked for every bound key every frame.
    std::array<bool, 256> keys{};
    int pad = 0;
    bool initFails = false;
    // Starts at 1, so 0 is not handed out as a handle.
    int nextHandle = 1;
    HandleTable<Image> images;
    HandleTable<int> fonts;  // handle -> size
    // The stored value says nothing; being in the table is what makes a sound live.
    HandleTable<bool> sounds;
    int fontSize = 16;
};

// The state once it exists: a plain pointer, so the calls drawn every frame ask no guard.
State* gReady = nullptr;

// Built on first use, so a platform call made during static initialisation finds a complete state.
// Kept out of line so that the static's guard is not copied into every caller.
[[gnu::noinline]] State& makeState() {
    static State s;
    gReady = &s;
    return s;
}

// Inlined: every platform call asks for it, most only to learn that logging is off.
[[gnu::always_inline]] inline State& state() {
    if (gReady != nullptr) [[likely]]
        return *gReady;
    return makeState();
}

std::string arg(int v) { return std::to_string(v); }
std::string arg(unsigned int v) { return std::to_string(v); }
// Six significant digits at most: 0.5 is logged as 0.5, 1.0 as 1 and 1234567.0 as 1.23457e+06.
// Expected strings in tests must use these forms.
std::string arg(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
// A null pointer is logged as null without quotes, which keeps it apart from the text "null".
std::string arg(const char* s) {
    if (s == nullptr) return "null";
    std::string quoted = "\"";
    quoted += fCodePageToUtf8(s, static_cast<int>(std::char_traits<char>::length(s)));
    quoted += '"';
    return quoted;
}

// Serves calls without arguments, which are logged as "ScreenFlip()".
void joinArgs(std::ostringstream&) {}
// Takes one argument off the front at each step and writes a comma just when another follows, so
// 3, 0.5 and "a" become 3,0.5,"a". An argument type needs a fitting arg() overload.
template <class T, class... Rest>
void joinArgs(std::ostringstream& out, T first, Rest... rest) {
    out << arg(first);
    if constexpr (sizeof...(rest) > 0) {
        out << ',';
        joinArgs(out, rest...);
    }
}

// The text is built at once, so a caller may change or free its strings afterwards without
// altering the log.
template <class... Args>
[[gnu::noinline]] void recordCall(const char* name, Args... args) {
    State& s = state();
    std::ostringstream out;
    out << name << '(';
    joinArgs(out, args...);
    out << ')';
    s.calls.push_back(out.str());
}

// With logging off a call costs one test: nothing is formatted.
template <class... Args>
[[gnu::always_inline]] inline void record(const char* name, Args... args) {
    if (state().recording) recordCall(name, args...);
}

// A call made every frame that answers answer(state): with logging off it is the answer
// alone; the rest (logging, the first call) is a jump out of line, so the common path
// saves no registers.
template <class Answer, class... Args>
[[gnu::noinline, gnu::cold]] int slowAnswer(Answer answer, const char* name, Args... args) {
    // When the first platform call is a draw, this creates the state. Recording is on by default,
    // so that first call is logged as well.
    State& s = state();
    if (s.recording) recordCall(name, args...);
    return answer(s);
}
// The answer receives a const State here, so a draw call can look handles up but cannot change
// anything.
template <class Answer, class... Args>
[[gnu::always_inline]] inline int answerDraw(Answer answer, const char* name, Args... args) {
    const State* s = gReady;
    if (s == nullptr || s->recording) [[unlikely]]
        return slowAnswer(answer, name, args...);
    return answer(*s);
}

// Tests by opening for reading, so a file that exists but may not be read counts as missing.
bool fileExists(const char* path) {
    const int fd = os::fOpenForReading(path);
    if (fd < 0) return false;
    os::fClose(fd);
    return true;
}

// Width and height from a file's first 24 bytes: a PNG's header, 64x64 for anything else.
Image imageSizeFromHead(const unsigned char* h, size_t got) {
    // The length is tested first: the buffer may be shorter than 24 bytes when it comes from
    // LoadGraphFromBytes, and the later reads go up to h[23].
    if (got >= 24 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
        // Reads four bytes with the highest first, as PNG stores its numbers: 00 00 01 40 gives
        // 256 + 64 = 320.
        auto be = [&](int i) {
            return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3];
        };
        // In a PNG, the width follows the 8-byte signature and the first chunk's 4-byte length and
        // 4-byte type, hence offset 16; the height comes right after it.
        return Image{be(16), be(20)};
    }
    return Image{64, 64};
}

// The size from the file's header; nullopt when the file cannot be opened. One open and
// one read a picture, without a stream: headless runs load every picture at start.
std::optional<Image> readImageSize(const char* path) {
    const int fd = os::fOpenForReading(path);
    if (fd < 0) return std::nullopt;
    unsigned char h[24] = {};
    const size_t got = os::fReadUpTo(fd, h, sizeof h);
    os::fClose(fd);
    return imageSizeFromHead(h, got);
}

// Numbers are not reused after a delete, so a stale handle does not come to mean a newer image.
// Numbering starts over with reset().
int newImage(int w, int h) {
    State& s = state();
    const int handle = s.nextHandle++;
    s.images.set(handle, {w, h});
    return handle;
}

// Width of code page 932 text in the default face: lead bytes of double-byte
// characters take a full em, single bytes half of it (rounded up for odd sizes).
int textWidth(const char* text, int len, int size) {
    int width = 0;
    for (int i = 0; i < len; ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // miss both lead-byte ranges.
        const auto b = static_cast<unsigned char>(text[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A lead byte at the very end has no second byte to pair with and is measured as a single
        // byte, which also keeps the loop within len.
        if (lead && i + 1 < len) {
            width += size;
            ++i;
        } else {
            // At size 15 a single byte takes (15 + 1) / 2 = 8, so one double-byte character and
            // one single byte measure 15 + 8 = 23.
            width += (size + 1) / 2;
        }
    }
    return width;
}

}  // namespace

namespace fake {

void reset() {
    // Assigns into the existing object instead of replacing it, so gReady stays valid. The shell
    // keeps a state of its own, which is why it is reset separately.
    state() = State{};
    resetShell();
}
void setRecording(bool on) { state().recording = on; }
// A reference to the live log: it grows with further calls and empties with clearCalls() or
// reset(). Copy it to compare before and after.
const std::vector<std::string>& calls() { return state().calls; }
void clearCalls() { state().calls.clear(); }
std::vector<std::string> callsNamed(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const std::string& c : state().calls) {
        // The name is compared whole up to the bracket, so asking for "DrawGraph" does not return
        // "DrawExtendGraph".
        const std::string name = c.substr(0, c.find('('));
        for (const char* n : names) {
            if (name == n) {
                out.push_back(c);
                // Without this, a name listed twice would return the same call twice.
                break;
            }
        }
    }
    return out;
}
void setClock(int ms) { state().clock = ms; }
int clock() { return state().clock; }
// Moves time without a message check: the hook does not run and processMessageCount stays as it
// was.
void advanceClock(int ms) { state().clock += ms; }
void setClockStep(int ms) { state().clockStep = ms; }
void closeWindow() { state().closed = true; }
// An empty function removes the hook, since ProcessMessage tests it before calling.
void setProcessMessageHook(std::function<int()> hook) { state().hook = std::move(hook); }
int processMessageCount() { return state().processMessageCount; }
// Codes outside 0 to 255 are ignored.
void setKey(int scanCode, bool down) {
    if (scanCode >= 0 && scanCode < static_cast<int>(state().keys.size()))
        state().keys[static_cast<size_t>(scanCode)] = down;
}
void releaseAllKeys() { state().keys.fill(false); }
void setPad(int bits) { state().pad = bits; }
void setInitFails(bool fails) { state().initFails = fails; }
// Also makes an unknown handle live, so a test can draw with numbers of its own choosing. Such a
// handle adds to liveGraphCount().
void setGraphSize(int handle, int width, int height) {
    state().images.set(handle, {width, height});
}
int liveGraphCount() { return static_cast<int>(state().images.size()); }

}  // namespace fake

// --- Window ---------------------------------------------------------------
int SetWindowIconID(int id) {
    record("SetWindowIconID", id);
    return 0;
}
int SetMainWindowText(const char* text) {
    record("SetMainWindowText", text);
    return 0;
}
int SetGraphMode(int w, int h, int bits, int rate) {
    record("SetGraphMode", w, h, bits, rate);
    return 0;
}
int ChangeWindowMode(int windowed) {
    record("ChangeWindowMode", windowed);
    return 0;
}
int PlatformInit() {
    // Logged before the answer is chosen, so a start that is scripted to fail still shows in the
    // log.
    record("PlatformInit");
    return state().initFails ? -1 : 0;
}
int PlatformEnd() {
    record("PlatformEnd");
    return 0;
}

// --- Loop and clock ------------------------------------------------------------
int ProcessMessage() {
    State& s = state();
    ++s.processMessageCount;
    // The clock moves before the hook runs: from clock 0 with step 1, the hook's first look at the
    // clock gives 1.
    s.clock += s.clockStep;
    // A non-zero result closes the window in this same call. Zero does not reopen a window that is
    // already closed.
    if (s.hook && s.hook() != 0) s.closed = true;
    // Logged after the hook, so platform calls made by the hook stand before this entry in the
    // log.
    record("ProcessMessage");
    return s.closed ? -1 : 0;
}
// Not logged, unlike ProcessMessage; the argument is ignored.
int GetNowCount(int) { return state().clock; }
int SetWaitVSyncFlag(int flag) {
    record("SetWaitVSyncFlag", flag);
    return 0;
}

// --- Screen ------------------------------------------------------------------
int SetDrawScreen(int screen) {
    record("SetDrawScreen", screen);
    return 0;
}
int ClsDrawScreen() {
    record("ClsDrawScreen");
    return 0;
}
int ClearDrawScreen() {
    record("ClearDrawScreen");
    return 0;
}
int ScreenFlip() {
    record("ScreenFlip");
    return 0;
}
int SetDrawMode(int mode) {
    record("SetDrawMode", mode);
    return 0;
}
int SetTransColor(int r, int g, int b) {
    record("SetTransColor", r, g, b);
    return 0;
}

// --- Drawing -----------------------------------------------------------------
unsigned int GetColor(int r, int g, int b) {
    // Packs the channels as 0xRRGGBB. The masks keep a value such as 256 from spilling into the
    // next channel; it becomes 0. GetColor(255, 128, 0) is 0xFF8000, which a logged draw call
    // shows in decimal as 16744448.
    return (static_cast<unsigned>(r & 0xFF) << 16) | (static_cast<unsigned>(g & 0xFF) << 8) |
           static_cast<unsigned>(b & 0xFF);
}
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    record("DrawBox", x1, y1, x2, y2, color, fill);
    return 0;
}
int SetDrawBlendMode(int mode, int param) {
    // The mode is logged but not kept, so later draws do not depend on it.
    return answerDraw([](const State&) { return 0; }, "SetDrawBlendMode", mode, param);
}
int DrawGraph(int x, int y, int image, int trans) {
    // A draw with a dead handle is still logged and answers -1.
    return answerDraw([image](const State& s) { return s.images.contains(image) ? 0 : -1; },
                      "DrawGraph", x, y, image, trans);
}
int DrawExtendGraph(int x1, int y1, int x2, int y2, int image, int trans) {
    return answerDraw([image](const State& s) { return s.images.contains(image) ? 0 : -1; },
                      "DrawExtendGraph", x1, y1, x2, y2, image, trans);
}
int DrawRotaGraph(int x, int y, double scale, double angle, int image, int trans, int turn) {
    return answerDraw([image](const State& s) { return s.images.contains(image) ? 0 : -1; },
                      "DrawRotaGraph", x, y, scale, angle, image, trans, turn);
}

// --- Images --------------------------------------------------------------------
int LoadGraph(const char* path, int notUse3D) {
    // Logged before the file is opened, so a failed load appears too. It uses up no handle.
    record("LoadGraph", path, notUse3D);
    const std::optional<Image> size = readImageSize(path);
    if (!size) return -1;
    return newImage(size->width, size->height);
}
int LoadGraphFromBytes(const char* path, const unsigned char* bytes, size_t size, int notUse3D) {
    // Logged under the same name as a load by path, so a test's expectations hold whichever way
    // the picture was loaded.
    record("LoadGraph", path, notUse3D);
    // The caller read the file: its first bytes are all the size needs.
    const Image image = imageSizeFromHead(bytes, size);
    return newImage(image.width, image.height);
}
int LoadMask(const char* path) {
    record("LoadMask", path);
    // A mask's file is opened but not read; a missing one answers -1.
    return fileExists(path) ? newImage(0, 0) : -1;
}
int LoadMaskFromBytes(const char* path, const unsigned char* /*bytes*/, size_t /*size*/) {
    record("LoadMask", path);
    return newImage(0, 0);
}
int GetGraphSize(int image, int* width, int* height) {
    record("GetGraphSize", image);
    const Image* it = state().images.find(image);
    // An unknown handle leaves both outputs untouched.
    if (it == nullptr) return -1;
    if (width) *width = it->width;
    if (height) *height = it->height;
    return 0;
}
int MakeGraph(int w, int h, int notUse3D) {
    record("MakeGraph", w, h, notUse3D);
    return newImage(w, h);
}
int DerivationGraph(int x, int y, int w, int h, int source) {
    record("DerivationGraph", x, y, w, h, source);
    // The source has to be live now, but the new image has a handle of its own and outlives it.
    // The rectangle is not compared with the source's size.
    if (!state().images.contains(source)) return -1;
    return newImage(w, h);
}
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, int image, int useClient) {
    record("GetDrawScreenGraph", x1, y1, x2, y2, image, useClient);
    return state().images.contains(image) ? 0 : -1;
}
int DeleteGraph(int image, int logOut) {
    record("DeleteGraph", image, logOut);
    return state().images.erase(image) ? 0 : -1;
}

// --- Text --------------------------------------------------------------------
int SetFontSize(int size) {
    record("SetFontSize", size);
    state().fontSize = size;
    return 0;
}
int CreateFontToHandle(const char* name, int size, int thickness, int type, int charSet, int edge,
                       int italic, int reuse, int reserved) {
    record("CreateFontToHandle", name, size, thickness, type, charSet, edge, italic, reuse,
           reserved);
    State& s = state();
    const int handle = s.nextHandle++;
    // Of all the arguments only the size is kept, because text width depends on nothing else here.
    s.fonts.set(handle, size);
    return handle;
}
int GetFontStateToHandle(char*, int* size, int*, int font) {
    record("GetFontStateToHandle", font);
    const int* it = state().fonts.find(font);
    if (it == nullptr) return -1;
    if (size) *size = *it;
    return 0;
}
int GetDrawStringWidthToHandle(const char* text, int len, int font, int vertical) {
    record("GetDrawStringWidthToHandle", text, len, font, vertical);
    const int* it = state().fonts.find(font);
    if (it == nullptr) return -1;
    // Reads exactly len bytes and does not stop at a terminator, so len must not exceed the text.
    return textWidth(text, len, *it);
}
int DrawStringToHandle(int x, int y, const char* text, unsigned int color, int font,
                       unsigned int edgeColor, int vertical) {
    return answerDraw([font](const State& s) { return s.fonts.contains(font) ? 0 : -1; },
                      "DrawStringToHandle", x, y, text, color, font, edgeColor, vertical);
}

// --- Sound ---------------------------------------------------------------------
int LoadSoundMem(const char* path, int buffers, int unionHandle) {
    record("LoadSoundMem", path, buffers, unionHandle);
    // Both this and a load from bytes record the same name, but only this one can fail.
    if (!fileExists(path)) return -1;
    State& s = state();
    const int handle = s.nextHandle++;
    s.sounds.set(handle, true);
    return handle;
}
int LoadSoundFromBytes(const char* path, const unsigned char* /*bytes*/, size_t /*size*/,
                       int buffers, int unionHandle) {
    record("LoadSoundMem", path, buffers, unionHandle);
    State& s = state();
    const int handle = s.nextHandle++;
    s.sounds.set(handle, true);
    return handle;
}
int PlaySoundMem(int sound, int type, int fromTop) {
    record("PlaySoundMem", sound, type, fromTop);
    // Playing is not tracked: the answer tells whether the handle is live, not whether a sound is
    // running.
    return state().sounds.contains(sound) ? 0 : -1;
}
int StopSoundMem(int sound) {
    record("StopSoundMem", sound);
    return state().sounds.contains(sound) ? 0 : -1;
}
int ChangeVolumeSoundMem(int volume, int sound) {
    record("ChangeVolumeSoundMem", volume, sound);
    return state().sounds.contains(sound) ? 0 : -1;
}
int DeleteSoundMem(int sound, int logOut) {
    record("DeleteSoundMem", sound, logOut);
    return state().sounds.erase(sound) ? 0 : -1;
}

// --- Input ---------------------------------------------------------------------
int CheckHitKey(int code) {
    const State& s = state();
    // A code outside the table reads as a key that is up.
    if (code < 0 || code >= static_cast<int>(s.keys.size())) return 0;
    return s.keys[static_cast<size_t>(code)] ? 1 : 0;
}
int GetHitKeyStateAll(char* keys) {
    // The copy below treats the bool array as raw bytes, one per key, so both sizes must hold. The
    // caller's buffer needs room for 256 bytes, and each one becomes 0 or 1.
    static_assert(sizeof(bool) == 1 && kKeyCodeCount == 256);
    std::memcpy(keys, state().keys.data(), state().keys.size());
    return 0;
}
// The pad number is ignored, so every pad shows the same bits.
int GetJoypadInputState(int) { return state().pad; }
