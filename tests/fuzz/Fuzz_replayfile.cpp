// The replay file reader: any bytes are a replay file or a named refusal, never a crash or
// an unbounded unpacking; what it reads holds exactly the frames it claims, and its
// figures written again read back the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "records/Library.h"
#include "records/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto file = fDecodeReplayFile(bytes, "fuzz", &error);
    if (!file) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(fLooksLikeReplayFile(bytes) || error == "not a Morvane replay file");
        return 0;
    }
    FUZZ_CHECK(file->keys != nullptr);
    FUZZ_CHECK(file->keys->size() == static_cast<size_t>(file->entry.claimed.frames) * 112);
    // The same figures and the same packed stream, written anew, read back alike.
    const uint32_t metaLength = uint32_t{data[12]} | (uint32_t{data[13]} << 8) |
                                (uint32_t{data[14]} << 16) | (uint32_t{data[15]} << 24);
    const std::string_view packed = bytes.substr(20 + metaLength);
    const std::string meta =
        fFiguresJson(file->entry.claimed, file->entry.date, file->entry.version, -1);
    const auto again = fDecodeReplayFile(fReplayFileBytes(meta, packed), "fuzz", &error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->entry.claimed.score == file->entry.claimed.score);
    FUZZ_CHECK(again->entry.claimed.stages == file->entry.claimed.stages);
    FUZZ_CHECK(*again->keys == *file->keys);
    return 0;
}
