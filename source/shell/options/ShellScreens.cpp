/*
 * Keeps a stack of screens over the game scene and runs only the topmost. The open functions push
 * onto a list that the driver shares, so the title and other callers open screens the same way.
 * Each frame the driver watches the devices and its two shell keys, then either steps the top
 * screen and answers 0 to hold the scene, or answers 1 to let it run. When a screen closes it is
 * popped and the one beneath gets fresh key state; when the last one closes over the title, the
 * title's keys or language are brought up to date.
 */
#include "shell/options/ShellScreens.h"

#include <variant>
#include <vector>

#include "gui/Overlay.h"
#include "help/HowToPlay.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "scenes/CStartMenu.h"
#include "shell/KeyHints.h"
#include "shell/Session.h"
#include "shell/ShellKeys.h"
#include "shell/options/MenuKeys.h"
#include "shell/options/OptionsWindow.h"

namespace {

using K = ENUM_GAME_KEY;

constexpr int kF1 = 0x3B;
constexpr int kF2 = 0x3C;
constexpr int kPadBack = 0x400;

// How to play with the keys it reads.
struct SHelpScreen {
    CHowToPlay pages;
    CMenuKeys keys;
};
using Screen = std::variant<std::unique_ptr<COptionsWindow>, std::unique_ptr<SHelpScreen>>;

std::vector<Screen>& fScreens() {
    // The last entry is the top screen. The list lives as long as the program, so the driver and
    // the free functions below need no pointer to each other.
    static std::vector<Screen> screens;
    return screens;
}

SHowToPlayKeys fHelpKeys() {
    const EInputDevice device = fLastInputDevice();
    const TKeyBindings& b = fKeyBindings();
    auto of = [&](K key) { return fBindingLabel(b[static_cast<size_t>(key)], device); };
    const bool pad = device == EInputDevice::Pad;
    const std::string help = fKeyHelpLine(b, device);
    // The lanes' label is the key help line's: its last "key:" part.
    const size_t colon = help.rfind(':');
    // Takes the word between the last colon and the space before it: a line such as "Z:jump
    // ASD:lane" gives "ASD". With no space before the colon, rfind answers npos, npos + 1 wraps to
    // 0 and the label starts at the line's beginning.
    const size_t space = help.rfind(' ', colon);
    return SHowToPlayKeys{of(K::KEY_Z),
                          of(K::KEY_X),
                          help.substr(space + 1, colon - space - 1),
                          of(K::KEY_Z),
                          pad ? fTr("十字右") : std::string("→"),
                          pad ? fTr("十字左") : std::string("←"),
                          pad ? "B" : of(K::KEY_X) + "/Esc"};
}

// One frame of how to play; false once it closes.
bool fStepHelp(SHelpScreen& help) {
    help.keys.fUpdate();
    if (help.keys.fPushed(EMenuKey::Back)) return false;
    if (help.keys.fPushed(EMenuKey::Left)) help.pages.fPreviousPage();
    if (help.keys.fPushed(EMenuKey::Right)) help.pages.fNextPage();
    // Choose closes the help when there is no next page to turn to; Right makes the same call but
    // ignores the answer, so it never closes the help.
    if (help.keys.fPushed(EMenuKey::Choose) && !help.pages.fNextPage()) return false;
    return true;
}

// The screen under one that closed reads its keys afresh.
void fResumeTop() {
    // Nothing is left to resume after the last screen; the driver's fAfterScreens takes over in
    // that case.
    if (fScreens().empty()) return;
    Screen& top = fScreens().back();
    if (auto* help = std::get_if<std::unique_ptr<SHelpScreen>>(&top)) {
        (*help)->keys = CMenuKeys();
    } else {
        std::get<std::unique_ptr<COptionsWindow>>(top)->fResumeKeys();
    }
}

// One frame of the top screen; false once it closed.
bool fStepTop() {
    Screen& top = fScreens().back();
    if (auto* help = std::get_if<std::unique_ptr<SHelpScreen>>(&top)) return fStepHelp(**help);
    switch (std::get<std::unique_ptr<COptionsWindow>>(top)->fStep()) {
        case EOptionAction::Close:
            return false;
        case EOptionAction::HowToPlay:
            // This push can move the vector's storage, so the reference top must not be used after
            // it.
            fOpenHowToPlay();
            return true;
        case EOptionAction::None:
            return true;
    }
    return true;
}

class CShellScreensDriver : public CSceneDriver {
public:
    CShellScreensDriver() : optionsKey(SShellKey{{kF2}, kPadBack}), helpKey(SShellKey{{kF1}, 0}) {}

