// The notice layer: each notice once on standard error, and drawn for six seconds over
// the scene without holding it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrity/Notice.h"
#include "integrity/Recording.h"
#include "lang/Text.h"
#include "platform/fake/FakePlatform.h"
#include "shell/NoticeOverlay.h"
#include "shell/ShellMain.h"

namespace {

// Gives the logged text draws since the last fake::clearCalls, in drawing order, so in a
// one-notice frame index 0 is the headline and index 1 the detail.
std::vector<std::string> fTexts() {
    std::vector<std::string> texts;
    for (const std::string& call : fake::callsNamed({"DrawStringToHandle"})) texts.push_back(call);
    return texts;
}

TEST(Notice, SaidOnceOnStandardErrorAndShownForSixSeconds) {
    fake::reset();
    // Notices and the language outlive a test, so each test here starts by clearing the notices
    // and setting the language it needs.
    fClearNotices();
    fSetLanguage(ELanguage::JA);
    testing::internal::CaptureStderr();
    fNotice(kNotRecorded, "cannot write 'dat/replay/x.tmp': No space left on device");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "morvane: This game is not recorded: cannot write 'dat/replay/x.tmp': No space "
              "left on device\n");
    // The line above came out in English while Japanese was set; writing it must leave the
    // language in force as it was.
    EXPECT_EQ(fGetLanguage(), ELanguage::JA);

    const auto driver = fMakeNoticeDriver();
    int drawnFrames = 0;
    // 400 frames run past the end of the notice: six seconds at 60 frames a second is 360, and the
    // other 40 must draw no text.
    for (int frame = 0; frame < 400; ++frame) {
        EXPECT_EQ(driver->fSteps(), 1);  // never holds the scene
        // Drops the earlier frames' draws, so that the texts read below belong to this frame
        // alone.
        fake::clearCalls();
        driver->fDrawOver();
        const std::vector<std::string> texts = fTexts();
        if (texts.empty()) continue;
        ++drawnFrames;
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_THAT(texts[0], ::testing::HasSubstr("\"このゲームは記録されません\""));
        EXPECT_THAT(texts[1], ::testing::HasSubstr("No space left on device"));
    }
    EXPECT_EQ(drawnFrames, 360);
    fClearNotices();
}

}  // namespace

namespace {

// A notice's detail follows the language in force, on screen; standard error is English.
TEST(Notice, DetailsShowInTheChosenLanguage) {
    fClearNotices();
    fSetLanguage(ELanguage::JA);
    testing::internal::CaptureStderr();
    // The Japanese pattern and its values are handed over apart, so the same notice can be filled
    // from the English pattern for standard error.
    fNotice(kNotRecorded, "「{}」に書き込めません: {}",
            {"dat/replay/x.tmp", "Disk quota exceeded"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "morvane: This game is not recorded: cannot write 'dat/replay/x.tmp': Disk quota "
              "exceeded\n");
    ASSERT_EQ(fNotices().size(), 1u);
    EXPECT_EQ(fNotices()[0].fShownDetail(),
              "「dat/replay/x.tmp」に書き込めません: Disk quota exceeded");
    // The notice stored above is read again after the switch: its detail is put together on
    // reading, not when fNotice is called.
    fSetLanguage(ELanguage::EN);
    EXPECT_EQ(fNotices()[0].fShownDetail(), "cannot write 'dat/replay/x.tmp': Disk quota exceeded");
    // A place's own braces are text, not places.
    EXPECT_EQ(fFillPattern("{}: {}", {"a{}b", "c"}), "a{}b: c");
    // A place with no value left is filled with nothing, and does not stay as braces.
    EXPECT_EQ(fFillPattern("{} and {}", {"one"}), "one and ");
    fSetLanguage(ELanguage::JA);
    fClearNotices();
}

// A broken settings file is told on screen, naming what was left out; standard error
// had its own lines already and gets no more.
TEST(Notice, BrokenSettingsAreNamedOnScreenOnly) {
    struct SCase {
        SSettingsFaults faults;
        ELanguage language;
        std::string headline;
        std::string detail;
    };
    // At most four names are listed and the rest counted: six faults give four names and +2.
    const SCase cases[] = {
        {{{"volume"}, false}, ELanguage::JA, "無視した設定があります", "settings.toml: volume"},
        {{{"volume", "scale", "keys.z", "keys.x", "pad.z", "mute"}, false},
         ELanguage::EN,
         "Some settings were ignored",
         "settings.toml: volume, scale, keys.z, keys.x +2"},
        {{{}, true},
         ELanguage::EN,
         "The settings file could not be read",
         "settings.toml: every setting takes its default"},
        {{{}, true},
         ELanguage::JA,
         "設定ファイルを読めませんでした",
         "settings.toml: すべての設定を初期値にしました"},
    };
    for (const SCase& c : cases) {
        fClearNotices();
        fSetLanguage(c.language);
        testing::internal::CaptureStderr();
        // The whole path goes in, but the detail expected on screen starts with the bare file
        // name.
        fNoticeSettingsFaults(c.faults, "/home/p/.config/morvane/settings.toml");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(fNotices().size(), 1u);
        // The headline is translated when read, so fTr has to run while the case's language is
        // still set.
        EXPECT_EQ(fTr(fNotices()[0].headline), c.headline);
        EXPECT_EQ(fNotices()[0].fShownDetail(), c.detail);
    }
    fClearNotices();
    fNoticeSettingsFaults({}, "settings.toml");
    EXPECT_TRUE(fNotices().empty()) << "a file read whole gives no notice";
    fSetLanguage(ELanguage::JA);
}

}  // namespace
