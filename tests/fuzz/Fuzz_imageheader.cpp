// The image-size reader of the start-up check: any bytes, never a read past them.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "util/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's length, so that any over-read is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    const auto got = fImageSizeFromHeader(bytes.data(), bytes.size());
    if (got) FUZZ_CHECK(got->width >= 0 && got->height >= 0);
    return 0;
}