    int fSteps() override {
        fWatchInputDevices();
        // Both edges are updated on every frame, before any branch, so that a key pressed while a
        // screen is open or away from the title is not taken for a new push later.
        const bool optionsPushed = optionsKey.fUpdate();
        const bool helpPushed = helpKey.fUpdate();
        if (fIsShellScreenOpen()) {
            if (!fStepTop()) {
                // The pop comes first because fResumeTop works on whatever is then the last entry.
                // The frame still answers 0, so the scene does not step in the frame that closed
                // the screen.
                fScreens().pop_back();
                fResumeTop();
            }
            if (!fIsShellScreenOpen()) fAfterScreens();
            return 0;
        }
        if (!fAtTitle()) return 1;
        // With both keys pushed in one frame, options goes in first and how to play lies on top of
        // it.
        if (optionsPushed) fOpenOptions();
        if (helpPushed) fOpenHowToPlay();
        if (!fIsShellScreenOpen()) return 1;
        // Kept from the moment a screen opens over the title, so fAfterScreens can tell whether
        // the player changed it.
        language = fGetLanguage();
        return 0;
    }

    void fDrawOver() override {
        if (fIsShellScreenOpen()) {
            const Screen& top = fScreens().back();
            if (const auto* help = std::get_if<std::unique_ptr<SHelpScreen>>(&top)) {
                (*help)->pages.fDraw(fHelpKeys(), fSession().settings.colourAid);
            } else {
                std::get<std::unique_ptr<COptionsWindow>>(top)->fDraw();
            }
            return;
        }
        if (fAtTitle()) fDrawTitleHint();
    }

private:
    static bool fAtTitle() {
        return std::dynamic_pointer_cast<CStartMenu>(gCurrentScene) != nullptr;
    }

    // Back on the title: keys still held are no pushes there, and a title built in
    // another language is built again.
    void fAfterScreens() {
        if (!fAtTitle()) return;
        if (language != fGetLanguage()) {
            fBackToTitle({K::KEY_Z, K::KEY_X, K::UP, K::DOWN});
            return;
        }
        gKeyManager->pushLatch.fill(true);
    }

    // Bottom left, clear of the menu window and the picture's version mark.
    static void fDrawTitleHint() {
        const bool pad = fLastInputDevice() == EInputDevice::Pad;
        const std::string text =
            pad ? "Back:" + fTr("せってい") : "F1:" + fTr("あそびかた") + "  F2:" + fTr("せってい");
        const COverlayText hint(text, gFontSmall);
        hint.fDrawOnPanel(10, 456, GetColor(255, 255, 255), {6, 3, 6, 19}, fShade(150));
    }

    CShellKeyEdge optionsKey;
    CShellKeyEdge helpKey;
    ELanguage language = ELanguage::JA;
};

}  // namespace

void fOpenOptions() { fScreens().emplace_back(std::make_unique<COptionsWindow>()); }

void fOpenHowToPlay() { fScreens().emplace_back(std::make_unique<SHelpScreen>()); }

bool fIsShellScreenOpen() { return !fScreens().empty(); }
int fShellScreenCount() { return static_cast<int>(fScreens().size()); }

bool fIsCapturingKey() {
    // Looks through the whole stack, not just the top screen.
    for (const Screen& s : fScreens()) {
        if (const auto* o = std::get_if<std::unique_ptr<COptionsWindow>>(&s))
            if ((*o)->fIsCapturing()) return true;
    }
    return false;
}

// Skips fResumeTop and fAfterScreens: no key latches are set and no title is rebuilt.
void fCloseShellScreens() { fScreens().clear(); }

std::shared_ptr<CSceneDriver> fMakeShellScreensDriver() {
    return std::make_shared<CShellScreensDriver>();
}
