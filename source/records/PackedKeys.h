// A library entry's key stream as its .keys.zst holds it: zstd, written by the game as one
// frame with its size and a checksum, read as any valid stream (one frame or several,
// with or without their sizes, as the zstd tool writes from a pipe). Unpacking never
// makes more than the frames the metadata claims (at most kMaxGameFrames): a stream that
// would unpack to more, or to fewer, is refused as soon as that shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/ReplayRun.h"
#include "util/Define.h"

// A stream refused: what() names the file and says why, fWhy() says why alone.
class CStreamRefused : public CError {
public:
    CStreamRefused(const std::string& name, std::string why);
    const std::string& fWhy() const { return why; }

private:
    std::string why;
};

// The stream packed for an entry. Throws CError when it cannot be.
std::string fPackKeys(const std::vector<unsigned char>& keys);

// Unpacks a stream a piece at a time (a whole game's stream takes about a millisecond,
// an hour's a few dozen).
class CKeyUnpacker {
public:
    // packed: the file's bytes; frames: what the metadata claims; name: the file, for
    // the messages. Throws CStreamRefused when the claim is beyond kMaxGameFrames or the
    // stream's own header says another size.
    CKeyUnpacker(std::string packed, int64_t frames, std::string name);
    ~CKeyUnpacker();
    CKeyUnpacker(const CKeyUnpacker&) = delete;
    CKeyUnpacker& operator=(const CKeyUnpacker&) = delete;

    // Unpacks until the stream ends or the deadline has passed; true once it has ended.
    // Throws CStreamRefused for a stream that is damaged, cut short, too demanding to
    // unpack (a window over 16 MB), or of another length than claimed.
    bool fWork(TDeadline deadline);
    // The frames, once done (taken: asked once).
    std::vector<unsigned char> fTake();

private:
    [[noreturn]] void fRefuse(const std::string& why) const;
    void fCheckEnd() const;

    struct SContext;
    std::unique_ptr<SContext> context;
    std::string packed;
    std::string name;
    size_t claimed = 0;  // bytes
    std::vector<unsigned char> keys;
    size_t readAt = 0;
    size_t madeTo = 0;
    bool frameOpen = false;  // within a frame that has not ended yet
    bool done = false;
};

// The whole stream at once.
std::vector<unsigned char> fUnpackKeys(const std::string& packed, int64_t frames,
                                       const std::string& name);
