#include "util/CKeyManager.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "os/File.h"
#include "os/UntrustedFile.h"
#include "platform/Platform.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

// Pad state bit 31 (button 28) leaves the function keys and Escape to the keyboard in
// practice; button 7 (0x400) serves no key.
constexpr int32_t kNoPadButton = static_cast<int32_t>(0x80000000u);

TKeyBindings& fBindingTable() {
    static TKeyBindings table = fDefaultKeyBindings();
    return table;
}

// The four snapshot entries of each pattern of four held bits.
constexpr auto kFourKeys = [] {
    std::array<std::array<int32_t, 4>, 16> t{};
    for (size_t bits = 0; bits < 16; ++bits) {
        for (size_t k = 0; k < 4; ++k) t[bits][k] = static_cast<int32_t>((bits >> k) & 1u);
    }
    return t;
}();

constexpr int kFirstPad = 1;  // the first joypad, without keyboard emulation
constexpr size_t kFrameBytes = kKeyFrameBytes;
static_assert(kFrameBytes == 4 * KEY_COUNT, "a frame is every key's int32");
// About 585 frames: one write every 9.8 s of play instead of one a frame (a stage's frames
// go out at its end anyway, and an unfinished game's file is discarded).
constexpr size_t kWriteBytes = 64 * 1024;
// A whole game's frames, so that the stream rarely grows by copying.
constexpr size_t kGameBytes = 8192 * kFrameBytes;

size_t fIndex(ENUM_GAME_KEY key) {
    const auto k = static_cast<int32_t>(key);
    MORVANE_CHECK_INDEX(k, KEY_COUNT);
    return static_cast<size_t>(k);
}

std::string fOpenError(const std::string& fileName) {
    return "Cannot open or create file '" + fileName + "'";
}

}  // namespace

EDirectionTenkey fDirectionFrom(bool left, bool up, bool right, bool down) {
    if (left) {
        if (up) return EDirectionTenkey::UP_LEFT;
        if (down) return EDirectionTenkey::DOWN_LEFT;
        return EDirectionTenkey::LEFT;
    }
    if (up) return right ? EDirectionTenkey::UP_RIGHT : EDirectionTenkey::UP;
    if (right) return down ? EDirectionTenkey::DOWN_RIGHT : EDirectionTenkey::RIGHT;
    if (down) return EDirectionTenkey::DOWN;
    return EDirectionTenkey::NEUTRAL;
}

TKeyBindings fDefaultKeyBindings() {
    // Keyboard: J I L K and the arrows; Z X C A S D Space; F1..F12; Escape. Pad: the
    // directions, buttons 1..6 and 8.
    constexpr int32_t kF = kNoPadButton;
    return {{
        {{0x24, 0xCB}, 0x2}, {{0x17, 0xC8}, 0x8}, {{0x26, 0xCD}, 0x4}, {{0x25, 0xD0}, 0x1},
        {{0xCB}, 0x2},       {{0xC8}, 0x8},       {{0xCD}, 0x4},       {{0xD0}, 0x1},
        {{0x2C}, 0x10},      {{0x2D}, 0x20},      {{0x2E}, 0x40},      {{0x1E}, 0x80},
        {{0x1F}, 0x100},     {{0x20}, 0x200},     {{0x39}, 0x800},     {{0x3B}, kF},
        {{0x3C}, kF},        {{0x3D}, kF},        {{0x3E}, kF},        {{0x3F}, kF},
        {{0x40}, kF},        {{0x41}, kF},        {{0x42}, kF},        {{0x43}, kF},
        {{0x44}, kF},        {{0x57}, kF},        {{0x58}, kF},        {{0x01}, kF},
    }};
}

void fSetKeyBindings(const TKeyBindings& bindings) { fBindingTable() = bindings; }
const TKeyBindings& fKeyBindings() { return fBindingTable(); }

// --- CKeyManager ---------------------------------------------------------------

CKeyManager::CKeyManager() { fUseBindings(fBindingTable()); }

