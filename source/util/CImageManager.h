// Every image under "dat/image/" and mask under "dat/mask/", loaded at start-up and
// handed out by name ("ui_parts/window3_bg.png").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/CResourceCollector.h"
#include "util/CheckedLoad.h"

class CImageManager {
public:
    CImageManager();                               // loads all images, then all masks
    CImageManager(const CImageManager&) = delete;  // known by address to fNameOf
    CImageManager& operator=(const CImageManager&) = delete;
    // Has the platform decode the named images ahead, while the window opens (before
    // PlatformInit); the manager's loads then take them ready.
    static void fPrefetch();
    virtual ~CImageManager();

    // Throws CError "file not exist:<name>" for an unknown name; -1 if its load failed.
    virtual int fGetImage(const std::string& name) const;
    virtual int fGetMask(const std::string& name) const;
    virtual std::vector<std::string> fGetImageNames() const;
    // Why the named image did not load: "cannot load image '<path>': <reason>".
    std::string fImageRefusal(const std::string& name) const;

    // The name a live manager loaded the handle from (the newest manager first), "" when
    // none did: error texts name the picture, not only its number.
    static std::string fNameOf(int handle);

    // Which manager this is: a later one (even at the same address) has another number.
    uint64_t fGetGeneration() const { return generation; }

private:
    CResourceCollector<int> masks;
    CResourceCollector<int> images;
    TLoadRefusals imageRefusals;
    TLoadRefusals maskRefusals;
    uint64_t generation;
};

// A picture named in the code and asked for again and again (every car, tile, sprite
// change): looked up by name once for each manager, then answered from the handle kept.
// An unknown name still throws at every ask, as the manager does.
class CImageRef {
public:
    explicit constexpr CImageRef(const char* name) : name(name) {}
    int fGet(const CImageManager& manager) const {
        if (manager.fGetGeneration() != generation) {
            handle = manager.fGetImage(name);
            generation = manager.fGetGeneration();
        }
        return handle;
    }
    const char* fGetName() const { return name; }

private:
    const char* name;
    mutable uint64_t generation = 0;  // none: managers count from 1
    mutable int handle = -1;
};
