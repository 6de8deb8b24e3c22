#include "util/Define.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "os/File.h"
#include "os/Process.h"

[[noreturn]] void fAssertFail(const char* file, int line, const std::string& text) {
    // Only the file's own name: build folders differ from machine to machine.
    const char* base = std::strrchr(file, '/');
    base = base != nullptr ? base + 1 : file;
    throw CError(std::string(base) + ":" + std::to_string(line) + ": " + text);
}

void fIndexFail(long long index, long long size, const char* file, int line) {
    fAssertFail(
        file, line,
        "index " + std::to_string(index) + " out of range (size " + std::to_string(size) + ")");
}

// Multiplication first, then division: sprite angles must come out bit for bit the same.
double fDegToRad(double degrees) { return degrees * 3.141592 / 180.0; }

CRandom::CRandom() : CRandom(fMakeUnpredictableSeed()) {}

CRandom::CRandom(int32_t seed) : engine(static_cast<uint32_t>(seed)), seed(seed) {}

int32_t CRandom::fGetDrawCount() const { return drawCount; }

void CRandom::fRestoreDrawCount(int32_t n) {
    engine.seed(static_cast<uint32_t>(fGetSeed()));
    drawCount = n;
    if (n > 0) engine.discard(static_cast<unsigned long long>(n));
}

int32_t CRandom::fGetSeed() const { return seed; }

uint32_t CRandom::fNext() {
    ++drawCount;
    return static_cast<uint32_t>(engine());
}

int32_t CRandom::fGetRange(int32_t min, int32_t max) {
    MORVANE_ASSERT(min <= max);
    if (min == max) return min;
    // The output is read as signed and its magnitude taken, so 0xFFFFFFFF counts as 1
    // and 0x80000000 as 2^31; replays depend on exactly this mapping.
    const auto signedOutput = static_cast<int32_t>(fNext());
    const int64_t magnitude =
        signedOutput < 0 ? -static_cast<int64_t>(signedOutput) : static_cast<int64_t>(signedOutput);
    const int64_t span = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
    return static_cast<int32_t>(magnitude % span + min);
}

int32_t fMixSeed(uint32_t pid, uint32_t ms, uint32_t count, uint64_t noise) {
    const auto folded = static_cast<uint32_t>(noise ^ (noise >> 32));
    return static_cast<int32_t>(pid ^ ms ^ count ^ folded);
}

int32_t fMakeUnpredictableSeed() {
    static std::atomic<uint32_t> counter{0};
    const uint32_t count = ++counter;
    const auto ms = static_cast<uint32_t>(static_cast<uint64_t>(fUtcMilliseconds()) & 0xFFFFFFFFu);
    // Two processes whose ids and clocks happen to cancel out (pid ^ ms equal) would
    // otherwise draw the same seed; without a random source the finer clock stands in.
    uint64_t noise = 0;
    if (!os::fSystemRandom(&noise, sizeof noise)) {
        noise = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return fMixSeed(os::fProcessId(), ms, count, noise);
}

namespace {

// Which channels do anything, in channel order.
constexpr std::array<bool, 6> kDebugPrintEnabled = {true, true, false, false, false, false};

}  // namespace

void fDebugPrint(EDebugPrintType channel, const std::string& text) {
    const auto index = static_cast<int32_t>(channel);
    MORVANE_CHECK_INDEX(index, kDebugPrintEnabled.size());
    if (!kDebugPrintEnabled[static_cast<size_t>(index)]) return;
    if (channel != EDebugPrintType::LOG_FILE) return;

    const std::string name = std::to_string(fUtcMilliseconds()) + ".log";
    // Logging runs while an error is already on its way out: a failure here is dropped.
    std::FILE* file = os::fOpenStream(name, "wb");
    if (file == nullptr) return;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

int64_t fUtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void fWarn(const std::string& text) {
    std::fprintf(stderr, "morvane: %s\n", text.c_str());
    std::fflush(stderr);
}
