// Walks a data folder once and keeps a map from resource name to platform handle.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "util/Define.h"

template <class H>
class CResourceCollector {
public:
    using Loader = std::function<CPair<std::string, H>(const std::string& path)>;

    explicit CResourceCollector(std::string rootFolder);
    virtual ~CResourceCollector() = default;

    virtual const std::map<std::string, H>& fGetMap() const;
    // Depth first; ".svn" folders are not entered; a missing folder loads nothing. Entries
    // that are neither files nor folders (FIFOs, devices, dangling links) are skipped with
    // a warning, and each real folder is walked once however many links lead to it.
    virtual void fWalk(const std::string& folder);
    virtual void fSetLoader(Loader loader);
    virtual void fAddExtension(const std::string& extension);
    virtual void fCollect();
    // Throws CError "file not exist:<name>" for a name that was not loaded.
    virtual H fGet(const std::string& name) const;

private:
    std::string rootFolder;
    std::map<std::string, H> handles;
    std::vector<std::string> extensions;
    Loader loader;
    std::set<std::string> walked;  // the system's keys of the folders walked (os::fFolderKey)
};

extern template class CResourceCollector<int>;

// A resource's name from its path: every occurrence of the root folder cut out, left to
// right without rescanning ("dat/image/old/dat/image/x.png" is "old/x.png").
std::string fStripAll(const std::string& path, const std::string& root);
