/*
 * Names the user's documents folder through fKnownFolder(), which gives empty text on failure.
 */
#include "os/UserFolders.h"

#include <shlobj.h>
#include <windows.h>

#include "os/win32/Wide.h"

namespace os {

std::string fDocumentsFolder() { return win32::fKnownFolder(FOLDERID_Documents); }

}  // namespace os
