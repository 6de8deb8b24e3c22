/*
 * Breaks a time down in UTC and writes it as text: 0 gives "1970-01-01T00:00:00Z".
 */
#include "os/Clock.h"

namespace os {

std::tm fUtcTime(std::time_t t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    return utc;
}

std::string fUtcIso8601(std::time_t t) {
    const std::tm utc = fUtcTime(t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace os
