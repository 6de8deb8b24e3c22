#include "util/CheckedLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "util/Define.h"
#include "util/ImageHeader.h"
#include "util/NamedFiles.h"

namespace {

const char* fKindName(EDataKind kind) {
    switch (kind) {
        case EDataKind::Image:
            return "image";
        case EDataKind::Mask:
            return "mask";
        case EDataKind::Sound:
            return "sound";
    }
    return "file";
}

bool fIsNamed(EDataKind kind, const std::string& name) {
    if (kind == EDataKind::Mask) return false;
    const std::vector<std::string>& names =
        kind == EDataKind::Image ? fNamedImages() : fNamedSounds();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What the file system says against loading the file ("" when it looks loadable), from
// one look at it: open, its kind and size, and for a picture the size its header gives.
// head, when given, gets the picture's first bytes.
std::string fFileProblem(const std::string& path, SImageHead* head, std::string& sizeProblem) {
    // Without waiting and without becoming anyone's terminal: a FIFO or a device that
    // slipped past the folder walk is refused by its kind, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // The same reasons as a look before opening: a missing file, or not a file.
        const int openError = errno;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
        if (!S_ISREG(info.st_mode)) return "not a regular file";
        return std::strerror(openError);
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (info.st_size == 0) {
        problem = "empty file";
    } else if (head != nullptr) {
        *head = fReadImageHead(fd, info.st_size);
        const std::optional<SImageSize>& size = head->size;
        if (size && (size->width > kMaxImageSide || size->height > kMaxImageSide)) {
            sizeProblem = std::to_string(size->width) + "x" + std::to_string(size->height) +
                          " pixels, over " + std::to_string(kMaxImageSide) + " a side";
        }
    }
    ::close(fd);
    return problem;
}

// load(head) loads the file; head holds a picture's first bytes (none for a sound).
template <class Load>
int fLoadChecked(EDataKind kind, const std::string& path, const std::string& name,
                 TLoadRefusals& refusals, Load load) {
    refusals.erase(name);
    std::string sizeProblem;
    SImageHead head;
    const bool picture = kind != EDataKind::Sound;
    std::string reason = fFileProblem(path, picture ? &head : nullptr, sizeProblem);
    bool warned = false;
    if (reason.empty() && picture) {
        reason = sizeProblem;
        // Said even for a named file, which then also stops start-up.
        warned = !reason.empty();
        if (warned) fWarn(std::string(fKindName(kind)) + " '" + path + "' not loaded: " + reason);
    }
    int handle = -1;
    if (reason.empty()) {
        PlatformLastError();  // forget an older failure
        handle = load(head);
        if (handle != -1) return handle;
        reason = PlatformLastError();
        if (reason.empty()) reason = "the file could not be decoded";
    }
    refusals[name] = SLoadRefusal{path, reason};
    if (!warned && !fIsNamed(kind, name))
        fWarn(std::string("skipped ") + fKindName(kind) + " '" + path + "': " + reason);
    return -1;
}

// fFileProblem's verdict as a yes or no, safe on any thread (no strerror): the prefetch
// worker asks it before it decodes a file.
bool fLooksDecodable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    const std::optional<SImageSize> size = fImageSizeOfFile(path);
    return !size || (size->width <= kMaxImageSide && size->height <= kMaxImageSide);
}

}  // namespace

int fLoadImageFile(const std::string& path, const std::string& name, TLoadRefusals& refusals) {
    // The platform gets the bytes just read, so it need not open the file for them again.
    return fLoadChecked(EDataKind::Image, path, name, refusals, [&](const SImageHead& head) {
        return LoadGraphWithHead(path.c_str(), head.bytes.data(), static_cast<int>(head.length), 0);
    });
}

int fLoadMaskFile(const std::string& path, const std::string& name, TLoadRefusals& refusals) {
    return fLoadChecked(EDataKind::Mask, path, name, refusals,
                        [&](const SImageHead&) { return LoadMask(path.c_str()); });
}

int fLoadSoundFile(const std::string& path, const std::string& name, int buffers, int unionHandle,
                   TLoadRefusals& refusals) {
    return fLoadChecked(EDataKind::Sound, path, name, refusals, [&](const SImageHead&) {
        return LoadSoundMem(path.c_str(), buffers, unionHandle);
    });
}

std::string fRefusalText(EDataKind kind, const TLoadRefusals& refusals, const std::string& name) {
    const auto it = refusals.find(name);
    const std::string path = it != refusals.end() ? it->second.path : name;
    const std::string reason =
        it != refusals.end() ? it->second.reason : "the file could not be loaded";
    return std::string("cannot load ") + fKindName(kind) + " '" + path + "': " + reason;
}

void fPrefetchNamedImages(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : fNamedImages()) paths.push_back(folder + name);
    PlatformPrefetchImages(paths, fLooksDecodable);
}
