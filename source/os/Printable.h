// Text that came from files (names, fields) made safe to write to a terminal or a log:
// nothing in it can start a line, move the cursor or change the terminal's state.
#pragma once

#include <string>
#include <string_view>

namespace os {

// The text with every control character escaped: newline, carriage return and tab as
// \n, \r, \t; other bytes below 0x20 and DEL as \xNN (escape is "\x1b"); the C1 controls
// (U+0080..U+009F) as the \xNN of their two bytes; each byte of a malformed UTF-8
// sequence as \xNN. Everything else, other UTF-8 and backslashes included, stays.
std::string fPrintable(std::string_view text);

}  // namespace os
