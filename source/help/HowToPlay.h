// How to play: the rules told in pictures from the game's own sprites, two pages over a
// held scene. Page 1: the liveries and which car is cleared and which crashes; page 2:
// the lanes, the siren, the stages and their points. The texts name the player's keys.
#pragma once

#include <string>

#include "gui/Window.h"

// The keys the pages name, as the player has them bound ("Z", "A", "上下").
struct SHowToPlayKeys {
    std::string siren;
    std::string livery;
    std::string lanes;
    std::string choose;
    std::string next;
    std::string previous;
    std::string close;
};

class CHowToPlay {
public:
    static constexpr int kPages = 2;

    // Composes the frame (never while a frame is drawn).
    CHowToPlay();

    int fPage() const { return page; }
    // False on the last (first) page, which stays.
    bool fNextPage();
    bool fPreviousPage();

    // The page over a dimmed picture; colourAid adds the livery cue and its line.
    void fDraw(const SHowToPlayKeys& keys, bool colourAid) const;

private:
    void fDrawColours(const SHowToPlayKeys& keys, bool colourAid) const;
    void fDrawRoad(const SHowToPlayKeys& keys) const;

    MainWindowPtr frame;
    int page = 0;
};
