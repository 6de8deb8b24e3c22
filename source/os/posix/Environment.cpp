/*
 * Wraps the process's environment and working folder, and derives the per-user folders from XDG
 * variables with a fallback under HOME. Everything is read afresh at each call, so a change made
 * through fSetEnv shows in the next answer.
 */
#include "os/Environment.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace os {
namespace {

// $variable when it is an absolute path, else $HOME/fallback; "" without a home.
std::string fXdgFolder(const char* variable, const char* fallback) {
    const char* set = std::getenv(variable);
    // A relative or empty value counts as unset and falls through to HOME.
    if (set != nullptr && set[0] == '/') return set;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/" + fallback;
}

}  // namespace

std::optional<std::string> fGetEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset gives nullopt, while a variable set to nothing gives "".
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void fSetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void fUnsetEnv(const char* name) { ::unsetenv(name); }

std::string fUserConfigFolder() { return fXdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string fUserDataFolder() { return fXdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string fUserCacheFolder() { return fXdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string fProgramFolder() {
    std::error_code ec;
    // With the error code passed in, a failed look at the link gives "" instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

int fChangeFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0 ? 0 : errno; }

}  // namespace os
