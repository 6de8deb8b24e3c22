// The folder an installed game plays in: "morvane" in the user's data folder, holding
// dat/replay/ and the install's images, masks, sounds and icon (os::fShowAt), so that the
// install itself is never written to.
#pragma once

#include <string>

// Sets the folder up from the install's dat/ and answers it (UTF-8); "" when the system
// names no user folder. A part it cannot show is left out: the game then says what it
// misses.
std::string fSetUpDataHome(const std::string& installedDat);
