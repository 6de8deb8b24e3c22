/*
 * Turns the arguments into an SCommandLine and lays its flags over the file's settings. Parsing
 * collects into plain locals first and copies them into optionals only where the player gave the
 * option, so an empty optional means "not asked for". fWithFlags relies on that to leave the other
 * settings as the file has them. When exitCode is set the parse stopped early, and the flags with
 * optionals were not copied.
 */
#include "shell/CommandLine.h"

#include <CLI/CLI.hpp>
#include <map>
#include <sstream>

#ifndef MORVANE_VERSION
// Has to be a string literal, since it is joined to "morvane " by literal concatenation.
#define MORVANE_VERSION "unknown"
#endif

namespace {

constexpr int kUsageError = 2;

template <class T>
CLI::Validator fChoice(const std::map<std::string, T>& names) {
    // Replaces the typed name with its enum value whatever its case, so "Sharp" and "sharp" both
    // give EScaleMode::Sharp. The empty description keeps the map out of the help, where
    // option_text lists the choices.
    return CLI::Transformer(names, CLI::ignore_case).description("");
}

}  // namespace

SCommandLine fParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err) {
    SCommandLine line;
    CLI::App app("Morvane: clear the road in an emergency vehicle.", "morvane");
    app.set_version_flag("--version", "morvane " MORVANE_VERSION);
    app.footer(
        "Settings are read from $XDG_CONFIG_HOME/morvane/settings.toml (or\n"
        "~/.config/morvane/settings.toml); a flag wins over the file for this run only.");

    bool fullscreen = false;
    bool window = false;
    auto* optFullscreen = app.add_flag("--fullscreen", fullscreen, "Start in fullscreen");
    auto* optWindow = app.add_flag("--window", window, "Start in a window");
    // Giving both flags is a parse error and ends the run with code 2.
    optFullscreen->excludes(optWindow);

    const std::map<std::string, EScaleMode> scales = {{"integer", EScaleMode::Integer},
                                                      {"sharp", EScaleMode::Sharp},
                                                      {"smooth", EScaleMode::Smooth}};
    const std::map<std::string, ERendererChoice> renderers = {
        {"auto", ERendererChoice::Auto},
        {"software", ERendererChoice::Software},
        {"accelerated", ERendererChoice::Accelerated}};
    const std::map<std::string, ELanguage> languages = {{"ja", ELanguage::JA},
                                                        {"en", ELanguage::EN}};
    EScaleMode scale{};
    ERendererChoice renderer{};
    ELanguage language{};
    auto* optScale = app.add_option("--scale", scale, "How the picture fills the window")
                         ->transform(fChoice(scales))
                         ->option_text("integer|sharp|smooth");
    auto* optRenderer = app.add_option("--renderer", renderer, "The drawing back end")
                            ->transform(fChoice(renderers))
                            ->option_text("auto|software|accelerated");
    auto* optLang = app.add_option("--lang", language, "The language of the game's texts")
                        ->transform(fChoice(languages))
                        ->option_text("ja|en");
    app.add_option("--data-dir", line.dataDir, "The folder that holds dat/ (the game works there)")
        ->option_text("DIR");
    app.add_option("--config", line.configFile, "The settings file to read and write")
        ->option_text("FILE");
    app.add_flag("--no-error-dialog", line.noErrorDialog,
                 "Report a fatal error on standard error and in the log only");
    app.add_option("--replay", line.replayEntry,
                   "Open straight into a replay of the library (or a replay file)")
        ->option_text("ENTRY");
    // New options belong above the loop below, which reaches only those already added. With its
    // policy "--scale sharp --scale smooth" gives smooth instead of an error.
    app.add_option("FILE", line.replayFile, "A replay file (.morvane) to play")->type_name("");
    // The launcher passes --data-dir before the player's arguments: the last one counts.
    for (CLI::Option* o : app.get_options())
        o->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // CallForHelp and CallForVersion derive from ParseError, so their handlers have to stand
    // before the general one; otherwise --help would end as a usage error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        line.exitCode = 0;
        return line;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        line.exitCode = 0;
        return line;
    } catch (const CLI::ParseError& e) {
        err << "morvane: " << e.what() << "\n" << app.help();
        line.exitCode = kUsageError;
        return line;
    }
    // With neither flag the optional stays empty and the file decides.
    if (fullscreen) line.fullscreen = true;
    if (window) line.fullscreen = false;
    // The count tells an absent option from a given one; the local alone cannot, as it starts at a
    // zero value that would override the file.
    if (optScale->count() > 0) line.scale = scale;
    if (optRenderer->count() > 0) line.renderer = renderer;
    if (optLang->count() > 0) line.language = language;
    return line;
}

SSettings fWithFlags(SSettings settings, const SCommandLine& line) {
    // Tests whether a value is present, not what it is: --window stores false, which still
    // replaces a true from the file.
    if (line.fullscreen) settings.fullscreen = *line.fullscreen;
    if (line.scale) settings.scale = *line.scale;
    if (line.renderer) settings.renderer = *line.renderer;
    if (line.language) settings.language = *line.language;
    return settings;
}
