#include "serialization/serializer.h"

#include <filesystem>

#include "util/Define.h"

Serializer::Serializer(const std::string& fileName, FileMode mode)
    : direction(mode == FileMode::In ? 1 : 0) {
    MORVANE_ASSERT_MSG(mode == FileMode::In || mode == FileMode::Out,
                       "Serializer.open only works with FileMode.In and FileMode.Out");
    if (mode == FileMode::In) {
        stream.open(fileName, std::ios::in | std::ios::binary);
    } else {
        // in|out opens an existing file without emptying it, positioned at its start;
        // plain out is needed only to create a missing one.
        stream.open(fileName, std::ios::in | std::ios::out | std::ios::binary);
        std::error_code ignored;
        if (!stream.is_open() && !std::filesystem::exists(fileName, ignored)) {
            stream.clear();
            stream.open(fileName, std::ios::out | std::ios::binary);
        }
    }
    if (!stream.is_open()) throw CError("Cannot open or create file '" + fileName + "'");
}

bool Serializer::fIsReading() const { return direction == 1; }

bool Serializer::fIsWriting() const { return direction == 0; }

Serializer& Serializer::fSkip(int64_t bytes) {
    const auto offset = static_cast<std::streamoff>(bytes);
    if (fIsReading()) {
        stream.seekg(offset, std::ios::cur);
    } else {
        stream.seekp(offset, std::ios::cur);
    }
    return *this;
}

Serializer& Serializer::fSerialize(int32_t& value) {
    auto bits = static_cast<uint32_t>(value);
    if (fIsReading()) {
        char bytes[4];
        stream.read(bytes, sizeof bytes);
        // A short file fills only the low bytes it has; the rest keep their value.
        const auto got = static_cast<int>(stream.gcount());
        for (int i = 0; i < got; ++i) {
            const int shift = 8 * i;
            bits = (bits & ~(0xFFu << shift)) |
                   (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << shift);
        }
        value = static_cast<int32_t>(bits);
    } else {
        char bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
        stream.write(bytes, sizeof bytes);
    }
    return *this;
}
