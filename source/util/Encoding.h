// UTF-8 texts of the game to the platform's NUL-terminated code page 932 strings.
#pragma once

#include <string>
#include <vector>

// The converted bytes followed by one zero byte. Throws CError on invalid UTF-8, and as
// fToMultiByte does.
std::vector<char> fToMultiByteZ(const std::string& text);
// The converted bytes without a terminator.
std::string fToMultiByteString(const std::string& text);
// UTF-16 to the platform code page, through WideCharToMultiByte (code page 0). Throws
// CError when the system cannot convert to it at all (ASCII alone needs no converter).
std::string fToMultiByte(const std::u16string& text);
// UTF-8 to UTF-16 with surrogate pairs. Throws CError on invalid UTF-8.
std::u16string fUtf8ToUtf16(const std::string& text);
