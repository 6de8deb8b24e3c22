// Faults the game plays on through: each said once on standard error and, for a few
// seconds, over the picture (the shell's notice overlay draws what fShownNotices gives).
// Nothing here changes what a game or a replay does.
#pragma once

#include <string>
#include <vector>

// A fault the player should know of. headline is the player's text in Japanese (shown
// through the language table). detail names the file and the system's reason: a pattern
// whose "{}" places take args in order, the pattern itself translated like the headline
// (a pattern the table lacks shows as it is). Standard error gets
// "morvane: <English headline>: <English detail>".
void fNotice(const std::string& headline, const std::string& detail,
             const std::vector<std::string>& args = {});
// The same on screen only, for a fault standard error was already told of.
void fNoticeOnScreen(const std::string& headline, const std::string& detail,
                     const std::vector<std::string>& args = {});

struct SNotice {
    std::string headline;
    std::string detail;  // in English, as standard error had it
    std::string pattern;
    std::vector<std::string> args;
    int shownFrames = 0;  // frames it has been on screen

    // The detail in the language in force.
    std::string fShownDetail() const;
};
// A pattern's "{}" places filled with args in order (a place without one stays empty).
std::string fFillPattern(const std::string& pattern, const std::vector<std::string>& args);

// The notices posted so far (tests, the overlay).
const std::vector<SNotice>& fNotices();
void fClearNotices();

// One frame on screen for every notice still showing: each shows for six seconds.
void fAgeNotices();
// What is on screen now, oldest first: the newest three that have been aged into view and
// have not had their six seconds; older ones stay on standard error only.
std::vector<const SNotice*> fShownNotices();
