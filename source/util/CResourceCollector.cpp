#include "util/CResourceCollector.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

struct SEntry {
    std::string name;
    unsigned char type;  // the listing's own idea of the kind (DT_*), DT_UNKNOWN if none
};

// Entries in the order the system lists them; an unreadable or missing folder is empty.
std::vector<SEntry> fListFolder(const std::string& folder) {
    std::vector<SEntry> entries;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({std::move(name), entry->d_type});
    }
    ::closedir(dir);
    return entries;
}

// The folder's own name from its walk path "parent/name/".
std::string fFolderName(const std::string& path) {
    std::string trimmed = path;
    if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

const char* fKindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "an unknown kind of entry";
}

}  // namespace

template <class H>
CResourceCollector<H>::CResourceCollector(std::string rootFolder)
    : rootFolder(std::move(rootFolder)) {}

template <class H>
const std::map<std::string, H>& CResourceCollector<H>::fGetMap() const {
    return handles;
}

template <class H>
void CResourceCollector<H>::fWalk(const std::string& folder) {
    // A folder reached again (through a link, or a link loop) is not walked twice.
    struct stat self {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &self) == 0) {
        const auto id = std::make_pair(static_cast<unsigned long long>(self.st_dev),
                                       static_cast<unsigned long long>(self.st_ino));
        if (!walked.insert(id).second) {
            fWarn("skipped folder '" + folder + "': already walked (a link back to it)");
            return;
        }
    }
    // All entries are classified before any is visited, so the walk follows the listing
    // order even where a loader touches the disk.
    std::vector<CPair<bool, std::string>> entries;
    for (const SEntry& listed : fListFolder(folder)) {
        const std::string path = folder + listed.name;
        // A plain file or folder is known from the listing; links and the rest are looked
        // at (a link is taken for what it leads to).
        if (listed.type == DT_REG) {
            entries.emplace_back(false, path);
            continue;
        }
        if (listed.type == DT_DIR) {
            entries.emplace_back(true, path + "/");
            continue;
        }
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            // A dangling link, or an entry gone since the listing.
            fWarn("skipped '" + path + "': " + std::strerror(errno));
        } else if (S_ISREG(info.st_mode)) {
            entries.emplace_back(false, path);
        } else if (S_ISDIR(info.st_mode)) {
            entries.emplace_back(true, path + "/");
        } else {
            // Reading a FIFO or a device would block or never end.
            fWarn("skipped '" + path + "': " + fKindOf(info.st_mode) + ", not a file or a folder");
        }
    }

    for (const auto& entry : entries) {
        if (entry.first) {
            // Version-control bookkeeping is never game data.
            if (fFolderName(entry.second) != ".svn") fWalk(entry.second);
            continue;
        }
        const std::string& path = entry.second;
        const std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
        for (const std::string& extension : extensions) {
            if (ending != extension) continue;
            MORVANE_ASSERT_MSG(static_cast<bool>(loader), "no loader set before the walk");
            CPair<std::string, H> loaded = loader(path);
            handles[loaded.first] = loaded.second;
            break;
        }
    }
}

template <class H>
void CResourceCollector<H>::fSetLoader(Loader newLoader) {
    loader = std::move(newLoader);
}

template <class H>
void CResourceCollector<H>::fAddExtension(const std::string& extension) {
    extensions.push_back(extension);
}

template <class H>
void CResourceCollector<H>::fCollect() {
    walked.clear();
    fWalk(rootFolder);
}

template <class H>
H CResourceCollector<H>::fGet(const std::string& name) const {
    const auto it = handles.find(name);
    if (it == handles.end()) throw CError("file not exist:" + name);
    return it->second;
}

template class CResourceCollector<int>;

std::string fStripAll(const std::string& path, const std::string& root) {
    std::string name;
    size_t from = 0;
    for (size_t at = path.find(root); at != std::string::npos; at = path.find(root, from)) {
        name.append(path, from, at - from);
        from = at + root.size();
    }
    name.append(path, from, std::string::npos);
    return name;
}
