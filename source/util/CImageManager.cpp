#include "util/CImageManager.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "util/Define.h"

namespace {

const char* const kImageFolder = "dat/image/";
const char* const kMaskFolder = "dat/mask/";
const char* const kExtensions[] = {"png", "bmp", "jpg", "gif"};

uint64_t fNextGeneration() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The managers alive, oldest first (the game has one; tests make several in turn).
std::vector<const CImageManager*>& fLiveManagers() {
    static std::vector<const CImageManager*> live;
    return live;
}

}  // namespace

CImageManager::CImageManager()
    : masks(kMaskFolder), images(kImageFolder), generation(fNextGeneration()) {
    // Images first, then masks. Paths come from the folder listing and go to the
    // platform as the file system spells them.
    // The file is looked at before it is decoded (size, readability): see CheckedLoad.
    images.fSetLoader([this](const std::string& path) {
        const std::string name = fStripAll(path, kImageFolder);
        return CPair<std::string, int>(name, fLoadImageFile(path, name, imageRefusals));
    });
    for (const char* ext : kExtensions) images.fAddExtension(ext);
    images.fCollect();

    masks.fSetLoader([this](const std::string& path) {
        const std::string name = fStripAll(path, kMaskFolder);
        return CPair<std::string, int>(name, fLoadMaskFile(path, name, maskRefusals));
    });
    for (const char* ext : kExtensions) masks.fAddExtension(ext);
    masks.fCollect();
    fLiveManagers().push_back(this);
}

CImageManager::~CImageManager() { std::erase(fLiveManagers(), this); }

void CImageManager::fPrefetch() { fPrefetchNamedImages(kImageFolder); }

int CImageManager::fGetImage(const std::string& name) const { return images.fGet(name); }

int CImageManager::fGetMask(const std::string& name) const { return masks.fGet(name); }

std::string CImageManager::fImageRefusal(const std::string& name) const {
    return fRefusalText(EDataKind::Image, imageRefusals, name);
}

std::string CImageManager::fNameOf(int handle) {
    const std::vector<const CImageManager*>& live = fLiveManagers();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        for (const auto& entry : (*it)->images.fGetMap())
            if (entry.second == handle) return entry.first;
    }
    return "";
}

std::vector<std::string> CImageManager::fGetImageNames() const {
    std::vector<std::string> names;
    for (const auto& entry : images.fGetMap()) names.push_back(entry.first);
    return names;
}