void CKeyManager::fUseBindings(const TKeyBindings& newBindings) {
    bindings = newBindings;
    // Which game keys each keyboard key serves. Codes outside the platform's range never
    // read down (CheckHitKey answers 0 for them), so they have no place here.
    codeKeys.fill(0);
    for (size_t k = 0; k < static_cast<size_t>(KEY_COUNT); ++k) {
        for (const int32_t code : bindings[k].scanCodes) {
            if (code >= 0 && code < kKeyCodeCount) codeKeys[static_cast<size_t>(code)] |= 1u << k;
        }
    }
}

CKeyManager::~CKeyManager() {
    if (recordFile == nullptr) return;
    // What was recorded still reaches the file; a failure here has no one to tell.
    if (recorded.size() > writtenBytes)
        std::fwrite(recorded.data() + writtenBytes, 1, recorded.size() - writtenBytes, recordFile);
    std::fclose(recordFile);
}

void CKeyManager::fUpdate() {
    const uint32_t down = fReadDownKeys();
    // Four keys at a time from a table of every four-key pattern.
    static_assert(KEY_COUNT % 4 == 0);
    for (size_t k = 0; k < static_cast<size_t>(KEY_COUNT); k += 4)
        std::memcpy(&keyState[k], kFourKeys[(down >> k) & 0xFu].data(), sizeof(int32_t[4]));
    if (!recording) return;
    if (down != 0) {
        idleFrames = 0;
    } else {
        ++idleFrames;
        // An idle stretch is cut to idleLimit - 1 frames.
        if (limitIdle && idleFrames >= idleLimit) return;
    }
    if (recordFile == nullptr) throw CError("unable to write to stream");
    // Each state as a little-endian int32: on a little-endian machine, the array's bytes.
    const size_t at = recorded.size();
    recorded.resize(at + kFrameBytes);
    unsigned char* bytes = recorded.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, keyState.data(), kFrameBytes);
    } else {
        for (size_t k = 0; k < static_cast<size_t>(KEY_COUNT); ++k) {
            const auto v = static_cast<uint32_t>(keyState[k]);
            bytes[4 * k] = static_cast<unsigned char>(v & 0xFF);
            bytes[4 * k + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
            bytes[4 * k + 2] = static_cast<unsigned char>((v >> 16) & 0xFF);
            bytes[4 * k + 3] = static_cast<unsigned char>((v >> 24) & 0xFF);
        }
    }
    if (recorded.size() - writtenBytes >= kWriteBytes) fWriteBuffer();
}

uint32_t CKeyManager::fReadDownKeys() {
    static_assert(KEY_COUNT <= 32, "the held keys fit one word");
    uint32_t down = 0;
    // A subclass may answer the per-key tests its own way, so it is asked key by key. The
    // manager itself takes the whole keyboard in one call: the same answers, as both read
    // the state the platform took at this frame's message check.
    if (typeid(*this) != typeid(CKeyManager)) {
        for (int32_t k = 0; k < KEY_COUNT; ++k) {
            if (fIsDownNow(static_cast<ENUM_GAME_KEY>(k))) down |= 1u << k;
        }
        return down;
    }
    char keys[kKeyCodeCount];
    GetHitKeyStateAll(keys);
    // Most frames hold no key or one: a quick test of all 256, then only the held ones
    // (each answer is 0 or 1, one bit in its byte).
    std::array<uint64_t, kKeyCodeCount / 8> words;
    std::memcpy(words.data(), keys, sizeof keys);
    uint64_t any = 0;
    for (const uint64_t w : words) any |= w;
    if (any != 0) {
        for (size_t i = 0; i < words.size(); ++i) {
            for (uint64_t w = words[i]; w != 0; w &= w - 1)
                down |= codeKeys[8 * i + static_cast<size_t>(std::countr_zero(w)) / 8];
        }
    }
    const int32_t pad = GetJoypadInputState(kFirstPad);
    if (pad != 0) {
        for (size_t k = 0; k < static_cast<size_t>(KEY_COUNT); ++k) {
            if ((pad & bindings[k].padMask) != 0) down |= 1u << k;
        }
    }
    return down;
}

