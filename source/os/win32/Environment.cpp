/*
 * Puts UTF-8 text in front of the wide-character Windows calls for environment variables, the
 * user's folders, the program's own folder and the current folder.
 */
#include "os/Environment.h"

#include <direct.h>
#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "os/win32/Wide.h"

namespace os {

std::optional<std::string> fGetEnv(const char* name) {
    const wchar_t* value = _wgetenv(win32::fWide(name).c_str());
    if (value == nullptr) return std::nullopt;
    return win32::fUtf8(value, wcslen(value));
}

void fSetEnv(const char* name, const std::string& value) {
    _wputenv_s(win32::fWide(name).c_str(), win32::fWide(value).c_str());
}

// The Windows C library removes a variable when it is given an empty value, so fSetEnv with an
// empty value unsets it too.
void fUnsetEnv(const char* name) { _wputenv_s(win32::fWide(name).c_str(), L""); }

std::string fUserConfigFolder() { return win32::fKnownFolder(FOLDERID_RoamingAppData); }
std::string fUserDataFolder() { return win32::fKnownFolder(FOLDERID_RoamingAppData); }
std::string fUserCacheFolder() { return win32::fKnownFolder(FOLDERID_LocalAppData); }

std::string fProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // When the buffer is too small the path is cut and n equals the buffer's size, so only a
        // smaller n means a whole path. The buffer grows from 260 to 520, 1040 and so on.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            std::string file = win32::fGenericPath(std::wstring(path.data(), n));
            // C:/Games/a.exe gives C:/Games, without a closing slash.
            return file.substr(0, file.rfind('/'));
        }
        path.resize(path.size() * 2);
    }
}

int fChangeFolder(const std::string& folder) {
    return _wchdir(win32::fWide(folder).c_str()) == 0 ? 0 : errno;
}

}  // namespace os
