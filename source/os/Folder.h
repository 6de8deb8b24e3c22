// Folders as a walk sees them: the entries in the order the system lists them, and a key
// that is the same for every path to one folder and differs between folders.
#pragma once

#include <string>
#include <vector>

#include "os/File.h"

namespace os {

struct SFolderEntry {
    std::string name;
    // File or Folder when the listing itself tells; Unknown for links and anything the
    // listing leaves open (look at the path with fStat).
    EFileKind kind = EFileKind::Unknown;
};

// Every entry but "." and ".." of the folder ("" is the working folder); an unreadable or
// missing folder has none.
std::vector<SFolderEntry> fListFolder(const std::string& folder);

// The folder's identity on its system (its device and inode, or its volume and file id);
// "" when it cannot be looked at.
std::string fFolderKey(const std::string& folder);

// Makes at show the file or folder target, for a read-only part of an install seen from a
// user's folder: a symbolic link to it on POSIX (a link left dangling by a moved install is
// replaced; anything else already there is left); on Windows, where a link needs rights
// a player lacks, a copy brought up to date (files added, replaced when their size or time
// differ, removed when the install has them no more). 0, or the error number.
int fShowAt(const std::string& target, const std::string& at);

}  // namespace os
