// The settings reader: any text gives settings within their ranges, never an exception;
// the same text always gives the same answer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "shell/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The reader says one line per broken setting: kept off the fuzzer's own output.
    static const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(devNull, 2);
    bool broken = false;
    const SSettings first = fParseSettings(text, "fuzz.toml", &broken);
    bool brokenAgain = false;
    const SSettings second = fParseSettings(text, "fuzz.toml", &brokenAgain);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    FUZZ_CHECK(broken == brokenAgain);
    FUZZ_CHECK(first.volume >= 0 && first.volume <= 100);
    FUZZ_CHECK(first.volume == second.volume && first.mute == second.mute &&
               first.fullscreen == second.fullscreen && first.language == second.language);
    for (const SKeyBinding& b : first.bindings) {
        for (const int code : b.scanCodes) FUZZ_CHECK(code >= 0 && code <= 0xFF);
    }
    return 0;
}
