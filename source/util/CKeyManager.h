// The 28 game keys, read once a frame from keyboard and pad; auto-repeat; and the
// recording and playback of the key snapshots that make replays exact.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/Define.h"

enum class ENUM_GAME_KEY : int32_t {
    LEFT = 0,
    UP,
    RIGHT,
    DOWN,
    ARROW_LEFT,
    ARROW_UP,
    ARROW_RIGHT,
    ARROW_DOWN,
    KEY_Z,
    KEY_X,
    KEY_C,
    KEY_A,
    KEY_S,
    KEY_D,
    KEY_SPACE,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_ESCAPE,
};
inline constexpr int32_t KEY_COUNT = 28;

// The keyboard keys (scan codes of CheckHitKey, any of them) and the pad bits that
// serve one game key.
struct SKeyBinding {
    std::vector<int32_t> scanCodes;
    int32_t padMask = 0;
    bool operator==(const SKeyBinding&) const = default;
};
using TKeyBindings = std::array<SKeyBinding, KEY_COUNT>;

// The game's own table: rows 0..3 answer to their letter and to the arrow.
TKeyBindings fDefaultKeyBindings();
// The table every CKeyManager made from now on reads (the player's bindings). Replays
// hold game keys, so they never depend on it.
void fSetKeyBindings(const TKeyBindings& bindings);
const TKeyBindings& fKeyBindings();

// The edge-triggered query shared by the managers: reported to the first query while
// held; only a query while up releases the latch.
inline bool fLatchedPush(bool down, bool& latch) {
    if (!down) {
        latch = false;
        return false;
    }
    if (latch) return false;
    latch = true;
    return true;
}

class CKeyManagerBase {
public:
    virtual ~CKeyManagerBase() = default;

    virtual void fUpdate() = 0;  // takes this frame's snapshot
    virtual EDirectionTenkey fGetDirection() = 0;
    virtual bool fIsDownNow(ENUM_GAME_KEY key) = 0;
    virtual bool fIsPushedOnce(ENUM_GAME_KEY key) = 0;
    virtual bool fIsPushedOnceAlt(ENUM_GAME_KEY key) = 0;
    virtual bool fIsPressed(ENUM_GAME_KEY key) = 0;
    // once = false: held in the snapshot; once = true: a push, reported to the first
    // query made while the key is held; the latch is released by a query while it is up.
    virtual bool fIsPushed(ENUM_GAME_KEY key, bool once) = 0;
    virtual int32_t fGetPressedJoypadButton() = 0;
    virtual void fSetupPadButtonFromSetting() = 0;

    // The edge latch of each key; scenes set KEY_Z's so a held confirm is not seen again.
    std::array<bool, KEY_COUNT> pushLatch{};
};

// A whole recorded key stream held in memory (112 bytes a frame, as in the key file),
// shared by whoever plays or keeps it.
using KeyStream = std::shared_ptr<const std::vector<unsigned char>>;

// Direction from four held flags: left beats right, up beats down.
EDirectionTenkey fDirectionFrom(bool left, bool up, bool right, bool down);

class CKeyManager : public CKeyManagerBase {
public:
    CKeyManager();
    ~CKeyManager() override;
    CKeyManager(const CKeyManager&) = delete;  // owns the open record file
    CKeyManager& operator=(const CKeyManager&) = delete;

    void fUpdate() override;
    EDirectionTenkey fGetDirection() override;
    bool fIsDownNow(ENUM_GAME_KEY key) override;
    bool fIsPushedOnce(ENUM_GAME_KEY key) override;     // not supported: "Dummy"
    bool fIsPushedOnceAlt(ENUM_GAME_KEY key) override;  // not supported: "Dummy"
    bool fIsPressed(ENUM_GAME_KEY key) override;
    bool fIsPushed(ENUM_GAME_KEY key, bool once) override;
    int32_t fGetPressedJoypadButton() override;
    void fSetupPadButtonFromSetting() override;

    // Reads these bindings from now on (the player changed them during a game); the
    // snapshot, the latches and any recording carry on.
    void fUseBindings(const TKeyBindings& newBindings);

    virtual int32_t fIsKeyboardDown(ENUM_GAME_KEY key);
    virtual int32_t fIsJoypadDown(ENUM_GAME_KEY key);
    // The first keyboard key bound (-1 when none); every bound key is tested.
    virtual int32_t fGetKeyCode(ENUM_GAME_KEY key);
    virtual int32_t fGetPadMask(ENUM_GAME_KEY key);
    // One keyboard key's state (CheckHitKey).
    virtual int32_t fHitKey(int32_t scanCode);

    // Writes each later snapshot as 28 little-endian int32 (112 bytes a frame), gathered
    // in memory and put in the file 64 KiB at a time, at fFlushRecording and at the end.
    // Throws CError "Cannot open or create file '<name>'". Forgets any failure handler.
    virtual void fStartRecording(const std::string& fileName, bool append, bool limitIdle,
                                 int32_t idleLimit);
    virtual void fPauseRecording();
    // Flushes, then closes the file.
    virtual void fEndRecording();
    // Puts every frame recorded so far into the file. True when it is all there; false
    // when no recording is open or the write failed (with a handler set).
    virtual bool fFlushRecording();
    // A write that fails raises "unable to write to stream". With a handler set (the game
    // does, so that a full disk never ends a game), it instead ends the recording (file
    // closed, name forgotten) and calls the handler with the file's name and the system's
    // reason.
    using WriteFailureHandler =
        std::function<void(const std::string& fileName, const std::string& reason)>;
    void fSetWriteFailureHandler(WriteFailureHandler handler);
    // The name of the record file while one is open, else "".
    const std::string& fGetRecordFileName() const { return recordFileName; }
    // Every frame recorded since the last fStartRecording, as the file holds them (kept
    // after fEndRecording; emptied when a write fails).
    const std::vector<unsigned char>& fGetRecordedFrames() const { return recorded; }

private:
    std::array<int32_t, KEY_COUNT> keyState{};
    TKeyBindings bindings;
    bool recording = false;
    bool limitIdle = false;
    int32_t idleFrames = 0;
    int32_t idleLimit = 0;
    std::FILE* recordFile = nullptr;
    std::string recordFileName;           // of the open record file, "" when none is open
    bool recordStarted = false;           // ending a recording never started is a broken rule
    std::vector<unsigned char> recorded;  // every frame of this recording
    size_t writtenBytes = 0;              // of recorded, already in the file
    WriteFailureHandler writeFailureHandler;

