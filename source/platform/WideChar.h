// The one operating-system text call the game makes, and its reverse for the
// platform's own use. The platform's code page (code page 0) is 932.
#pragma once

#include <string>

inline constexpr unsigned int kCodePageSystem = 0;

// UTF-16 to code page bytes. With outSize 0 answers the bytes needed; otherwise
// writes at most outSize bytes and answers how many were written (0 on failure).
// A character the code page lacks becomes '?'.
int WideCharToMultiByte(unsigned int codePage, unsigned long flags, const char16_t* wide,
                        int wideLength, char* out, int outSize, const char* defaultChar,
                        int* usedDefaultChar);

// Code page 932 bytes back to UTF-8 (for text rendering and the window title).
// Undecodable bytes become U+FFFD.
std::string fCodePageToUtf8(const char* bytes, int byteLength);
