#include "platform/WideChar.h"

#include <cstring>
#include <string>

#include "os/CodePage.h"

int WideCharToMultiByte(unsigned int codePage, unsigned long /*flags*/, const char16_t* wide,
                        int wideLength, char* out, int outSize, const char* defaultChar,
                        int* usedDefaultChar) {
    if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
    if (codePage != kCodePageSystem && codePage != 932) return 0;
    if (wide == nullptr || outSize < 0 || (outSize > 0 && out == nullptr)) return 0;
    // A negative length means NUL-terminated, and then the NUL is converted too.
    size_t units = 0;
    if (wideLength < 0) {
        while (wide[units] != 0) ++units;
        ++units;
    } else {
        units = static_cast<size_t>(wideLength);
    }
    if (units == 0) return 0;

    const std::string replacement =
        defaultChar != nullptr && defaultChar[0] != 0 ? std::string(defaultChar) : std::string("?");
    std::string bytes;
    bytes.reserve(units * 2);
    bool replaced = false;
    if (!os::fUtf16ToCp932(wide, units, replacement, bytes, replaced)) return 0;
    if (usedDefaultChar != nullptr) *usedDefaultChar = replaced ? 1 : 0;

    const int needed = static_cast<int>(bytes.size());
    if (outSize == 0) return needed;
    if (needed > outSize) return 0;  // too small a buffer is a failure, nothing partial
    std::memcpy(out, bytes.data(), bytes.size());
    return needed;
}

std::string fCodePageToUtf8(const char* bytes, int byteLength) {
    std::string result;
    if (bytes == nullptr) return result;
    const size_t length = byteLength < 0 ? std::strlen(bytes) : static_cast<size_t>(byteLength);
    if (length == 0) return result;

    // Plain ASCII is the same in both: skip the converter for it (most HUD text is digits).
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return std::string(bytes, length);

    if (!os::fCp932ToUtf8(bytes, length, result)) result.clear();
    return result;
}
