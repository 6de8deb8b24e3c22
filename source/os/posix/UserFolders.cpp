#include "os/UserFolders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "os/UntrustedFile.h"

namespace os {

namespace {

constexpr size_t kUserDirsLimit = 64 * 1024;  // a dozen lines

std::string fEnv(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '/' ? v : "";
}

bool fIsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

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

std::string fDocumentsFolder() {
    const std::string home = fEnv("HOME");
    std::string config = fEnv("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        const SReadResult dirs = fReadUntrustedFile(config + "/user-dirs.dirs", kUserDirsLimit);
        if (dirs.fOk()) {
            const std::string documents = fDocumentsFolderIn(dirs.bytes, home);
            if (fIsFolder(documents)) return documents;
        }
    }
    return fIsFolder(home) ? home : "";
}

}  // namespace os
