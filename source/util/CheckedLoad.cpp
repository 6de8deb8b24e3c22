#include "util/CheckedLoad.h"

#include <algorithm>
#include <vector>

#include "os/Printable.h"
#include "os/UntrustedFile.h"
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

// The whole file into bytes, within the limit of its kind; "" when that worked, else why
// not. A FIFO or a device that slipped past the folder walk (or took a file's place since)
// is refused by its kind, never waited on or read from.
std::string fReadDataFile(EDataKind kind, const std::string& path, std::string& bytes) {
    const size_t limit = kind == EDataKind::Sound ? os::kSoundFileLimit : os::kImageFileLimit;
    os::SReadResult read = os::fReadUntrustedFile(path, limit);
    if (!read.fOk()) return read.reason;
    if (read.bytes.empty()) return "empty file";
    bytes = std::move(read.bytes);
    return "";
}

// What a picture's header says against decoding it, "" when nothing does.
std::string fPictureSizeProblem(const std::string& bytes) {
    const auto size =
        fImageSizeFromHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!size || (size->width <= kMaxImageSide && size->height <= kMaxImageSide)) return "";
    return std::to_string(size->width) + "x" + std::to_string(size->height) + " pixels, over " +
           std::to_string(kMaxImageSide) + " a side";
}

// load(bytes) hands the file's bytes to the platform.
template <class Load>
int fLoadChecked(EDataKind kind, const std::string& path, const std::string& name,
                 TLoadRefusals& refusals, Load load) {
    refusals.erase(name);
    std::string bytes;
    std::string reason = fReadDataFile(kind, path, bytes);
    bool warned = false;
    if (reason.empty() && kind != EDataKind::Sound) {
        reason = fPictureSizeProblem(bytes);
        // Said even for a named file, which then also stops start-up.
        warned = !reason.empty();
        if (warned)
            fWarn(std::string(fKindName(kind)) + " '" + os::fPrintable(path) +
                  "' not loaded: " + reason);
    }
    int handle = -1;
    if (reason.empty()) {
        PlatformLastError();  // forget an older failure
        handle = load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (handle != -1) return handle;
        reason = PlatformLastError();
        if (reason.empty()) reason = "the file could not be decoded";
    }
    refusals[name] = SLoadRefusal{path, reason};
    if (!warned && !fIsNamed(kind, name))
        fWarn(std::string("skipped ") + fKindName(kind) + " '" + os::fPrintable(path) +
              "': " + reason);
    return -1;
}

// The platform's reader of the named pictures (and its icon), on its worker: the same
// read and header check as a load's, so a file refused there is never decoded ahead.
bool fReadForDecoding(const std::string& path, std::string& bytes) {
    std::string read;
    if (!fReadDataFile(EDataKind::Image, path, read).empty()) return false;
    if (!fPictureSizeProblem(read).empty()) return false;
    bytes = std::move(read);
    return true;
}

}  // namespace

int fLoadImageFile(const std::string& path, const std::string& name, TLoadRefusals& refusals) {
    return fLoadChecked(EDataKind::Image, path, name, refusals,
                        [&](const unsigned char* bytes, size_t size) {
                            return LoadGraphFromBytes(path.c_str(), bytes, size, 0);
                        });
}

int fLoadMaskFile(const std::string& path, const std::string& name, TLoadRefusals& refusals) {
    return fLoadChecked(EDataKind::Mask, path, name, refusals,
                        [&](const unsigned char* bytes, size_t size) {
                            return LoadMaskFromBytes(path.c_str(), bytes, size);
                        });
}

int fLoadSoundFile(const std::string& path, const std::string& name, int buffers, int unionHandle,
                   TLoadRefusals& refusals) {
    return fLoadChecked(
        EDataKind::Sound, path, name, refusals, [&](const unsigned char* bytes, size_t size) {
            return LoadSoundFromBytes(path.c_str(), bytes, size, buffers, unionHandle);
        });
}

std::string fRefusalText(EDataKind kind, const TLoadRefusals& refusals, const std::string& name) {
    const auto it = refusals.find(name);
    const std::string path = it != refusals.end() ? it->second.path : name;
    const std::string reason =
        it != refusals.end() ? it->second.reason : "the file could not be loaded";
    return std::string("cannot load ") + fKindName(kind) + " '" + os::fPrintable(path) +
           "': " + reason;
}

void fPrefetchNamedImages(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : fNamedImages()) paths.push_back(folder + name);
    PlatformPrefetchImages(paths, fReadForDecoding);
}
