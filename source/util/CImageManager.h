// Every image under "dat/image/" and mask under "dat/mask/", loaded at start-up and
// handed out by name ("ui_parts/window3_bg.png").
#pragma once

#include <string>
#include <vector>

#include "util/CResourceCollector.h"

class CImageManager {
public:
    CImageManager();  // loads all images, then all masks
    // Has the platform decode the named images ahead, while the window opens (before
    // PlatformInit); the manager's loads then take them ready.
    static void fPrefetch();
    virtual ~CImageManager() = default;

    // Throws CError "file not exist:<name>" for an unknown name; -1 if its load failed.
    virtual int fGetImage(const std::string& name) const;
    virtual int fGetMask(const std::string& name) const;
    virtual std::vector<std::string> fGetImageNames() const;

private:
    CResourceCollector<int> masks;
    CResourceCollector<int> images;
};
