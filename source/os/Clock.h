// The calendar: a moment of the system clock as the UTC date and time.
#pragma once

#include <ctime>
#include <string>

namespace os {

// The UTC calendar time of t (thread-safe, unlike std::gmtime).
std::tm fUtcTime(std::time_t t);
// t as "YYYY-MM-DDTHH:MM:SSZ".
std::string fUtcIso8601(std::time_t t);

}  // namespace os