void CKeyManager::fWriteBuffer() {
    const size_t pending = recorded.size() - writtenBytes;
    if (pending == 0 || recordFile == nullptr) return;
    // The stream is unbuffered: one write call per buffer, and errno says why it failed.
    errno = 0;
    const size_t written = std::fwrite(recorded.data() + writtenBytes, 1, pending, recordFile);
    if (written == pending) {
        writtenBytes = recorded.size();
        return;
    }
    const int error = errno;
    if (!writeFailureHandler) throw CError("unable to write to stream");
    const std::string reason = error != 0 ? std::strerror(error) : "short write";
    const std::string name = recordFileName;
    const WriteFailureHandler handler = writeFailureHandler;
    std::fclose(recordFile);
    recordFile = nullptr;
    recordFileName.clear();
    recorded.clear();
    writtenBytes = 0;
    recording = false;
    handler(name, reason);
}

bool CKeyManager::fFlushRecording() {
    if (recordFile == nullptr) return false;
    fWriteBuffer();
    return recordFile != nullptr;
}

void CKeyManager::fSetWriteFailureHandler(WriteFailureHandler handler) {
    writeFailureHandler = std::move(handler);
}

EDirectionTenkey CKeyManager::fGetDirection() {
    // Asked one after the other, in this order.
    const bool left = fIsPushed(ENUM_GAME_KEY::LEFT, false);
    const bool up = fIsPushed(ENUM_GAME_KEY::UP, false);
    const bool right = fIsPushed(ENUM_GAME_KEY::RIGHT, false);
    const bool down = fIsPushed(ENUM_GAME_KEY::DOWN, false);
    return fDirectionFrom(left, up, right, down);
}

bool CKeyManager::fIsDownNow(ENUM_GAME_KEY key) {
    fIndex(key);
    if (fIsKeyboardDown(key) != 0) return true;
    return fIsJoypadDown(key) != 0;
}

bool CKeyManager::fIsPushedOnce(ENUM_GAME_KEY key) {
    fIndex(key);
    MORVANE_ASSERT_MSG(false, "Dummy");
    return false;
}

bool CKeyManager::fIsPushedOnceAlt(ENUM_GAME_KEY key) {
    fIndex(key);
    MORVANE_ASSERT_MSG(false, "Dummy");
    return false;
}

bool CKeyManager::fIsPressed(ENUM_GAME_KEY key) { return keyState[fIndex(key)] == 1; }

bool CKeyManager::fIsPushed(ENUM_GAME_KEY key, bool once) {
    const size_t k = fIndex(key);
    if (!once) return fIsPressed(key);
    return fLatchedPush(keyState[k] == 1, pushLatch[k]);
}

int32_t CKeyManager::fGetPressedJoypadButton() {
    // Buttons 1 to 10; the pad is read afresh for every bit.
    for (int32_t bit = 0x10; bit <= 0x2000; bit <<= 1) {
        if ((GetJoypadInputState(kFirstPad) & bit) != 0) return bit;
    }
    return -1;
}

void CKeyManager::fSetupPadButtonFromSetting() {
    // No setting supplies pad buttons: the masks stay as built.
}

int32_t CKeyManager::fIsKeyboardDown(ENUM_GAME_KEY key) {
    // Every bound key is asked, even after one answered down.
    int32_t down = 0;
    for (const int32_t code : bindings[fIndex(key)].scanCodes) down |= fHitKey(code);
    return down;
}

int32_t CKeyManager::fIsJoypadDown(ENUM_GAME_KEY key) {
    fIndex(key);
    return GetJoypadInputState(kFirstPad) & fGetPadMask(key);
}

int32_t CKeyManager::fGetKeyCode(ENUM_GAME_KEY key) {
    const std::vector<int32_t>& codes = bindings[fIndex(key)].scanCodes;
    return codes.empty() ? -1 : codes.front();
}
int32_t CKeyManager::fHitKey(int32_t scanCode) { return CheckHitKey(scanCode); }
int32_t CKeyManager::fGetPadMask(ENUM_GAME_KEY key) { return bindings[fIndex(key)].padMask; }

