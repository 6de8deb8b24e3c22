// The environment and the folders the system keeps for a user's files, in UTF-8.
#pragma once

#include <optional>
#include <string>

namespace os {

// The variable's value; nullopt when unset.
std::optional<std::string> fGetEnv(const char* name);
void fSetEnv(const char* name, const std::string& value);
void fUnsetEnv(const char* name);

// The user's folders for settings, for data the game keeps and for caches: absolute, no
// trailing separator, "" when the system names none. POSIX: $XDG_CONFIG_HOME,
// $XDG_DATA_HOME, $XDG_CACHE_HOME when absolute, else ~/.config, ~/.local/share,
// ~/.cache. Windows: the roaming application data folder for the first two, the local
// one for caches.
std::string fUserConfigFolder();
std::string fUserDataFolder();
std::string fUserCacheFolder();

// The folder that holds the running program; "" when the system does not say.
std::string fProgramFolder();
// Makes folder the working folder: 0, or the error number.
int fChangeFolder(const std::string& folder);

}  // namespace os
