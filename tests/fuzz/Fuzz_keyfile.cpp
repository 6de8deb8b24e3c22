// The key-record reader: any file gives, frame by frame, exactly the keys its 112-byte
// frames hold (a non-zero word is down), then every key up once the whole frames are
// used; Escape and F1 follow the live devices (none held here), never the file.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/fake/FakePlatform.h"
#include "util/CKeyManager.h"

namespace {

uint32_t fWord(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        fake::reset();
        fake::setRecording(false);
        return true;
    }();
    (void)quiet;
    const std::string& path = fuzz::fInputFile(data, size);
    CKeyPlayer player(path);
    player.fUpdate();  // not playing: nothing read, all up
    for (int k = 0; k < KEY_COUNT; ++k)
        FUZZ_CHECK(!player.fIsPressed(static_cast<ENUM_GAME_KEY>(k)));
    player.fStartPlayback();
    const size_t frames = size / 112;
    for (size_t f = 0; f < frames + 3; ++f) {
        player.fUpdate();
        for (int k = 0; k < KEY_COUNT; ++k) {
            const auto key = static_cast<ENUM_GAME_KEY>(k);
            const bool live = key == ENUM_GAME_KEY::KEY_ESCAPE || key == ENUM_GAME_KEY::KEY_F1;
            const bool expected = !live && f < frames && fWord(data + 112 * f + 4 * k) != 0;
            FUZZ_CHECK(player.fIsPressed(key) == expected);
        }
        // The direction follows the four held flags, left before right, up before down.
        const EDirectionTenkey d = player.fGetDirection();
        FUZZ_CHECK(d == fDirectionFrom(player.fIsPressed(ENUM_GAME_KEY::LEFT),
                                       player.fIsPressed(ENUM_GAME_KEY::UP),
                                       player.fIsPressed(ENUM_GAME_KEY::RIGHT),
                                       player.fIsPressed(ENUM_GAME_KEY::DOWN)));
    }
    player.fEndPlayback();
    player.fUpdate();
    return 0;
}
