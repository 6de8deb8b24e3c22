// The serializer: reading any file fills each value from up to 4 bytes, least significant
// first (a short read keeps the rest); writing the values read gives the file's bytes back.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FuzzSupport.h"
#include "serialization/serializer.h"
#include "util/Define.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::fInputFile(data, size);
    std::vector<int32_t> values;
    {
        Serializer in(path, FileMode::In);
        FUZZ_CHECK(in.fIsReading() && !in.fIsWriting());
        for (size_t at = 0; at < size + 8; at += 4) {
            int32_t v = 0x5A5A5A5A;
            in.fSerialize(v);
            uint8_t expected[4] = {0x5A, 0x5A, 0x5A, 0x5A};
            if (at < size) std::memcpy(expected, data + at, std::min<size_t>(4, size - at));
            uint32_t e = 0;
            for (int i = 3; i >= 0; --i) e = (e << 8) | expected[i];
            FUZZ_CHECK(static_cast<uint32_t>(v) == e);
            values.push_back(v);
        }
    }
    const std::string out = path + ".out";
    std::filesystem::remove(out);
    {
        Serializer writer(out, FileMode::Out);
        for (size_t i = 0; i < size / 4; ++i) writer.fSerialize(values[i]);
    }
    std::FILE* file = std::fopen(out.c_str(), "rb");
    FUZZ_CHECK(file != nullptr);
    std::vector<uint8_t> bytes(size + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    FUZZ_CHECK(got == size / 4 * 4);
    FUZZ_CHECK(std::memcmp(bytes.data(), data, got) == 0);
    return 0;
}
