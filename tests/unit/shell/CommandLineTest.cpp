// The game's command line: flags over the file's settings, the runs that end at once
// (help, version, usage errors), and the Alt+Enter and error-box policy of the shell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lang/Text.h"
#include "os/Environment.h"
#include "os/Path.h"
#include "platform/fake/FakePlatform.h"
#include "shell/CommandLine.h"
#include "shell/Session.h"
#include "shell/ShellMain.h"
#include "support/TempFolder.h"
#include "util/NamedFiles.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// What one parse gave: the parsed line and the text it sent to each of the two streams.
struct SRun {
    SCommandLine line;
    std::string out, err;
};

// Parses the arguments as the program would get them, with its name first. The pointers in argv
// lead into args, so they are gathered only after the insertion, which may move the strings.
SRun fRun(std::vector<std::string> args) {
    args.insert(args.begin(), "morvane");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    SRun run;
    run.line = fParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(CommandLineTest, FlagsOverTheFileForThisRun) {
    // The file's values are chosen so that a lost one shows: with no flag, fullscreen, sharp
    // scaling and volume 30 must come through. The table also covers both ways of giving a value,
    // "--scale smooth" and "--scale=integer".
    SSettings file;
    file.fullscreen = true;
    file.scale = EScaleMode::Sharp;
    file.volume = 30;
    const struct {
        std::vector<std::string> args;
        bool fullscreen;
        EScaleMode scale;
        ERendererChoice renderer;
        ELanguage language;
    } cases[] = {
        {{}, true, EScaleMode::Sharp, ERendererChoice::Auto, ELanguage::JA},
        {{"--window"}, false, EScaleMode::Sharp, ERendererChoice::Auto, ELanguage::JA},
        {{"--fullscreen"}, true, EScaleMode::Sharp, ERendererChoice::Auto, ELanguage::JA},
        {{"--scale", "smooth"}, true, EScaleMode::Smooth, ERendererChoice::Auto, ELanguage::JA},
        {{"--scale=integer"}, true, EScaleMode::Integer, ERendererChoice::Auto, ELanguage::JA},
        {{"--renderer", "software", "--lang", "en"},
         true,
         EScaleMode::Sharp,
         ERendererChoice::Software,
         ELanguage::EN},
        {{"--renderer=accelerated", "--window", "--lang=ja"},
         false,
         EScaleMode::Sharp,
         ERendererChoice::Accelerated,
         ELanguage::JA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const SRun run = fRun(c.args);
        // An empty exitCode means that the game goes on; a value means that the run ends with that
        // code.
        ASSERT_FALSE(run.line.exitCode) << run.err;
        const SSettings s = fWithFlags(file, run.line);
        EXPECT_EQ(s.fullscreen, c.fullscreen);
        EXPECT_EQ(s.scale, c.scale);
        EXPECT_EQ(s.renderer, c.renderer);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.volume, 30);  // no flag: the file's
    }
}

TEST(CommandLineTest, PathsAndSwitches) {
    const SRun run = fRun({"--data-dir", "/opt/game", "--config", "my.toml", "--no-error-dialog",
                           "--replay", "best-3"});
    ASSERT_FALSE(run.line.exitCode) << run.err;
    EXPECT_EQ(run.line.dataDir, "/opt/game");
    EXPECT_EQ(run.line.configFile, "my.toml");
    EXPECT_TRUE(run.line.noErrorDialog);
    EXPECT_EQ(run.line.replayEntry, "best-3");
    // A file after the options, as the desktop opens one.
    EXPECT_EQ(fRun({"--lang", "en", "shared game.morvane"}).line.replayFile, "shared game.morvane");
    // The launcher names the installed data first; the player's own choice comes later.
    EXPECT_EQ(fRun({"--data-dir", "/a", "--data-dir", "b"}).line.dataDir, "b");
    const SRun none = fRun({});
    EXPECT_EQ(none.line.dataDir, "");
    EXPECT_FALSE(none.line.noErrorDialog);
    EXPECT_EQ(none.line.replayFile, "");
}

TEST(CommandLineTest, RunsThatEndAtOnce) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* outHas;  // "" for nothing on standard output
        const char* errHas;
    } cases[] = {
        {{"--help"}, 0, "--data-dir", ""},
        {{"-h"}, 0, "--no-error-dialog", ""},
        {{"--version"}, 0, "morvane 1.1", ""},
        {{"--bogus"}, 2, "", "--bogus"},
        {{"game.morvane", "stray"}, 2, "", "stray"},
        {{"--scale", "huge"}, 2, "", "huge"},
        {{"--lang", "fr"}, 2, "", "fr"},
        {{"--renderer"}, 2, "", "--renderer"},
        {{"--fullscreen", "--window"}, 2, "", "excludes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const SRun run = fRun(c.args);
        // The code is read through the optional below, so the case has to stop here if there is
        // none.
        ASSERT_TRUE(run.line.exitCode);
        EXPECT_EQ(*run.line.exitCode, c.code);
        if (c.code == 0) {
            EXPECT_THAT(run.out, HasSubstr(c.outHas));
            EXPECT_THAT(run.err, IsEmpty());
        } else {
            EXPECT_THAT(run.out, IsEmpty());
            EXPECT_THAT(run.err, HasSubstr(c.errHas));
            EXPECT_THAT(run.err, HasSubstr("Usage:"));  // the usage follows the reason
        }
    }
}

