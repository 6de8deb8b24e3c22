// The settings file: every key read, broken settings reported and defaulted one by one,
// the written text read back to the same settings, saving through a temporary file and
// merging with what another instance saved; whatever else sits at the path is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "os/Environment.h"
#include "os/Path.h"
#include "os/UntrustedFile.h"
#include "platform/fake/FakePlatform.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "support/TempFolder.h"

using ::testing::HasSubstr;
using ::testing::Not;
using K = ENUM_GAME_KEY;

namespace {

// Follows the settings from text to disk: parsing, writing back, saving, and merging one
// instance's changes with a file that has moved on. Text cases go through fParse, which gathers
// the settings, the broken flag, the fault list and the printed messages of one parse. File cases
// use bare names such as settings.toml, which resolve against the current folder, and keep a
// CTempFolder alive while they run. Two shell sessions sharing one file then show the merge at
// work, and a table checks it setting by setting.
SKeyBinding& fBinding(SSettings& s, K key) { return s.bindings[static_cast<size_t>(key)]; }

struct SParsed {
    SSettings settings;
    // Starts as true so that a later check for false proves the parser wrote the flag.
    bool broken = true;
    std::string err;
    SSettingsFaults faults;
};

// The path is just a label for the messages; the text comes from the argument. Stderr is captured
// around the parse and must be taken back before the next capture starts, as gtest allows one at a
// time.
SParsed fParse(const std::string& text) {
    SParsed p;
    ::testing::internal::CaptureStderr();
    p.settings = fParseSettings(text, "cfg/settings.toml", &p.broken, &p.faults);
    p.err = ::testing::internal::GetCapturedStderr();
    return p;
}

// Counts line ends, so a last line without a newline is not counted: a message has to end its line
// to be seen here.
int fLineCount(const std::string& text) {
    int n = 0;
    for (const char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

// A binding may be a list, a single name or an empty list. Whatever the text leaves out must keep
// its default, down to the half of a binding that [keys] or [pad] does not mention.
TEST(SettingsTest, EveryKeyIsRead) {
    const SParsed p = fParse(R"(
# 設定ファイル: comments and strings may hold any text
fullscreen = true # 全画面
scale = "smooth"
renderer = "software"
vsync = true
volume = 35
mute = true
pause_on_focus_loss = false
language = "en"
colour_aid = true
window_size = [900, 700]
window_position = [-20, 35]
[keys]
z = ["Q", "Return"]
left = "A"
c = []
[pad]
z = ["b", "start"]
escape = "back"
f1 = []
)");
    EXPECT_FALSE(p.broken);
    EXPECT_EQ(p.err, "");
    SSettings want;
    want.fullscreen = true;
    want.scale = EScaleMode::Smooth;
    want.renderer = ERendererChoice::Software;
    want.vsync = true;
    want.volume = 35;
    want.mute = true;
    want.pauseOnFocusLoss = false;
    want.language = ELanguage::EN;
    want.colourAid = true;
    // Position comes first, then size, the reverse of the order in the text above; the last value
    // says that a position was given.
    want.window = SWindowPlacement{-20, 35, 900, 700, true};
    // The scan codes keep the order of the list, Q then Return, while the buttons are joined into
    // one mask: 0x20 for b and 0x800 for start give 0x820.
    fBinding(want, K::KEY_Z) = {{0x10, 0x1C}, 0x20 | 0x800};
    // Sets the scan codes alone, because left is missing from [pad] and must keep its default
    // button.
    fBinding(want, K::LEFT).scanCodes = {0x1E};
    fBinding(want, K::KEY_C).scanCodes = {};
    fBinding(want, K::KEY_ESCAPE).padMask = 0x400;
    EXPECT_EQ(p.settings, want);
}

// An empty text is a valid file, not a broken one. The values are spelled out because a changed
// default would move both sides of the SSettings comparison together and go unnoticed there.
TEST(SettingsTest, DefaultsAreTheGamesOwnBehaviour) {
    const SParsed empty = fParse("");
    EXPECT_FALSE(empty.broken);
    EXPECT_EQ(empty.settings, SSettings{});
    const SSettings d;
    EXPECT_FALSE(d.fullscreen);
    EXPECT_EQ(d.scale, EScaleMode::Integer);
    EXPECT_EQ(d.volume, 100);
    EXPECT_TRUE(d.pauseOnFocusLoss);
    EXPECT_EQ(d.language, ELanguage::JA);
    EXPECT_FALSE(d.colourAid);
    EXPECT_EQ(d.bindings, fDefaultKeyBindings());
}

// Each broken setting: one line naming the file, the line and the setting; it takes
// its default and every other setting is still read.
TEST(SettingsTest, BrokenSettingsTakeTheirDefaultOneByOne) {
    // Every text also sets mute and vsync to true, which are not their defaults, so a reader that
    // gave up at the broken line or threw away the rest would be caught.
    const struct {
        const char* name;
        std::string text;  // line 1 is "mute = true", the broken setting on line 2
        std::string where;
        // Held in the quotes the message prints. The loop strips the first and last character for
        // the fault list, so 'keys.z' is compared as keys.z.
        std::string setting;
        std::function<bool(const SSettings&)> defaulted;
    } cases[] = {
        {"syntax error", "mute = true\nvolume = = 3\nvsync = true\n", ":2:", "'volume'",
         [](const SSettings& s) { return s.volume == 100; }},
        {"unterminated string", "mute = true\nscale = \"sharp\nvsync = true\n", ":2:", "'scale'",
         [](const SSettings& s) { return s.scale == EScaleMode::Integer; }},
        {"wrong type", "mute = true\nfullscreen = \"yes\"\nvsync = true\n", ":2:", "'fullscreen'",
         [](const SSettings& s) { return !s.fullscreen; }},
        {"over range", "mute = true\nvolume = 150\nvsync = true\n", ":2:", "'volume'",
         [](const SSettings& s) { return s.volume == 100; }},
        {"under range", "mute = true\nvolume = -1\nvsync = true\n", ":2:", "'volume'",
         [](const SSettings& s) { return s.volume == 100; }},
        {"fraction", "mute = true\nvolume = 50.5\nvsync = true\n", ":2:", "'volume'",
         [](const SSettings& s) { return s.volume == 100; }},
        {"unknown choice", "mute = true\nrenderer = \"fast\"\nvsync = true\n", ":2:", "'renderer'",
         [](const SSettings& s) { return s.renderer == ERendererChoice::Auto; }},
        {"unknown language", "mute = true\nlanguage = \"fr\"\nvsync = true\n", ":2:", "'language'",
         [](const SSettings& s) { return s.language == ELanguage::JA; }},
        {"unknown key name", "mute = true\nvsync = true\n[keys]\nz = [\"Q\", \"Zed\"]\nx = \"C\"\n",
         ":4:", "'keys.z'",
         [](const SSettings& s) {
             // Index 8 is z and 9 is x. One bad name drops the whole list: Q is not kept and z
             // returns to 0x2C, while x on the next line still takes C, 0x2E.
             return s.bindings[8].scanCodes == std::vector<int32_t>{0x2C} &&
                    s.bindings[9].scanCodes == std::vector<int32_t>{0x2E};
         }},
        {"key list of numbers", "mute = true\nvsync = true\n[keys]\nz = [44]\n", ":4:", "'keys.z'",
         [](const SSettings& s) { return s.bindings[8] == fDefaultKeyBindings()[8]; }},
        {"unknown pad button", "mute = true\nvsync = true\n[pad]\nspace = \"home\"\n",
         ":4:", "'pad.space'", [](const SSettings& s) { return s.bindings[14].padMask == 0x800; }},
        {"unknown game key", "mute = true\nvsync = true\n[keys]\njump = \"Z\"\n", ":4:",
         "'keys.jump'", [](const SSettings& s) { return s.bindings == fDefaultKeyBindings(); }},
        {"keys not a table", "mute = true\nkeys = 3\nvsync = true\n", ":2:", "'keys'",
         [](const SSettings& s) { return s.bindings == fDefaultKeyBindings(); }},
        {"bad table name", "mute = true\n[[[keys]]]\nvsync = true\n", ":2:", "'[[[keys]]]'",
         [](const SSettings& s) { return s.bindings == fDefaultKeyBindings(); }},
        {"kana outside quotes", "mute = true\nlanguage = にほんご\nvsync = true\n",
         ":2:", "'language'", [](const SSettings& s) { return s.language == ELanguage::JA; }},
        {"unknown setting", "mute = true\nfulscreen = true\nvsync = true\n", ":2:", "'fulscreen'",
         [](const SSettings& s) { return !s.fullscreen; }},
        {"window size of one number", "mute = true\nwindow_size = 900\nvsync = true\n",
         ":2:", "'window_size'", [](const SSettings& s) { return s.window.width == 0; }},
        {"window size of zero", "mute = true\nwindow_size = [0, 480]\nvsync = true\n",
         ":2:", "'window_size'", [](const SSettings& s) { return s.window.width == 0; }},
        {"window size of three", "mute = true\nwindow_size = [640, 480, 1]\nvsync = true\n",
         ":2:", "'window_size'", [](const SSettings& s) { return s.window.width == 0; }},
        {"window place far away", "mute = true\nwindow_position = [10, 99999]\nvsync = true\n",
         ":2:", "'window_position'", [](const SSettings& s) { return !s.window.placed; }},
        {"window place in text", "mute = true\nwindow_position = [\"10\", 5]\nvsync = true\n",
         ":2:", "'window_position'", [](const SSettings& s) { return !s.window.placed; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SParsed p = fParse(c.text);
        EXPECT_TRUE(p.broken);
        // A second line would mean that the error had spilled over to a neighbouring setting.
        EXPECT_EQ(fLineCount(p.err), 1) << p.err;
        EXPECT_THAT(p.err, HasSubstr("cfg/settings.toml" + c.where));
        EXPECT_THAT(p.err, HasSubstr(c.setting));
        EXPECT_TRUE(c.defaulted(p.settings));
        // What the player's notice names: that setting alone.
        EXPECT_EQ(p.faults.settings,
                  std::vector<std::string>{c.setting.substr(1, c.setting.size() - 2)});
        EXPECT_FALSE(p.faults.wholeFile);
        EXPECT_TRUE(p.settings.mute);  // the settings around it are still read
        EXPECT_TRUE(p.settings.vsync);
    }
}

// Whatever the bytes, the reader answers settings; a hopeless file gives the defaults.
TEST(SettingsTest, AnyBytesGiveSettings) {
    // Inputs with zero bytes inside pass their length, since a string built from a bare pointer
    // would end at the first zero. The long runs of brackets ask for thousands of nested levels,
    // which a parser that recurses without a limit could not survive.
    const std::string inputs[] = {
        std::string("\0\xff\xfe=\n\0", 6),
        std::string(5000, '['),
        "a = [" + std::string(3000, '[') + "\n",
        "\"\"\"\nnever closed",
        "volume = 99999999999999999999999\n",
        "[keys]\n[keys]\n",
        "x\ny\nz\nw\nv\nu\nt\ns\nr\nq\np\n",
        "mute = true\r\nvolume = 7\r\n",
        // Found by fuzzing: characters beyond ASCII where the parser's tables once hit an
        // unreachable branch.
        "\xcf\xaa e\n[k=zsy]\n",
        std::string("vo'~''''#''''\xdf'\x0a\x0a\x0a''''\x0a\x0a\x0a'''\x0a\x01\x0a\x0a\x0a''''"
                    "\x0dmute \x00\x00\x00\x00\x00\x00\x00\x00\xd6\xcf\x0a\x0a\xef\xba\xbf\x00\x00",
                    60),
    };
    // Reaching the checks at all is the main result; the volume range shows that even garbage
    // leaves a usable value.
    for (const std::string& in : inputs) {
        const SParsed p = fParse(in);
        EXPECT_GE(p.settings.volume, 0);
        EXPECT_LE(p.settings.volume, 100);
    }
    EXPECT_EQ(fParse("mute = true\r\nvolume = 7\r\n").settings.volume, 7);
    // Eleven lines and no setting in any of them: the file is given up as a whole, and fAny must
    // count that as a fault too.
    const SParsed hopeless = fParse("x\ny\nz\nw\nv\nu\nt\ns\nr\nq\np\n");
    EXPECT_TRUE(hopeless.faults.wholeFile);
    EXPECT_TRUE(hopeless.faults.fAny());
    EXPECT_FALSE(fParse("volume = 7\n").faults.fAny());
}

TEST(SettingsTest, WrittenTextReadsBackTheSameSettings) {
    SSettings s;
    EXPECT_EQ(fParse(fSettingsText(s)).settings, s);
    // Checked apart from the values, because a line that failed to read back would take its
    // default and still compare equal here.
    EXPECT_FALSE(fParse(fSettingsText(s)).broken);
    // A window never moved or resized opens as the desktop allows: nothing to keep.
    EXPECT_THAT(fSettingsText(s), Not(HasSubstr("window_")));
    s.fullscreen = true;
    s.scale = EScaleMode::Sharp;
    s.renderer = ERendererChoice::Accelerated;
    s.volume = 0;
    s.mute = true;
    s.language = ELanguage::EN;
    s.colourAid = true;
    // The position is 1960, -8: a place beyond 1920 or below zero must survive the round trip.
    s.window = SWindowPlacement{1920 + 40, -8, 1280, 960, true};
    fBinding(s, K::KEY_Z) = {{0x2A, 0x10}, 0x400 | 0x2000};
    // Unbound on both sides: no scan code, and the mask with just the top bit set. Both must be
    // written out, or reading back would give the space key its defaults again.
    fBinding(s, K::KEY_SPACE) = {{}, static_cast<int32_t>(0x80000000u)};
    const SParsed p = fParse(fSettingsText(s));
    EXPECT_FALSE(p.broken) << p.err;
    EXPECT_EQ(p.settings, s);
    EXPECT_THAT(fSettingsText(s), HasSubstr("z = [\"Left Shift\", \"Q\"]"));
}

// gtest builds a new fixture object for each test, so each starts with a folder of its own that
// lasts until its body has ended.
class SettingsFileTest : public ::testing::Test {
protected:
    CTempFolder folder;
};

TEST_F(SettingsFileTest, SaveMakesTheFolderAndLeavesOnlyTheFile) {
    SSettings s;
    s.volume = 42;
    const std::string path = (folder.fRoot() / "a/b/settings.toml").string();
    ASSERT_TRUE(fSaveSettings(s, path));
    bool broken = true;
    EXPECT_EQ(fLoadSettings(path, &broken), s);
    EXPECT_FALSE(broken);
    // The second save meets an existing file and must replace it, where the first had to create
    // the folders a and b.
    s.volume = 43;
    ASSERT_TRUE(fSaveSettings(s, path));
    EXPECT_EQ(fLoadSettings(path, &broken).volume, 43);
    // Counts every entry, so a temporary file left behind by either save would show up.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.fRoot() / "a/b")) {
        ++files;
        EXPECT_EQ(e.path().filename(), "settings.toml");
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFileTest, MissingFileIsDefaultsAndUnwritableFolderIsReported) {
    // A missing file is the normal first start: defaults, and the flag must be cleared.
    bool broken = true;
    EXPECT_EQ(fLoadSettings("absent.toml", &broken), SSettings{});
    EXPECT_FALSE(broken);
    // A plain file takes the name of the folder, so making the folder fails whatever rights the
    // user has.
    CTempFolder::fWriteText("blocker", "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(fSaveSettings(SSettings{}, "blocker/settings.toml"));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("blocker/settings.toml"));
}

#if defined(_WIN32)
// The roaming application data folder, where Windows keeps a user's settings.
TEST_F(SettingsFileTest, DefaultPathIsInTheUsersApplicationData) {
    const std::string folder = os::fUserConfigFolder();
    // Must come before substr, which throws when its start lies past the end of the text. The next
    // check wants a drive letter followed by a colon and a forward slash.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(1, 2), ":/") << folder;
    EXPECT_TRUE(std::filesystem::is_directory(os::fPathOf(folder))) << folder;
    EXPECT_EQ(fDefaultSettingsPath(), folder + "/morvane/settings.toml");
}
#else
TEST_F(SettingsFileTest, DefaultPathFollowsXdgConfigHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the text getenv points to. The old pointer
    // serves later just to tell whether the variable was set.
    const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(fDefaultSettingsPath(), "/x/conf/morvane/settings.toml");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(fDefaultSettingsPath(), "/h/.config/morvane/settings.toml");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(fDefaultSettingsPath(), "/h/.config/morvane/settings.toml");
    // The variable is unset at this point, so it needs setting again only if it had a value
    // before.
    if (oldXdg != nullptr) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome != nullptr) setenv("HOME", savedHome.c_str(), 1);
}
#endif

TEST(SettingsTest, ThousandsOfBrokenLinesAreToldInAScreenful) {
    std::string text;
    for (int i = 1; i <= 5000; ++i) text += "unknown" + std::to_string(i) + " = 1\n";
    const SParsed p = fParse(text + "volume = 9\n");
    EXPECT_EQ(p.settings.volume, 9);
    EXPECT_TRUE(p.broken);
    // Twenty settings are named one by one and one line sums up the rest: 5000 - 20 = 4980.
    EXPECT_EQ(fLineCount(p.err), 21) << p.err;
    EXPECT_THAT(p.err, HasSubstr("cfg/settings.toml:20: setting 'unknown20'"));
    EXPECT_THAT(p.err, Not(HasSubstr("'unknown21'")));
    EXPECT_THAT(p.err, HasSubstr("morvane: cfg/settings.toml: 4980 more broken settings\n"));
}

TEST(SettingsTest, ByteOrderMarkIsPassedOver) {
    const SParsed p = fParse("\xEF\xBB\xBFvolume = 7\nmute = true\n");
    EXPECT_FALSE(p.broken) << p.err;
    EXPECT_EQ(p.settings.volume, 7);
    EXPECT_TRUE(p.settings.mute);
    // Only at the start: the lines keep their numbers, and a mark further on is a
    // character like any other.
    const SParsed later = fParse("\xEF\xBB\xBFvolume = 7\n\xEF\xBB\xBFmute = true\n");
    EXPECT_EQ(later.settings.volume, 7);
    EXPECT_THAT(later.err, HasSubstr("cfg/settings.toml:2:"));
}

// Whatever sits where the settings file should be, start-up goes on at once with the
// defaults and a line naming it; a save never replaces what is not a file.
TEST_F(SettingsFileTest, WhatIsNotASettingsFileIsReportedAtOnce) {
    struct SCase {
        const char* what;
        // Runs once the case's temporary folder exists, since it creates a bare file name in the
        // current folder.
        std::function<void()> make;  // makes settings.toml
        const char* says;
        // True for the oversized file: it is refused on loading but is still a regular file, so a
        // save may replace it.
        bool replacedBySave;
    };
    const SCase cases[] = {
#if !defined(_WIN32)
        // FIFOs, devices and symbolic links as anyone can make them on POSIX.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("settings.toml", 0600), 0); },
         "settings.toml: a FIFO, not a regular file; every setting takes its default", false},
        {"a link to a FIFO",
         [] {
             // The message must name what the link leads to, not the link.
             ASSERT_EQ(::mkfifo("pipe", 0600), 0);
             ASSERT_EQ(::symlink("pipe", "settings.toml"), 0);
         },
         "settings.toml: a FIFO, not a regular file", false},
        {"a link to /dev/zero", [] { ASSERT_EQ(::symlink("/dev/zero", "settings.toml"), 0); },
         "settings.toml: a device, not a regular file", false},
#endif
        {"a folder", [] { std::filesystem::create_directory("settings.toml"); },
         "settings.toml: a folder, not a regular file", false},
        {"a file beyond the limit",
         [] {
             // The first line is 11 bytes long, so the file has 11 + 262144 = 262155. Its volume
             // of 5 is well formed, yet must not be taken: the load below expects plain defaults.
             CTempFolder::fWriteText("settings.toml",
                                     "volume = 5\n" + std::string(os::kSettingsFileLimit, '#'));
         },
         "settings.toml: 262155 bytes, more than the 262144", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the settings.toml of the one before is not in the
        // way.
        CTempFolder here;
        c.make();
        // symlink_status does not follow links, so the comparison after the save notices a link
        // that was swapped for a file, even if its target was left alone.
        const auto type = std::filesystem::symlink_status("settings.toml").type();
        bool broken = false;
        ::testing::internal::CaptureStderr();
        // Opening a FIFO for plain reading waits for a writer, and /dev/zero never ends. The load
        // has to recognise both without waiting or reading to the end.
        const auto start = std::chrono::steady_clock::now();
        const SSettings loaded = fLoadSettings("settings.toml", &broken);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, SSettings{});
        EXPECT_TRUE(broken);
        EXPECT_THAT(err, HasSubstr(c.says));
        EXPECT_EQ(fLineCount(err), 1) << err;

        SSettings mine;
        mine.volume = 20;
        ::testing::internal::CaptureStderr();
        const bool saved = fSaveSettingsChanges(SSettings{}, mine, "settings.toml", nullptr);
        const std::string saveErr = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, c.replacedBySave) << saveErr;
        if (c.replacedBySave) {
            EXPECT_EQ(fLoadSettings("settings.toml", &broken).volume, 20);
        } else {
            EXPECT_THAT(saveErr, HasSubstr("the settings were not saved: settings.toml: "));
            EXPECT_EQ(std::filesystem::symlink_status("settings.toml").type(), type);
        }
    }
}

// Two games on one settings file, each saving as the player changes a setting: what
// the other saved since (or the player wrote by hand) survives; only the settings this
// one changed are written.
TEST_F(SettingsFileTest, SavesOfTwoInstancesMergeWithTheFileAsItIsNow) {
    CTempFolder::fWriteText("settings.toml", "volume = 80\nscale = \"sharp\"\n");
    // Repeats a start by hand. All three copies begin equal, so neither session has a change of
    // its own yet.
    auto start = [](SShellSession& s) {
        s.settingsPath = "settings.toml";
        s.saved = fLoadSettings(s.settingsPath, &s.fileBroken);
        s.base = s.saved;
        s.settings = s.saved;
    };
    SShellSession first;
    SShellSession second;
    start(first);
    // Both load before either saves, which leaves the second with a volume of 80 that soon differs
    // from the file.
    start(second);
    auto onDisk = [] {
        bool broken = true;
        const SSettings s = fLoadSettings("settings.toml", &broken);
        EXPECT_FALSE(broken);
        return s;
    };
    // As the volume keys change it: both fields set, only one of them changed.
    auto volume = [](SShellSession& s, int v, bool m) {
        s.fChange([v, m](SSettings& x) {
            x.volume = v;
            x.mute = m;
        });
    };

    volume(first, 30, false);
    EXPECT_EQ(onDisk().volume, 30);
    volume(second, 80, true);  // the second still hears 80: only mute changes
    // The second session set its volume to 80 as well, but that is the value it loaded, so it is
    // no change and the first one's 30 stays.
    EXPECT_EQ(onDisk().volume, 30);
    EXPECT_TRUE(onDisk().mute);
    EXPECT_EQ(onDisk().scale, EScaleMode::Sharp);

    // The player edits the file while both run; then a toggle and a binding, one each.
    std::string text = CTempFolder::fReadText("settings.toml");
    // The 15 is the length of the text replaced. The match relies on the saves above having
    // written the language out, as the file did not name it at first; without a match, replace
    // would throw.
    text.replace(text.find("language = \"ja\""), 15, "language = \"en\"");
    CTempFolder::fWriteText("settings.toml", text);
    first.fChange([](SSettings& x) { x.fullscreen = true; });
    // Changes the button alone; the scan codes of the same game key are checked below to have kept
    // their default.
    second.fChange([](SSettings& x) { x.bindings[static_cast<size_t>(K::KEY_Z)].padMask = 0x20; });
    const SSettings end = onDisk();
    EXPECT_EQ(end.volume, 30);
    EXPECT_TRUE(end.mute);
    EXPECT_TRUE(end.fullscreen);
    EXPECT_EQ(end.language, ELanguage::EN);
    EXPECT_EQ(end.scale, EScaleMode::Sharp);
    const auto z = static_cast<size_t>(K::KEY_Z);
    EXPECT_EQ(end.bindings[z].padMask, 0x20);
    EXPECT_EQ(end.bindings[z].scanCodes, fDefaultKeyBindings()[z].scanCodes);
    // Each keeps its own settings in force: the other's changes wait for its next start.
    EXPECT_EQ(first.settings.volume, 30);
    EXPECT_FALSE(first.settings.mute);
    EXPECT_EQ(second.settings.volume, 80);
    // The same setting changed by both: the later save wins, and the other's mute,
    // which the first never changed, stays.
    volume(first, 10, false);
    EXPECT_EQ(onDisk().volume, 10);
    EXPECT_TRUE(onDisk().mute);
}

// Every setting is merged on its own: taken from mine where mine changed it, else from
// the file as it is now.
TEST(SettingsTest, MergeTakesEachChangedSettingAndNothingElse) {
    // The disk differs from the base in the volume, the language and both halves of the X binding,
    // so some cases below change a setting that the disk changed too, and the others must leave
    // the disk's values standing.
    SSettings disk;
    disk.volume = 55;
    disk.language = ELanguage::EN;
    fBinding(disk, K::KEY_X) = {{0x10}, 0x40};
    const SSettings base;
    struct SCase {
        const char* setting;
        std::function<void(SSettings&)> change;
    };
    const SCase cases[] = {
        {"fullscreen", [](SSettings& s) { s.fullscreen = true; }},
        {"scale", [](SSettings& s) { s.scale = EScaleMode::Smooth; }},
        {"renderer", [](SSettings& s) { s.renderer = ERendererChoice::Software; }},
        {"vsync", [](SSettings& s) { s.vsync = true; }},
        {"volume", [](SSettings& s) { s.volume = 5; }},
        {"mute", [](SSettings& s) { s.mute = true; }},
        {"pause_on_focus_loss", [](SSettings& s) { s.pauseOnFocusLoss = false; }},
        {"language", [](SSettings& s) { s.language = ELanguage::EN; }},
        {"colour_aid", [](SSettings& s) { s.colourAid = true; }},
        {"window",
         [](SSettings& s) {
             s.window = SWindowPlacement{5, 6, 700, 500, true};
         }},
        {"keys.x", [](SSettings& s) { fBinding(s, K::KEY_X).scanCodes = {0x2A}; }},
        {"pad.x", [](SSettings& s) { fBinding(s, K::KEY_X).padMask = 0x800; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.setting);
        SSettings mine = base;
        c.change(mine);
        SSettings want = disk;
        // The same change laid over the disk is what a merge by setting must give. For keys.x that
        // is scan code 0x2A from mine with mask 0x40 from the disk; for pad.x, mask 0x800 from
        // mine with scan code 0x10 from the disk.
        c.change(want);
        EXPECT_EQ(fMergeSettings(base, mine, disk), want);
        // Over an unchanged file the merge is exactly mine.
        EXPECT_EQ(fMergeSettings(base, mine, base), mine);
    }
    // With nothing changed on this side, the disk comes back whole.
    EXPECT_EQ(fMergeSettings(base, base, disk), disk);
}

}  // namespace
