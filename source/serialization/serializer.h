// A small binary serializer over a file: one object reads or writes, and the same
// fSerialize call serves both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

enum class FileMode : int32_t { In = 1, Out = 2 };

// The most a file opened for reading may hold (the game's one file holds 4 bytes).
inline constexpr size_t kSerializerFileLimit = 64 * 1024;

class Serializer {
public:
    // In: an existing regular file of at most kSerializerFileLimit bytes, read whole when
    // opened (a FIFO or a device is refused, never waited on). Out: created if missing,
    // not emptied. Throws CError "Cannot open or create file '<name>'"; any other mode is a broken
    // rule with the text "Serializer.open only works with FileMode.In and FileMode.Out".
    Serializer(const std::string& fileName, FileMode mode);
    virtual ~Serializer() = default;

    virtual bool fIsReading() const;
    virtual bool fIsWriting() const;
    virtual Serializer& fSkip(int64_t bytes);
    // Reads up to 4 bytes, least significant first (a short read keeps the rest), or writes 4.
    Serializer& fSerialize(int32_t& value);

private:
    int32_t direction;        // 1 reading, 0 writing
    std::fstream stream;      // writing
    std::string inBytes;      // reading: the whole file
    int64_t readAt = 0;       // reading: the position in bytes (past their end reads nothing)
    bool readFailed = false;  // reading: a skip before the start, as a stream's failed seek
};
