// Paths between the game's UTF-8 text and std::filesystem: on Windows a path's narrow
// string is in the ANSI code page, so a folder with a name beyond it (a user's own name
// in Japanese) would not survive the trip without these.
#pragma once

#include <filesystem>
#include <string>

namespace os {

inline std::filesystem::path fPathOf(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// In the system's own form (with "\\" between its parts on Windows).
inline std::string fUtf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace os
