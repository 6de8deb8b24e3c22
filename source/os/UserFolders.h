// The folders of the person running the game that a file manager shows them.
#pragma once

#include <string>

namespace os {

// The folder a player finds files the game made for them in: their documents folder as
// the desktop names it (XDG_DOCUMENTS_DIR in $XDG_CONFIG_HOME/user-dirs.dirs), when it is
// there, else their home folder; "" when there is no home either. On Windows the
// system's Documents folder.
std::string fDocumentsFolder();

// The documents folder named by the text of a user-dirs.dirs file for this home
// ("$HOME/..." or an absolute path); "" when it names none (or only home itself).
std::string fDocumentsFolderIn(const std::string& userDirsText, const std::string& home);

}  // namespace os
