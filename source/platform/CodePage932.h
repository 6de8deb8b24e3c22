// Code page 932 by our own table, for a C library that has no converter for it (the
// browser's): the same bytes as the C library's "CP932" on Linux, both ways. A character
// the code page lacks, text that is not UTF-8 or UTF-16, and bytes that are no character
// are errors (CCodePageError naming what and where), never a replacement or empty text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class CCodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string fCp932FromUtf16(std::u16string_view text);
std::string fCp932FromUtf8(std::string_view text);
std::u16string fCp932ToUtf16(std::string_view bytes);
std::string fCp932ToUtf8(std::string_view bytes);

// One character at a time, for a converter that stands in for what the code page lacks:
// appends the bytes of c and answers true, or answers false (out unchanged) when the code
// page has no such character.
bool fCp932Write(char32_t c, std::string& out);
// The character that starts at bytes[at] and how many bytes it takes (1 or 2); 0 when
// the bytes there are no character (a cut-off pair included).
size_t fCp932Read(std::string_view bytes, size_t at, char16_t& c);
