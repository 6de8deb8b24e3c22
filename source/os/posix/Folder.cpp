/*
 * Lists a folder, gives it an identity and places links to it. Listing and identity both take ""
 * as the current folder, and a folder that cannot be opened or looked at gives an empty answer,
 * not an error.
 */
#include "os/Folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace os {

std::vector<SFolderEntry> fListFolder(const std::string& folder) {
    std::vector<SFolderEntry> entries;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Most file systems say what a plain entry is; links and the rest are looked at.
        const EFileKind kind = entry->d_type == DT_REG   ? EFileKind::File
                               : entry->d_type == DT_DIR ? EFileKind::Folder
                                                         : EFileKind::Unknown;
        // Unknown leaves it to the caller to look at the entry itself.
        entries.push_back({std::move(name), kind});
    }
    ::closedir(dir);
    return entries;
}

std::string fFolderKey(const std::string& folder) {
    struct stat self {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &self) != 0) return "";
    // Device and inode together, such as "2049:131", are equal for two paths that lead to the same
    // folder.
    return std::to_string(static_cast<unsigned long long>(self.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(self.st_ino));
}

int fShowAt(const std::string& target, const std::string& at) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // exists follows links, so a link to nothing counts as absent and is cleared before the new
    // one is made.
    if (fs::exists(at, ec)) return 0;
    fs::remove(at, ec);  // a dangling link from a moved install
    fs::create_symlink(target, at, ec);
    // Holds the outcome of create_symlink alone, which overwrote that of remove.
    return ec ? ec.value() : 0;
}

}  // namespace os
