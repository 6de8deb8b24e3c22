// The game with the shell's play drivers, in the language MORVANE_E2E_LANG names
// ("en" or the default), so the real-window tests can look at both languages.
#include <cstdlib>
#include <string>

#include "GameMain.h"
#include "lang/Text.h"
#include "shell/PlayDrivers.h"

int main() {
    const char* lang = std::getenv("MORVANE_E2E_LANG");
    if (lang != nullptr && std::string(lang) == "en") fSetLanguage(ELanguage::EN);
    fSetSceneDrivers(fMakePlayDrivers());
    return fMain();
}
