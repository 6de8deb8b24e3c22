/*
 * Moves 32-bit integers to or from a binary file, lowest byte first, in a direction fixed at
 * construction. Reading takes the file into inBytes up front and walks it with readAt, while
 * writing goes straight to the stream. Both operations return the object, so calls can be chained.
 */
#include "serialization/serializer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "os/UntrustedFile.h"
#include "util/Define.h"

Serializer::Serializer(const std::string& fileName, FileMode mode)
    : direction(mode == FileMode::In ? 1 : 0) {
    MORVANE_ASSERT_MSG(mode == FileMode::In || mode == FileMode::Out,
                       "Serializer.open only works with FileMode.In and FileMode.Out");
    if (mode == FileMode::In) {
        os::SReadResult read = os::fReadUntrustedFile(fileName, kSerializerFileLimit);
        if (!read.fOk()) throw CError("Cannot open or create file '" + fileName + "'");
        inBytes = std::move(read.bytes);
    } else {
        // in|out opens an existing file without emptying it, positioned at its start;
        // plain out is needed only to create a missing one.
        stream.open(fileName, std::ios::in | std::ios::out | std::ios::binary);
        std::error_code ignored;
        // Plain out empties whatever it opens, so an existing file that failed to open must not
        // reach it.
        if (!stream.is_open() && !std::filesystem::exists(fileName, ignored)) {
            stream.clear();
            stream.open(fileName, std::ios::out | std::ios::binary);
        }
        if (!stream.is_open()) throw CError("Cannot open or create file '" + fileName + "'");
    }
}

bool Serializer::fIsReading() const { return direction == 1; }

bool Serializer::fIsWriting() const { return direction == 0; }

Serializer& Serializer::fSkip(int64_t bytes) {
    if (fIsReading()) {
        // Skipping to before the start, such as -5 at readAt 4, sets readFailed for good: later
        // reads then leave their values unchanged. Skipping past the end is no failure, and the
        // sum stops at INT64_MAX instead of overflowing.
        if (bytes < -readAt) readFailed = true;
        if (!readFailed) readAt = bytes > INT64_MAX - readAt ? INT64_MAX : readAt + bytes;
    } else {
        stream.seekp(static_cast<std::streamoff>(bytes), std::ios::cur);
    }
    return *this;
}

Serializer& Serializer::fSerialize(int32_t& value) {
    auto bits = static_cast<uint32_t>(value);
    if (fIsReading()) {
        // A short file fills only the low bytes it has; the rest keep their value.
        const auto size = static_cast<int64_t>(inBytes.size());
        // With 10 bytes and readAt at 8, got is 2; at or past the end it is 0.
        const int64_t got = readFailed ? 0 : std::clamp<int64_t>(size - readAt, 0, 4);
        for (int64_t i = 0; i < got; ++i) {
            const int64_t shift = 8 * i;
            const auto byte = static_cast<unsigned char>(inBytes[static_cast<size_t>(readAt + i)]);
            bits = (bits & ~(0xFFu << shift)) | (static_cast<uint32_t>(byte) << shift);
        }
        readAt += got;
        value = static_cast<int32_t>(bits);
    } else {
        char out[4];
        // 0x01020304 is written as 04 03 02 01, whatever the machine's own byte order.
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
        stream.write(out, sizeof out);
    }
    return *this;
}
