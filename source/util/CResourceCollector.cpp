#include "util/CResourceCollector.h"

#include <cstring>
#include <utility>

#include "os/Folder.h"

namespace {

// The folder's own name from its walk path "parent/name/".
std::string fFolderName(const std::string& path) {
    std::string trimmed = path;
    if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

const char* fEntryKindName(os::EFileKind kind) {
    switch (kind) {
        case os::EFileKind::Fifo:
            return "a FIFO";
        case os::EFileKind::Socket:
            return "a socket";
        case os::EFileKind::Device:
            return "a device";
        default:
            return "an unknown kind of entry";
    }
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
    const std::string key = os::fFolderKey(folder);
    if (!key.empty() && !walked.insert(key).second) {
        fWarn("skipped folder '" + folder + "': already walked (a link back to it)");
        return;
    }
    // All entries are classified before any is visited, so the walk follows the listing
    // order even where a loader touches the disk.
    std::vector<CPair<bool, std::string>> entries;
    for (const os::SFolderEntry& listed : os::fListFolder(folder)) {
        const std::string path = folder + listed.name;
        // A plain file or folder is known from the listing; links and the rest are looked
        // at (a link is taken for what it leads to).
        os::EFileKind kind = listed.kind;
        if (kind == os::EFileKind::Unknown) {
            const os::SFileInfo info = os::fStat(path);
            if (info.error != 0) {
                // A dangling link, or an entry gone since the listing.
                fWarn("skipped '" + path + "': " + std::strerror(info.error));
                continue;
            }
            kind = info.kind;
        }
        if (kind == os::EFileKind::File) {
            entries.emplace_back(false, path);
        } else if (kind == os::EFileKind::Folder) {
            entries.emplace_back(true, path + "/");
        } else {
            // Reading a FIFO or a device would block or never end.
            fWarn("skipped '" + path + "': " + fEntryKindName(kind) + ", not a file or a folder");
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
