#include "GameMain.h"
#include "shell/PlayDrivers.h"

int main() {
    fSetSceneDrivers(fMakePlayDrivers());
    return fMain();
}
