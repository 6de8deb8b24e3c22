// A system without a converter for code page 932, as the browser's C library has none:
// the platform's conversion answers nothing. The game's text helper must then stop with
// an error, not hand the platform empty strings that draw as empty menus.
#include <gtest/gtest.h>

#include <string>

#include "platform/WideChar.h"
#include "util/Define.h"
#include "util/Encoding.h"

int WideCharToMultiByte(unsigned int, unsigned long, const char16_t*, int, char*, int, const char*,
                        int* usedDefaultChar) {
    if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
    return 0;
}

std::string fCodePageToUtf8(const char*, int) { return {}; }

namespace {

TEST(EncodingWithoutConverter, TextThatNeedsTheConverterIsAnError) {
    for (const char* text : {"スタート", "スコア:1200", "Morvane ver1.1 【】"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(fToMultiByteZ(text), CError);
        EXPECT_THROW(fToMultiByteString(text), CError);
    }
    try {
        fToMultiByteZ("おわる");
        FAIL() << "no error";
    } catch (const CError& e) {
        EXPECT_NE(std::string(e.what()).find("code page 932"), std::string::npos) << e.what();
    }
}

TEST(EncodingWithoutConverter, AsciiAndEmptyTextNeedNone) {
    // Code page 932 keeps ASCII as it is: the HUD's figures convert without a converter.
    EXPECT_EQ(fToMultiByteString("FPS60 1200"), "FPS60 1200");
    EXPECT_EQ(fToMultiByteZ(""), std::vector<char>{'\0'});
}

}  // namespace
