// How the options window looks: its frame in the title menu's look, its rows (a scrolled
// list of settings and key rows with their columns) and its foot (what the keys do, a
// capture's prompt, the keys a focused game key shares).
#pragma once

#include <string>

#include "gui/Window.h"
#include "shell/options/OptionsModel.h"

// The window's frame, composed once (never while a frame is drawn).
MainWindowPtr fMakeOptionsFrame();
// Over a dimmed picture: the frame, the rows around the focus and the foot.
void fDrawOptions(const COptionsModel& model, CMainWindow& frame);

// The player's texts of a row, in the language in force: its name, and its value as
// shown beside it ("70", "オン", "日本語"; "" for rows without one).
std::string fOptionLabel(const SOptionRow& row);
std::string fOptionValue(const SOptionRow& row, const SSettings& settings);
// A game key as the window names it ("サイレン・決定", "F1").
std::string fGameKeyTitle(int gameKey);
// What a key row's column shows: its key or button, "-" when it has none.
std::string fSlotText(const SKeyBinding& binding, EBindSlot slot);
// The foot's first line: a capture's prompt, else the keys the focused game key shares.
std::string fOptionsMessage(const COptionsModel& model);
