/*
 * Finds the user's documents folder: the one named in user-dirs.dirs under the configuration
 * folder if it exists, else the home folder, else an empty text.
 */
#include "os/UserFolders.h"

#include <sys/stat.h>

#include <cstdlib>

#include "os/UntrustedFile.h"

namespace os {

namespace {

constexpr size_t kUserDirsLimit = 64 * 1024;  // a dozen lines

std::string fEnv(const char* name) {
    // Only an absolute path counts; a relative value such as "work" is treated like an unset
    // variable.
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '/' ? v : "";
}

bool fIsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string fDocumentsFolder() {
    const std::string home = fEnv("HOME");
    std::string config = fEnv("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        const SReadResult dirs = fReadUntrustedFile(config + "/user-dirs.dirs", kUserDirsLimit);
        if (dirs.fOk()) {
            const std::string documents = fDocumentsFolderIn(dirs.bytes, home);
            // The file may name a folder that has since been removed; the home folder then serves
            // instead.
            if (fIsFolder(documents)) return documents;
        }
    }
    return fIsFolder(home) ? home : "";
}

}  // namespace os
