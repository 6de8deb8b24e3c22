#include "GameMain.h"
#include "records/ReplayDrivers.h"

int main() {
    fSetSceneDrivers(fMakeReplayDrivers());  // the coordinator's merge replaces this line
    return fMain();
}