TEST(ShellPolicyTest, ErrorBoxOnlyWhenNobodyWatchesStandardError) {
    // The person running the tests may have this variable set, so its value is kept and put back
    // at the end, or the variable removed again if it was absent.
    const std::optional<std::string> saved = os::fGetEnv("MORVANE_NO_ERROR_DIALOG");
    os::fUnsetEnv("MORVANE_NO_ERROR_DIALOG");
    EXPECT_TRUE(fWantsErrorBox(false, false));
    EXPECT_FALSE(fWantsErrorBox(false, true));
    EXPECT_FALSE(fWantsErrorBox(true, false));
    // The value 1 turns the box off even when both arguments would allow it, while 0 counts as not
    // set.
    os::fSetEnv("MORVANE_NO_ERROR_DIALOG", "1");
    EXPECT_FALSE(fWantsErrorBox(false, false));
    os::fSetEnv("MORVANE_NO_ERROR_DIALOG", "0");
    EXPECT_TRUE(fWantsErrorBox(false, false));
    if (saved) {
        os::fSetEnv("MORVANE_NO_ERROR_DIALOG", *saved);
    } else {
        os::fUnsetEnv("MORVANE_NO_ERROR_DIALOG");
    }
}

// Alt+Enter is written to the file at once (a flag given for the run stays unsaved);
// a broken file is rewritten only then.
TEST(ShellPolicyTest, FullscreenToggleIsSavedAndFlagsAreNot) {
    fake::reset();
    CTempFolder folder;
    // A volume of 300 is out of range and marks the file as broken, yet the mute setting is still
    // taken. Loading reports this on standard error, hence the capture.
    CTempFolder::fWriteText("settings.toml", "volume = 300\nmute = true\n");
    SShellSession& session = fSession();
    session.settingsPath = (folder.fRoot() / "settings.toml").string();
    ::testing::internal::CaptureStderr();
    session.saved = fLoadSettings(session.settingsPath, &session.fileBroken);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(session.fileBroken);
    SCommandLine line;
    line.language = ELanguage::EN;
    // The session keeps two sets: saved holds what belongs in the file and settings adds the flags
    // of this run. Only the first may be written back, so the English language must not reach the
    // file.
    session.settings = fWithFlags(session.saved, line);
    CSettingsDriver driver;
    // Two steps without a change must leave the file alone, even though it is broken.
    EXPECT_EQ(driver.fSteps(), 1);
    EXPECT_EQ(driver.fSteps(), 1);
    EXPECT_EQ(CTempFolder::fReadText("settings.toml"), "volume = 300\nmute = true\n");
    fake::toggleFullscreen();
    EXPECT_EQ(driver.fSteps(), 1);
    // Starts as true so that the check below passes only if loading the rewritten file clears it.
    // The volume comes back as 100, within range again.
    bool broken = true;
    const SSettings written = fLoadSettings(session.settingsPath, &broken);
    EXPECT_FALSE(broken);
    EXPECT_FALSE(session.fileBroken);
    EXPECT_TRUE(written.fullscreen);
    EXPECT_TRUE(written.mute);
    EXPECT_EQ(written.volume, 100);
    EXPECT_EQ(written.language, ELanguage::JA);
    EXPECT_TRUE(session.settings.fullscreen);
    EXPECT_EQ(session.settings.language, ELanguage::EN);
    // The session is shared by the whole process, so it is put back to its defaults for the tests
    // that follow.
    session = SShellSession{};
    fake::reset();
}

}  // namespace

// The whole entry on the fake: the file's settings and the flags reach the platform, the
// language and the key table; vsync wins over the loop's start; a platform that cannot
// start is told to the error listener only when asked for.
class ShellMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        // Every file the game names, or start-up stops before the loop.
        for (const std::string& f : fNamedImages()) CTempFolder::fWriteText("dat/image/" + f, "x");
        for (const std::string& f : fNamedSounds()) CTempFolder::fWriteText("dat/sound/" + f, "x");
        std::filesystem::create_directories("dat/replay");
    }
    // A run leaves its session, key table, language and globals behind in the process, so each is
    // reset here before the next test.
    void TearDown() override {
        fSession() = SShellSession{};
        fSetKeyBindings(fDefaultKeyBindings());
        fSetLanguage(ELanguage::JA);
        fResetGlobals();
        fake::reset();
    }
    static int fShell(std::vector<std::string> args) {
        args.insert(args.begin(), "morvane");
#if defined(_WIN32)
        // The Windows game plays in the user's folder unless told otherwise: here, in the
        // test's folder with the data it wrote.
        if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
            args.insert(args.begin() + 1,
                        {"--data-dir", os::fUtf8Of(std::filesystem::current_path())});
#endif
        // Built after the insertions, because they may move the strings. The closing null pointer
        // follows the usual form of argv and is not part of the count passed on.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return fShellMain(static_cast<int>(args.size()), argv.data());
    }
    CTempFolder folder;
};

