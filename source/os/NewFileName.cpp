/*
 * Reads the process id back out of a temporary file's name in the form fCreateTemporary gives it:
 * "a.json.1234-7.tmp" yields 1234, and a name of another shape yields -1.
 */
#include <algorithm>
#include <string_view>

#include "os/NewFile.h"

namespace os {

long long fTemporaryFileOwner(const std::string& name) {
    std::string_view rest = name;
    if (rest.size() < 4 || rest.substr(rest.size() - 4) != ".tmp") return -1;
    rest.remove_suffix(4);
    const size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return -1;
    rest.remove_prefix(dot + 1);
    const size_t dash = rest.find('-');
    const auto digits = [](std::string_view v) {
        // At most ten digits, so the std::stoll below can neither overflow nor throw.
        return !v.empty() && v.size() <= 10 &&
               std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return -1;
    return std::stoll(std::string(rest.substr(0, dash)));
}

}  // namespace os
