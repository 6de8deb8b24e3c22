#include "records/KeyCodec.h"

#include <zstd.h>

#include <memory>

#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

struct SFreeStream {
    void operator()(ZSTD_DStream* s) const { ZSTD_freeDStream(s); }
};

std::string fFramesText(uint64_t bytes) { return std::to_string(bytes / kKeyFrameBytes); }

[[noreturn]] void fWrongLength(const std::string& what, uint64_t bytes, uint64_t expected) {
    throw CError(what + " holds " + fFramesText(bytes) + " frames, its metadata " +
                 fFramesText(expected));
}

}  // namespace

std::vector<unsigned char> fUnpackKeys(std::string_view packed, int64_t claimedFrames,
                                       const std::string& what) {
    const unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (size == ZSTD_CONTENTSIZE_ERROR) throw CError(what + " is not a compressed key stream");
    // Compared before multiplied: no claim can wrap round to the stream's length.
    if (claimedFrames < 0 ||
        static_cast<uint64_t>(claimedFrames) > kLargestKeyStream / kKeyFrameBytes)
        throw CError(what + " claims " + std::to_string(claimedFrames) +
                     " frames, more than any game is kept for");
    const uint64_t expectedBytes = static_cast<uint64_t>(claimedFrames) * kKeyFrameBytes;
    // A first frame that tells its size: a length that cannot be right is told at once.
    if (size != ZSTD_CONTENTSIZE_UNKNOWN && size > expectedBytes)
        fWrongLength(what, size, expectedBytes);

    std::unique_ptr<ZSTD_DStream, SFreeStream> stream(ZSTD_createDStream());
    if (!stream) throw CError(what + " cannot be unpacked: out of memory");
    // One byte of room past the stream's claimed end: a longer stream shows there.
    std::vector<unsigned char> keys(static_cast<size_t>(expectedBytes) + 1);
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    ZSTD_outBuffer out{keys.data(), keys.size(), 0};
    size_t needed = 1;
    for (;;) {
        const size_t made = out.pos;
        needed = ZSTD_decompressStream(stream.get(), &out, &in);
        if (ZSTD_isError(needed))
            throw CError(what + " cannot be unpacked: " + ZSTD_getErrorName(needed));
        if (out.pos == out.size) break;
        // Every byte read: the frame is whole, or it was cut short once nothing more comes.
        if (in.pos == in.size && (needed == 0 || out.pos == made)) break;
    }
    if (out.pos > expectedBytes)
        throw CError(what + " holds more than the " + fFramesText(expectedBytes) +
                     " frames of its metadata");
    if (needed != 0) throw CError(what + " ends within a frame");
    if (out.pos != expectedBytes) fWrongLength(what, out.pos, expectedBytes);
    keys.resize(out.pos);
    return keys;
}