TEST_F(ShellMainTest, SettingsAndFlagsAreInForceForTheGame) {
    CTempFolder::fWriteText("my.toml",
                            "volume = 40\nmute = true\nvsync = true\nscale = \"sharp\"\n"
                            "renderer = \"software\"\n[keys]\nz = \"Q\"\n");
    int frames = 0;
    // The hook ends the loop by returning 1 on its fourth call, so a few frames run first.
    fake::setProcessMessageHook([&] { return ++frames > 3 ? 1 : 0; });
    EXPECT_EQ(fShell({"--config", "my.toml", "--scale", "smooth", "--lang", "en"}), 0);
    EXPECT_EQ(fake::masterVolume(), 40);
    EXPECT_TRUE(fake::masterMute());
    const SPlatformOptions options = PlatformGetOptions();
    EXPECT_EQ(options.scale, EScaleMode::Smooth);  // the flag over the file
    EXPECT_EQ(options.renderer, ERendererChoice::Software);
    EXPECT_TRUE(options.vsync);
    EXPECT_FALSE(options.fullscreen);
    EXPECT_EQ(fGetLanguage(), ELanguage::EN);
    // The key from the file replaces the default for Z and is not added to it: the list holds the
    // one scan code of Q.
    EXPECT_EQ(fKeyBindings()[static_cast<size_t>(ENUM_GAME_KEY::KEY_Z)].scanCodes,
              std::vector<int32_t>{0x10});
    // The loop starts with vsync off as always; the setting turns it on after that.
    const auto vsync = fake::callsNamed({"SetWaitVSyncFlag"});
    // Comparing the whole list shows both the order and that there is no third call which could
    // turn vsync off again.
    EXPECT_EQ(vsync, (std::vector<std::string>{"SetWaitVSyncFlag(0)", "SetWaitVSyncFlag(1)"}));
    EXPECT_EQ(fSession().saved.scale, EScaleMode::Sharp);  // the file's, for saving
}

TEST_F(ShellMainTest, DefaultsLeaveTheGameAsItWas) {
    // Returns 1 on the first call, so the loop is asked to end at once.
    fake::setProcessMessageHook([] { return 1; });
    EXPECT_EQ(fShell({"--config", "absent.toml"}), 0);
    EXPECT_EQ(fake::callsNamed({"SetWaitVSyncFlag"}),
              std::vector<std::string>{"SetWaitVSyncFlag(0)"});
    EXPECT_EQ(fake::masterVolume(), 100);
    EXPECT_FALSE(fake::masterMute());
    EXPECT_EQ(fGetLanguage(), ELanguage::JA);
    EXPECT_EQ(fKeyBindings(), fDefaultKeyBindings());
    EXPECT_FALSE(std::filesystem::exists("absent.toml"));  // nothing changed: nothing written
}

TEST_F(ShellMainTest, UsageErrorsAndDataDir) {
    ::testing::internal::CaptureStderr();
    // A usage error ends with 2, while a data folder that does not exist ends with 1.
    EXPECT_EQ(fShell({"--frobnicate"}), 2);
    EXPECT_EQ(fShell({"--data-dir", "no/such/folder"}), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("--frobnicate"));
    EXPECT_THAT(err, HasSubstr("no/such/folder"));
    EXPECT_THAT(fake::calls(), IsEmpty());  // no window for either
    std::filesystem::create_directories("game");
    // Moving the data away from the starting folder means that the next run can find its files
    // only by going into the folder named.
    std::filesystem::rename("dat", "game/dat");
    fake::setProcessMessageHook([] { return 1; });
    EXPECT_EQ(fShell({"--data-dir", "game", "--config", "s.toml"}), 0);
    EXPECT_EQ(std::filesystem::current_path().filename(), "game");
    // The settings file named on the command line stays where the player was.
    EXPECT_EQ(fSession().settingsPath, (folder.fRoot() / "s.toml").string());
}

TEST_F(ShellMainTest, FatalErrorsReachTheListenerAfterStandardError) {
    std::vector<std::string> told;
    // The listener writes into a local list by reference, so it is taken away again below, before
    // the checks that could leave the test early.
    fSetFatalErrorListener([&](const std::string& text) { told.push_back(text); });
    fake::setInitFails(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fMain(), 1);
    fake::setInitFails(false);
    // The platform now starts, but a file the game names is missing, so the second failure comes
    // by way of an exception and its text names the file.
    std::filesystem::remove("dat/image/title_bg.jpg");
    EXPECT_EQ(fMain(), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    fSetFatalErrorListener(nullptr);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_THAT(told[0], HasSubstr("could not be opened"));
    EXPECT_THAT(told[1], HasSubstr("exception:"));
    EXPECT_THAT(told[1], HasSubstr("title_bg.jpg"));
    // The text told to the listener must also stand on standard error; the listener adds to that
    // output and does not replace it.
    EXPECT_THAT(err, HasSubstr(told[1]));
}
