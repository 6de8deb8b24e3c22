// The library's entry reader: any metadata and any packed key stream (the input is the
// metadata's length, two bytes little-endian, the metadata, then the stream) give an
// entry whose numbers are within their fields' ranges, or a reason; its stream unpacks to
// exactly the frames claimed, or is refused, the same whether unpacked at once or a piece
// at a time; never an exception, never undefined behaviour.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "records/Library.h"
#include "records/PackedKeys.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

void fWrite(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
}

// The frames, or the refusal's text.
std::string fUnpacked(const std::string& packed, int64_t frames, bool inPieces) {
    try {
        if (!inPieces) {
            const auto keys = fUnpackKeys(packed, frames, "e.keys.zst");
            return std::string(keys.begin(), keys.end());
        }
        CKeyUnpacker unpacker(packed, frames, "e.keys.zst");
        while (!unpacker.fWork(std::chrono::steady_clock::now())) {
        }
        const auto keys = unpacker.fTake();
        return std::string(keys.begin(), keys.end());
    } catch (const CError& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string path = "/tmp/morvane-fuzz-library-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    size_t metaBytes = size >= 2 ? (size_t{data[0]} | (size_t{data[1]} << 8)) : 0;
    const uint8_t* rest = data + std::min<size_t>(size, 2);
    const size_t left = size - std::min<size_t>(size, 2);
    metaBytes = std::min(metaBytes, left);
    fWrite(folder + "/e.json", rest, metaBytes);
    fWrite(folder + "/e.keys.zst", rest + metaBytes, left - metaBytes);

    std::string error;
    const auto entry = fLoadEntry("e", folder, &error);
    TDamagedEntries damaged;
    const auto all = fLoadLibrary(folder, &damaged);
    FUZZ_CHECK(all.size() + damaged.size() == 1);
    FUZZ_CHECK(all.size() == (entry ? 1u : 0u));
    if (!entry) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const SGameFigures& claimed = entry->claimed;
    FUZZ_CHECK(claimed.frames >= 0 && claimed.frames <= kMaxGameFrames);
    for (const SStageFigures& s : claimed.stages)
        FUZZ_CHECK(s.cleared >= 0 && s.missed >= 0 && s.longestCombo >= 0);

    const std::string packed(reinterpret_cast<const char*>(rest + metaBytes), left - metaBytes);
    const std::string whole = fUnpacked(packed, claimed.frames, false);
    FUZZ_CHECK(whole == fUnpacked(packed, claimed.frames, true));
    if (whole.rfind("refused: ", 0) != 0)
        FUZZ_CHECK(whole.size() == static_cast<size_t>(claimed.frames) * kKeyFrameBytes);
    // The entry's own reader gives the same.
    try {
        const auto keys = fReadKeys(*entry);
        FUZZ_CHECK(std::string(keys.begin(), keys.end()) == whole);
    } catch (const CError& e) {
        FUZZ_CHECK(whole.rfind("refused: ", 0) == 0);
    }
    return 0;
}
