// Code page 932 (the Japanese ANSI code page) to and from Unicode, through the system's
// own converter: iconv's "CP932" on POSIX, the Windows code page 932 tables there.
#pragma once

#include <cstddef>
#include <string>

namespace os {

// UTF-16 (surrogate pairs taken as one character) to code page 932 bytes, appended to
// out. Each character the code page lacks, a lone surrogate among them, becomes
// replacement and sets replaced. False when the system has no converter.
bool fUtf16ToCp932(const char16_t* text, size_t units, const std::string& replacement,
                   std::string& out, bool& replaced);

// Code page 932 bytes to UTF-8, appended to out; a byte that starts no character
// becomes U+FFFD on its own, so the next byte may start one again. False when the
// system has no converter.
bool fCp932ToUtf8(const char* bytes, size_t length, std::string& out);

}  // namespace os
