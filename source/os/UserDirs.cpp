/*
 * Scans the text line by line for the documents entry. A line that is not a quoted entry, or needs
 * a home when there is none, is passed over; the first one left settles the answer, even when that
 * is "".
 */
#include <sstream>

#include "os/UserFolders.h"

namespace os {

std::string fDocumentsFolderIn(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"' || value.find('"', 1) == std::string::npos)
            continue;
        value = value.substr(1, value.find('"', 1) - 1);
        // Only the five characters of $HOME are cut: "$HOME/Docs" with home "/home/a" gives
        // "/home/a/Docs".
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        // "$HOME/" alone means the desktop has no documents folder of its own.
        if (value.empty() || value[0] != '/' || value == home || value == home + "/") return "";
        return value;
    }
    return "";
}

}  // namespace os
