#include "util/CImageManager.h"

#include <atomic>
#include <string>
#include <vector>

#include "integrity/DataCheck.h"
#include "util/Define.h"

namespace {

const char* const kImageFolder = "dat/image/";
const char* const kMaskFolder = "dat/mask/";
const char* const kExtensions[] = {"png", "bmp", "jpg", "gif"};

uint64_t fNextGeneration() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

CImageManager::CImageManager()
    : masks(kMaskFolder), images(kImageFolder), generation(fNextGeneration()) {
    // Images first, then masks. Paths come from the folder listing and go to the
    // platform as the file system spells them.
    // The file is looked at before it is decoded (size, readability): see DataCheck.
    images.fSetLoader([](const std::string& path) {
        const std::string name = fStripAll(path, kImageFolder);
        return CPair<std::string, int>(name, fLoadImageFile(path, name));
    });
    for (const char* ext : kExtensions) images.fAddExtension(ext);
    images.fCollect();

    masks.fSetLoader([](const std::string& path) {
        const std::string name = fStripAll(path, kMaskFolder);
        return CPair<std::string, int>(name, fLoadMaskFile(path, name));
    });
    for (const char* ext : kExtensions) masks.fAddExtension(ext);
    masks.fCollect();
}

void CImageManager::fPrefetch() { fPrefetchNamedImages(kImageFolder); }

int CImageManager::fGetImage(const std::string& name) const { return images.fGet(name); }

int CImageManager::fGetMask(const std::string& name) const { return masks.fGet(name); }

std::vector<std::string> CImageManager::fGetImageNames() const {
    std::vector<std::string> names;
    for (const auto& entry : images.fGetMap()) names.push_back(entry.first);
    return names;
}
