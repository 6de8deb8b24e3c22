// The code-page encoder: any UTF-8 text converts (invalid UTF-8 is a CError, never a
// crash); the bytes end in one zero; the size query of the system call matches what it
// writes; and any code-page bytes decode to valid UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/WideChar.h"
#include "util/Define.h"
#include "util/Encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Any bytes as code page 932: the result is always valid UTF-8.
    const std::string decoded = fCodePageToUtf8(text.data(), static_cast<int>(text.size()));
    try {
        fUtf8ToUtf16(decoded);
    } catch (const CError&) {
        FUZZ_CHECK(!"code-page bytes decoded to invalid UTF-8");
    }
    std::u16string wide;
    try {
        wide = fUtf8ToUtf16(text);
    } catch (const CError&) {
        return 0;  // invalid UTF-8 is refused, as the rules say
    }
    const std::vector<char> z = fToMultiByteZ(text);
    FUZZ_CHECK(!z.empty() && z.back() == '\0');
    const std::string plain = fToMultiByteString(text);
    FUZZ_CHECK(plain.size() + 1 == z.size());
    FUZZ_CHECK(std::string(z.data(), z.size() - 1) == plain);
    FUZZ_CHECK(fToMultiByte(wide) == plain);
    const int need =
        WideCharToMultiByte(kCodePageSystem, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                            0, nullptr, nullptr);
    FUZZ_CHECK(need == static_cast<int>(plain.size()));
    if (need > 1) {
        // Too small a buffer writes at most its size.
        std::vector<char> small(static_cast<size_t>(need - 1));
        const int wrote =
            WideCharToMultiByte(kCodePageSystem, 0, wide.data(), static_cast<int>(wide.size()),
                                small.data(), need - 1, nullptr, nullptr);
        FUZZ_CHECK(wrote >= 0 && wrote <= need - 1);
    }
    // Text of the code page's own characters survives the way there and back.
    const std::string again = fCodePageToUtf8(plain.data(), static_cast<int>(plain.size()));
    if (plain.find('?') == std::string::npos && text.find('\0') == std::string::npos) {
        FUZZ_CHECK(fToMultiByteString(again) == plain);
    }
    return 0;
}