    // By scan code, the game keys that keyboard key serves (bit k: key k).
    std::array<uint32_t, 256> codeKeys{};

    void fWriteBuffer();
    // The game keys held now, bit k for key k.
    uint32_t fReadDownKeys();
};

// Answers the key questions from a record file, or a key stream in memory, one frame per
// fUpdate. Escape and F1 are always answered live, from the real devices. Final: a
// replay asks it several questions a frame, without dispatch between its own calls.
class CKeyPlayer final : public CKeyManagerBase {
public:
    // The file must exist: CError "Cannot open or create file '<name>'", also for a path
    // that is not a regular file or a file over kKeyFileLimit.
    explicit CKeyPlayer(const std::string& fileName);
    // Plays the stream as the file of its bytes would play (null plays as empty).
    explicit CKeyPlayer(KeyStream stream);
    ~CKeyPlayer() override;

    void fUpdate() override;
    EDirectionTenkey fGetDirection() override;
    bool fIsDownNow(ENUM_GAME_KEY key) override;
    bool fIsPushedOnce(ENUM_GAME_KEY key) override;
    bool fIsPushedOnceAlt(ENUM_GAME_KEY key) override;
    bool fIsPressed(ENUM_GAME_KEY key) override;
    // Inline for the recorded keys, which a replay asks about several times a frame;
    // Escape and F1 (and a key out of range) take the long way.
    bool fIsPushed(ENUM_GAME_KEY key, bool once) override {
        const auto k = static_cast<size_t>(key);
        if (k >= KEY_COUNT || key == ENUM_GAME_KEY::KEY_ESCAPE || key == ENUM_GAME_KEY::KEY_F1)
            return fIsPushedLive(key, once);
        const bool down = keyWords[k] != 0;
        return once ? fLatchedPush(down, pushLatch[k]) : down;
    }
    int32_t fGetPressedJoypadButton() override;  // not supported
    void fSetupPadButtonFromSetting() override;  // not supported

    virtual bool fIsLiveDown(ENUM_GAME_KEY key);
    virtual bool fIsLivePressed(ENUM_GAME_KEY key);
    // once: held on the real devices now (no edge); otherwise the recorded state.
    virtual bool fIsLivePushed(ENUM_GAME_KEY key, bool once);
    virtual void fStartPlayback();
    virtual void fPausePlayback();
    virtual void fEndPlayback();
    // True once an update found no whole frame left: every key reads up from then on.
    bool fIsDataUsedUp() const { return dataUsedUp; }

private:
    void fFillPlayBuffer();
    bool fIsPushedLive(ENUM_GAME_KEY key, bool once);

    bool playing = false;
    bool dataUsedUp = false;
    std::FILE* playFile = nullptr;
    // A file is read ahead into playBuffer: 585 frames (64 KB less a frame's tail), a
    // verifier's whole game in a dozen reads. Left unset: only the bytes read are ever
    // looked at, so clearing 64 KB at each replay's start would be work for nothing.
    std::array<unsigned char, 585 * 4 * KEY_COUNT> playBuffer;
    // A stream in memory is played in place.
    KeyStream stream;
    // playData[playAt, playEnd) is still to play: playBuffer, or the stream's bytes.
    const unsigned char* playData = nullptr;
    size_t playAt = 0;
    size_t playEnd = 0;
    // This frame's words as recorded; a key is held where its word is not zero.
    std::array<uint32_t, KEY_COUNT> keyWords{};
    std::unique_ptr<CKeyManager> liveManager;
};

// Auto-repeat for held keys: first repeat in held frame 22, then every 9 frames.
class CKeyRepeatManager {
public:
    class CRepeatInfo {
    public:
        CRepeatInfo(ENUM_GAME_KEY key, int32_t firstDelay, int32_t repeatInterval);
        virtual ~CRepeatInfo() = default;
        virtual void fUpdate(CKeyManagerBase& manager);
        virtual bool fIsRepeated(CKeyManagerBase& manager);  // re-arms when it fires
        virtual ENUM_GAME_KEY fGetKey() const;

    private:
        ENUM_GAME_KEY key;
        int32_t firstDelay;
        int32_t repeatInterval;
        int32_t firstCount;
        int32_t repeatCount;
    };

    static constexpr int32_t FIRST_DELAY = 12;
    static constexpr int32_t REPEAT_INTERVAL = 8;

    CKeyRepeatManager() = default;
    virtual ~CKeyRepeatManager() = default;
    virtual void fUpdate(CKeyManagerBase& manager);
    virtual void fAddKey(ENUM_GAME_KEY key);
    virtual bool fIsRepeated(CKeyManagerBase& manager, ENUM_GAME_KEY key);

private:
    std::vector<std::unique_ptr<CRepeatInfo>> repeatInfos;
    int32_t firstDelay = FIRST_DELAY;
    int32_t repeatInterval = REPEAT_INTERVAL;
};
