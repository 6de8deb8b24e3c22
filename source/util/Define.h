// Shared foundation: errors and assertions, the pair record, angle conversion,
// the random generator, key directions and the debug print channels.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

// Every failure travels up as a CError carrying its text; the one handler around
// start-up and the main loop logs it (see GameMain).
class CError : public std::runtime_error {
public:
    explicit CError(const std::string& text) : std::runtime_error(text) {}
};

// Throws a CError naming the source file (without folders) and the line, then the text.
[[noreturn]] void fAssertFail(const char* file, int line, const std::string& text);

// A broken internal rule: stops the run with "<file>:<line>: <condition or text>".
#define MORVANE_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : fAssertFail(__FILE__, __LINE__, "assertion failed: " #cond))
#define MORVANE_ASSERT_MSG(cond, text) \
    ((cond) ? static_cast<void>(0) : fAssertFail(__FILE__, __LINE__, (text)))
// An index out of range: same stop, with the index and the size in the text.
#define MORVANE_CHECK_INDEX(index, size) \
    fCheckIndex(static_cast<long long>(index), static_cast<long long>(size), __FILE__, __LINE__)
[[noreturn]] void fIndexFail(long long index, long long size, const char* file, int line);
// Inline: the check sits on every key and sprite query of every frame.
inline void fCheckIndex(long long index, long long size, const char* file, int line) {
    if (index < 0 || index >= size) [[unlikely]]
        fIndexFail(index, size, file, line);
}

template <class A, class B>
class CPair {
public:
    CPair(A a, B b) : first(std::move(a)), second(std::move(b)) {}
    A first;
    B second;
};

// degrees * 3.141592 / 180.0: the game's angles use pi to six decimals.
double fDegToRad(double degrees);

class CRandom {
public:
    CRandom();                       // fresh unpredictable seed
    explicit CRandom(int32_t seed);  // the engine is seeded with the seed's bits
    virtual ~CRandom() = default;

    virtual int32_t fGetDrawCount() const;
    // Re-seeds and discards n outputs: the stream as it was after n draws.
    virtual void fRestoreDrawCount(int32_t n);
    virtual int32_t fGetSeed() const;
    virtual uint32_t fNext();
    // Uniform in [min, max]; min == max draws nothing; min > max is a broken rule.
    virtual int32_t fGetRange(int32_t min, int32_t max);

private:
    std::mt19937 engine;
    int32_t seed;
    int32_t drawCount = 0;
};

// The unpredictable seed: process id ^ UTC ms ^ a per-process counter, mixed with the
// system's random source so that games started in the same moment still differ.
int32_t fMakeUnpredictableSeed();
// The mix itself, from its inputs: with noise 0 it is pid ^ ms ^ count.
int32_t fMixSeed(uint32_t pid, uint32_t ms, uint32_t count, uint64_t noise);

// Directions numbered like the keys of a numeric keypad, less one.
enum class EDirectionTenkey : int32_t {
    DOWN_LEFT = 0,
    DOWN = 1,
    DOWN_RIGHT = 2,
    LEFT = 3,
    NEUTRAL = 4,
    RIGHT = 5,
    UP_LEFT = 6,
    UP = 7,
    UP_RIGHT = 8,
};

enum class EDebugPrintType : int32_t {
    LOG_FILE = 0,
    TRACE = 1,
    CHANNEL_2 = 2,
    CHANNEL_3 = 3,
    CHANNEL_4 = 4,
    CHANNEL_5 = 5,
};

// LOG_FILE writes the text, unchanged, to a new "<UTC ms>.log" in the working folder.
// TRACE is switched on but prints nothing; the rest are off. Never throws for I/O.
void fDebugPrint(EDebugPrintType channel, const std::string& text);
// The millisecond clock used for log names (UTC since 1970).
int64_t fUtcMilliseconds();

// One line "morvane: <text>" on standard error and nothing on screen: faults the player
// need not stop for (data files skipped at start-up, a stale file left behind).
void fWarn(const std::string& text);