void CKeyManager::fStartRecording(const std::string& fileName, bool append, bool limit,
                                  int32_t limitFrames) {
    if (recordFile != nullptr) {
        std::fclose(recordFile);
        recordFile = nullptr;
    }
    std::FILE* file = os::fOpenStream(fileName, append ? "ab" : "wb");
    if (file == nullptr) throw CError(fOpenError(fileName));
    // Frames gather in memory; the stream adds no second buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    recorded.clear();
    recorded.reserve(kGameBytes);
    writtenBytes = 0;
    writeFailureHandler = nullptr;
    recordFile = file;
    recordFileName = fileName;
    recordStarted = true;
    recording = true;
    idleFrames = 0;
    limitIdle = limit;
    idleLimit = limitFrames;
}

void CKeyManager::fPauseRecording() { recording = false; }

void CKeyManager::fEndRecording() {
    MORVANE_ASSERT(recordStarted);
    fWriteBuffer();
    if (recordFile != nullptr) {
        std::fclose(recordFile);
        recordFile = nullptr;
    }
    recordFileName.clear();
    recording = false;
}

// --- CKeyPlayer ------------------------------------------------------------------

namespace {

bool fIsLiveKey(ENUM_GAME_KEY key) {
    return key == ENUM_GAME_KEY::KEY_ESCAPE || key == ENUM_GAME_KEY::KEY_F1;
}

}  // namespace

CKeyPlayer::CKeyPlayer(const std::string& fileName) {
    // A FIFO or a device put in its place is refused at once, never waited on; nor is a
    // file longer than any game read (the replay-file check names why).
    os::SOpenResult opened = os::fOpenUntrustedFile(fileName, kKeyFileLimit);
    if (opened.fOk()) playFile = os::fStreamOf(opened.file.fGet(), "rb");
    if (playFile == nullptr) throw CError(fOpenError(fileName));
    opened.file.fRelease();  // the stream closes it now
    // The play buffer reads ahead itself: each fill is one read, with no stream buffer.
    std::setvbuf(playFile, nullptr, _IONBF, 0);
    playData = playBuffer.data();
    liveManager = std::make_unique<CKeyManager>();
}

CKeyPlayer::CKeyPlayer(KeyStream frames) : stream(std::move(frames)) {
    if (stream != nullptr) {
        playData = stream->data();
        playEnd = stream->size();
    }
    liveManager = std::make_unique<CKeyManager>();
}

CKeyPlayer::~CKeyPlayer() {
    if (playFile != nullptr) std::fclose(playFile);
}

void CKeyPlayer::fUpdate() {
    if (!playing) return;
    // A whole frame is read when one is there. Fewer bytes left (none, at most 10, or a
    // frame cut short by a game that ended mid-write) mean the data are used up: every
    // key reads up from then on, never a half-read frame.
    if (playEnd - playAt < kFrameBytes) fFillPlayBuffer();
    if (playEnd - playAt < kFrameBytes) {
        keyWords.fill(0);
        dataUsedUp = true;
        return;
    }
    // Zero or not is the same question in either byte order: the words are taken whole,
    // and only the keys asked about are tested.
    std::memcpy(keyWords.data(), playData + playAt, kFrameBytes);
    playAt += kFrameBytes;
}

void CKeyPlayer::fFillPlayBuffer() {
    // A stream in memory has all its bytes in place already.
    if (playFile == nullptr) return;
    // The unread tail moves to the front and the file tops the buffer up: one read
    // every few seconds of play instead of one a frame.
    const size_t left = playEnd - playAt;
    std::memmove(playBuffer.data(), playBuffer.data() + playAt, left);
    playAt = 0;
    playEnd = left;
    playEnd += std::fread(playBuffer.data() + left, 1, playBuffer.size() - left, playFile);
}

EDirectionTenkey CKeyPlayer::fGetDirection() {
    const bool left = fIsPushed(ENUM_GAME_KEY::LEFT, false);
    const bool up = fIsPushed(ENUM_GAME_KEY::UP, false);
    const bool right = fIsPushed(ENUM_GAME_KEY::RIGHT, false);
    const bool down = fIsPushed(ENUM_GAME_KEY::DOWN, false);
    return fDirectionFrom(left, up, right, down);
}

