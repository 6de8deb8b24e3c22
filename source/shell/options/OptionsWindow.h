// The options window over a held scene: volume, mute, full screen, scaling, vsync,
// language, pausing when the window is left, the colour aid, how to play, and every
// game key's keyboard keys and pad button (press to bind, shared keys marked, all back
// to the game's own). Each change applies at once and is saved through the session.
// Reads the devices itself (shell keys), so nothing it reads reaches the game.
#pragma once

#include <array>
#include <memory>

#include "gui/Window.h"
#include "platform/Platform.h"
#include "shell/options/MenuKeys.h"
#include "shell/options/OptionsModel.h"

class COptionsWindow {
public:
    // From the settings in force.
    COptionsWindow();

    // One frame: the keys read, the model changed, a change applied and saved. Answers
    // Close when the player leaves, HowToPlay when they ask for it.
    EOptionAction fStep();
    void fDraw() const;

    // Back on top of the screens: keys held now (the one that closed the screen above)
    // are no pushes here.
    void fResumeKeys() { keys = std::make_unique<CMenuKeys>(); }

    const COptionsModel& fModel() const { return model; }
    bool fIsCapturing() const { return model.fIsCapturing(); }

private:
    void fReadCapture();
    void fTakeChange(const SSettings& before);

    COptionsModel model;
    std::unique_ptr<CMenuKeys> keys;
    MainWindowPtr frame;
    std::array<char, kKeyCodeCount> keysBefore{};
    int padBefore = 0;
};

// Puts a change the player made in force at once (what the platform, the language, the
// sound and the key managers read) and saves it; only what changed is merged into the file.
void fApplyOptionChange(const SSettings& before, const SSettings& after);
