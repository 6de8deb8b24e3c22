// The game's command line: what this run asks for over the settings file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "shell/Settings.h"

struct SCommandLine {
    // Set when the run ends here (--help, --version, a usage error) with this code;
    // the text for the player has then been written.
    std::optional<int> exitCode;
    // Flags over the file's settings, for this run only.
    std::optional<bool> fullscreen;
    std::optional<EScaleMode> scale;
    std::optional<ERendererChoice> renderer;
    std::optional<ELanguage> language;
    std::string dataDir;     // the folder that holds dat/; "" for the working folder
    std::string configFile;  // "" for the default settings file
    std::string replayEntry;
    std::string replayFile;  // a replay file to play (the desktop opens one so)
    bool noErrorDialog = false;
};

// Reads argv. --help and --version write to out and exit 0; an unknown option or a
// bad value writes the reason and the usage to err and exits 2.
SCommandLine fParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err);
// The settings in force: the file's, with the flags over them.
SSettings fWithFlags(SSettings settings, const SCommandLine& line);