bool CKeyPlayer::fIsDownNow(ENUM_GAME_KEY key) {
    const size_t k = fIndex(key);
    // Escape and F1 stay with the person watching: the file's values are ignored.
    if (fIsLiveKey(key)) return liveManager->fIsDownNow(key);
    return keyWords[k] != 0;
}

bool CKeyPlayer::fIsPushedOnce(ENUM_GAME_KEY key) {
    const size_t k = fIndex(key);
    // The live manager cannot answer an edge for Escape and F1, so the player applies
    // its own latch to their held-now state on the real devices.
    const bool down = fIsLiveKey(key) ? liveManager->fIsDownNow(key) : keyWords[k] != 0;
    return fLatchedPush(down, pushLatch[k]);
}

bool CKeyPlayer::fIsPushedOnceAlt(ENUM_GAME_KEY key) { return fIsPushedOnce(key); }

bool CKeyPlayer::fIsPressed(ENUM_GAME_KEY key) { return fIsDownNow(key); }

bool CKeyPlayer::fIsPushedLive(ENUM_GAME_KEY key, bool once) {
    return once ? fIsPushedOnce(key) : fIsPressed(key);
}

int32_t CKeyPlayer::fGetPressedJoypadButton() {
    MORVANE_ASSERT_MSG(false, "CKeyManager`s fGetPressedJoypadButton mus'nt call");
    return -1;
}

void CKeyPlayer::fSetupPadButtonFromSetting() {
    MORVANE_ASSERT_MSG(false, "CKeyManager`s fSetupPadButtonFromSetting mus'nt call");
}

bool CKeyPlayer::fIsLiveDown(ENUM_GAME_KEY key) { return liveManager->fIsDownNow(key); }

bool CKeyPlayer::fIsLivePressed(ENUM_GAME_KEY key) { return fIsLiveDown(key); }

bool CKeyPlayer::fIsLivePushed(ENUM_GAME_KEY key, bool once) {
    return once ? fIsLiveDown(key) : fIsPressed(key);
}

void CKeyPlayer::fStartPlayback() { playing = true; }

void CKeyPlayer::fPausePlayback() { playing = false; }

void CKeyPlayer::fEndPlayback() {
    playing = false;
    playAt = playEnd = 0;  // what was read ahead goes with the file
    stream.reset();
    if (playFile != nullptr) {
        std::fclose(playFile);
        playFile = nullptr;
    }
}

// --- CKeyRepeatManager -------------------------------------------------------------

CKeyRepeatManager::CRepeatInfo::CRepeatInfo(ENUM_GAME_KEY key, int32_t firstDelay,
                                            int32_t repeatInterval)
    : key(key),
      firstDelay(firstDelay),
      repeatInterval(repeatInterval),
      firstCount(firstDelay),
      repeatCount(repeatInterval) {}

void CKeyRepeatManager::CRepeatInfo::fUpdate(CKeyManagerBase& manager) {
    if (manager.fIsPushed(key, false)) {
        if (firstCount >= 0) {
            --firstCount;
        } else {
            --repeatCount;
        }
    } else {
        firstCount = firstDelay;
        repeatCount = repeatInterval;
    }
}

bool CKeyRepeatManager::CRepeatInfo::fIsRepeated(CKeyManagerBase& /*manager*/) {
    // A repeat nobody asked for stays pending (the count keeps falling) until asked.
    if (repeatCount < 0) {
        repeatCount = repeatInterval;
        return true;
    }
    return false;
}

ENUM_GAME_KEY CKeyRepeatManager::CRepeatInfo::fGetKey() const { return key; }

void CKeyRepeatManager::fUpdate(CKeyManagerBase& manager) {
    for (const auto& info : repeatInfos) info->fUpdate(manager);
}

void CKeyRepeatManager::fAddKey(ENUM_GAME_KEY key) {
    repeatInfos.push_back(std::make_unique<CRepeatInfo>(key, firstDelay, repeatInterval));
}

bool CKeyRepeatManager::fIsRepeated(CKeyManagerBase& manager, ENUM_GAME_KEY key) {
    for (const auto& info : repeatInfos) {
        if (info->fGetKey() == key && info->fIsRepeated(manager)) return true;
    }
    return false;
}
