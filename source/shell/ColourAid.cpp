/*
 * Draws a cue on the current stage's player; the setting is looked up at each draw, so switching
 * it shows without a new driver.
 */
#include "shell/ColourAid.h"

#include "help/LiveryCue.h"
#include "scenes/CStage.h"
#include "shell/Session.h"

namespace {

class CColourAidDriver : public CSceneDriver {
public:
    // One step per frame: this layer neither holds nor hurries the scene.
    int fSteps() override { return 1; }
    void fDrawOver() override {
        if (!fSession().settings.colourAid) return;
        const std::shared_ptr<CStage> stage = fCurrentStage();
        if (stage == nullptr || stage->fGetSubScene() != nullptr) return;
        fDrawLiveryCueOn(stage->fGetPlayer());
    }
};

}  // namespace

std::shared_ptr<CSceneDriver> fMakeColourAidDriver() {
    return std::make_shared<CColourAidDriver>();
}
