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

namespace {

std::vector<std::string> fTexts() {
    std::vector<std::string> texts;
    for (const std::string& call : fake::callsNamed({"DrawStringToHandle"})) texts.push_back(call);
    return texts;
}

TEST(Notice, SaidOnceOnStandardErrorAndShownForSixSeconds) {
    fake::reset();
    fClearNotices();
    fSetLanguage(ELanguage::JA);
    testing::internal::CaptureStderr();
    fNotice(kNotRecorded, "cannot write 'dat/replay/x.tmp': No space left on device");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "morvane: This game is not recorded: cannot write 'dat/replay/x.tmp': No space "
              "left on device\n");
    EXPECT_EQ(fGetLanguage(), ELanguage::JA);

    const auto driver = fMakeNoticeDriver();
    int drawnFrames = 0;
    for (int frame = 0; frame < 400; ++frame) {
        EXPECT_EQ(driver->fSteps(), 1);  // never holds the scene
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
