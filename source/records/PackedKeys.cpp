#include "records/PackedKeys.h"

#include <zstd.h>

#include <algorithm>

#include "os/Printable.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace {

constexpr int kCompressionLevel = 19;
// A window of 16 MB covers every level of the zstd tool up to 19, from a file or a pipe;
// larger ones ask for more memory than a key stream is worth.
constexpr int kWindowLogMax = 24;
// Output made between two looks at the clock.
constexpr size_t kPiece = 256 * 1024;

std::string fFramesText(unsigned long long bytes) {
    if (bytes % kKeyFrameBytes != 0) return std::to_string(bytes) + " bytes, not whole frames";
    return std::to_string(bytes / kKeyFrameBytes) + " frames";
}

// The sum of the sizes the stream's frames state (saturating at the largest number);
// unknown when a frame does not state its size or the frames cannot be told apart (the
// unpacking then finds what they hold, or why not).
unsigned long long fStatedSize(const std::string& packed) {
    unsigned long long total = 0;
    for (size_t at = 0; at < packed.size();) {
        const void* frame = packed.data() + at;
        const size_t left = packed.size() - at;
        const unsigned long long size = ZSTD_getFrameContentSize(frame, left);
        const size_t length = ZSTD_findFrameCompressedSize(frame, left);
        if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
            ZSTD_isError(length) || length == 0)
            return ZSTD_CONTENTSIZE_UNKNOWN;
        total =
            size > ZSTD_CONTENTSIZE_ERROR - 1 - total ? ZSTD_CONTENTSIZE_ERROR - 1 : total + size;
        at += length;
    }
    return total;
}

}  // namespace

CStreamRefused::CStreamRefused(const std::string& name, std::string reason)
    : CError("'" + os::fPrintable(name) + "' " + reason), why(std::move(reason)) {}

struct CKeyUnpacker::SContext {
    ZSTD_DCtx* stream = ZSTD_createDCtx();
    ~SContext() { ZSTD_freeDCtx(stream); }
};

std::string fPackKeys(const std::vector<unsigned char>& keys) {
    std::string packed(ZSTD_compressBound(keys.size()), '\0');
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (context == nullptr) throw CError("Cannot compress the key stream: out of memory");
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
    // The frame's checksum lets a reader tell a damaged stream from a short game.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    const size_t size =
        ZSTD_compress2(context, packed.data(), packed.size(), keys.data(), keys.size());
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(size))
        throw CError(std::string("Cannot compress the key stream: ") + ZSTD_getErrorName(size));
    packed.resize(size);
    return packed;
}

CKeyUnpacker::CKeyUnpacker(std::string bytes, int64_t frames, std::string file)
    : context(std::make_unique<SContext>()), packed(std::move(bytes)), name(std::move(file)) {
    if (frames < 0 || frames > kMaxGameFrames)
        fRefuse("is claimed to hold " + std::to_string(frames) + " frames, more than the " +
                std::to_string(kMaxGameFrames) + " of the longest game read");
    claimed = static_cast<size_t>(frames) * kKeyFrameBytes;
    if (ZSTD_getFrameContentSize(packed.data(), packed.size()) == ZSTD_CONTENTSIZE_ERROR)
        fRefuse("is not a compressed key stream");
    // Frames that state their sizes tell a stream of another length before any unpacking.
    const unsigned long long stated = fStatedSize(packed);
    if (stated != ZSTD_CONTENTSIZE_UNKNOWN && stated != claimed)
        fRefuse("holds " + fFramesText(stated) + ", its metadata " + std::to_string(frames));
    if (context->stream == nullptr) fRefuse("cannot be unpacked: out of memory");
    ZSTD_DCtx_setParameter(context->stream, ZSTD_d_windowLogMax, kWindowLogMax);
    // One byte more than claimed: a stream that fills it holds more than it should.
    keys.resize(claimed + 1);
}

CKeyUnpacker::~CKeyUnpacker() = default;

void CKeyUnpacker::fRefuse(const std::string& why) const { throw CStreamRefused(name, why); }

void CKeyUnpacker::fCheckEnd() const {
    if (frameOpen) fRefuse("is damaged: the stream is cut short");
    if (madeTo != claimed)
        fRefuse("holds " + fFramesText(madeTo) + ", its metadata " +
                std::to_string(claimed / kKeyFrameBytes));
}

bool CKeyUnpacker::fWork(TDeadline deadline) {
    while (!done) {
        ZSTD_inBuffer in{packed.data(), packed.size(), readAt};
        ZSTD_outBuffer out{keys.data(), std::min(keys.size(), madeTo + kPiece), madeTo};
        const size_t hint = ZSTD_decompressStream(context->stream, &out, &in);
        if (ZSTD_isError(hint)) fRefuse(std::string("is damaged: ") + ZSTD_getErrorName(hint));
        const bool progressed = in.pos != readAt || out.pos != madeTo;
        readAt = in.pos;
        madeTo = out.pos;
        if (madeTo > claimed)
            fRefuse("holds more than the " + std::to_string(claimed / kKeyFrameBytes) +
                    " frames its metadata claims");
        frameOpen = hint != 0;
        // All read, and nothing more to come out: the stream has ended, whole or cut short.
        if (readAt == packed.size() && (!frameOpen || (!progressed && out.pos < out.size))) {
            fCheckEnd();
            done = true;
        } else if (!progressed && out.pos < out.size) {
            fRefuse("is damaged: the stream is cut short");
        }
        if (!done && std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

std::vector<unsigned char> CKeyUnpacker::fTake() {
    keys.resize(claimed);
    return std::move(keys);
}

std::vector<unsigned char> fUnpackKeys(const std::string& packed, int64_t frames,
                                       const std::string& name) {
    CKeyUnpacker unpacker(packed, frames, name);
    unpacker.fWork(kNoDeadline);
    return unpacker.fTake();
}
