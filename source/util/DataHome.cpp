#include "util/DataHome.h"

#include <filesystem>
#include <system_error>

#include "os/Environment.h"
#include "os/Folder.h"
#include "os/Path.h"

std::string fSetUpDataHome(const std::string& installedDatAsGiven) {
    const std::string base = os::fUserDataFolder();
    if (base.empty()) return "";
    // The links name the install's folders plainly ("/usr/share/...", not ".../games/..").
    const std::string installedDat =
        os::fUtf8Of(os::fPathOf(installedDatAsGiven).lexically_normal());
    const std::string home = base + "/morvane";
    std::error_code ec;
    std::filesystem::create_directories(os::fPathOf(home + "/dat/replay"), ec);
    // The window's icon too: the platform reads it from dat/.
    for (const char* part : {"image", "mask", "sound", "icon.png"}) {
        std::error_code there;
        if (std::filesystem::exists(os::fPathOf(installedDat + "/" + part), there))
            os::fShowAt(installedDat + "/" + part, home + "/dat/" + part);
    }
    return home;
}
