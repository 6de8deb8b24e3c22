/*
 * Turns the text of settings.toml into an SSettings and back. Loading runs from fLoadSettings to
 * fParseSettings, which blanks the lines the parser must not see, lets toml++ parse the rest and
 * tries again without a line that fails. fReadTable and fReadKeys then copy the valid values over
 * a default-built SSettings, so a bad value leaves its field at the default, while a CReport
 * gathers the messages and raises the caller's broken flag. Saving takes the way back through
 * fSettingsText, which uses the same name tables, and fSaveSettings.
 */
#include "shell/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// The parser's own checks stay on in every build and throw instead of ending the game:
// toml++ 3.3 asserts (and, built optimised by clang, assumes) on some malformed table
// headers, and the file is the player's text.
// (A call, not a throw expression: the checks inside its noexcept accessors guard only
// against misuse by the caller, which would end the game as before.)
namespace {
// Carries no message: fParseSettings catches it by type, apart from toml::parse_error, and gives
// up on the whole file because a failed check names no line to leave out.
struct SParserFault {};
[[noreturn]] void fParserFault() { throw SParserFault{}; }
}  // namespace
#pragma push_macro("NDEBUG")
#undef NDEBUG
// Must be defined before the toml++ header is read, or the library uses its own definition. Both
// arms of the conditional are void, so the macro still works as an expression.
#define TOML_ASSERT(expr) ((expr) ? static_cast<void>(0) : fParserFault())
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")

namespace {

// The file's names of the game keys, in ENUM_GAME_KEY order.
constexpr const char* kGameKeyNames[KEY_COUNT] = {
    "left",       "up", "right", "down", "arrow_left", "arrow_up", "arrow_right",
    "arrow_down", "z",  "x",     "c",    "a",          "s",        "d",
    "space",      "f1", "f2",    "f3",   "f4",         "f5",       "f6",
    "f7",         "f8", "f9",    "f10",  "f11",        "f12",      "escape",
};

// Pad bits by name: the directions, then the buttons from 0x10 in the platform's order.
struct SPadName {
    // A single bit, so that masks can be built with OR and fPadNameFromBit can compare for
    // equality.
    int bit;
    const char* name;
};
// The order here is also the order in which fSettingsText lists a key's buttons: a mask of 0x30 is
// written as "a", "b".
constexpr SPadName kPadNames[] = {
    {0x1, "dpdown"},
    {0x2, "dpleft"},
    {0x4, "dpright"},
    {0x8, "dpup"},
    {0x10, "a"},
    {0x20, "b"},
    {0x40, "x"},
    {0x80, "y"},
    {0x100, "leftshoulder"},
    {0x200, "rightshoulder"},
    {0x400, "back"},
    {0x800, "start"},
    {0x1000, "leftstick"},
    {0x2000, "rightstick"},
};
// The mask of a game key that no pad button serves (see util/CKeyManager.cpp).
constexpr int kNoPadButton = static_cast<int>(0x80000000u);

// A name's index is cast straight to EScaleMode on reading and back on writing, so the order must
// follow the enum; the two lists below work the same way. fReadTable passes their lengths to
// fChoices as plain numbers, which must grow with the lists.
constexpr const char* kScaleNames[] = {"integer", "sharp", "smooth"};
constexpr const char* kRendererNames[] = {"auto", "software", "accelerated"};
constexpr const char* kLanguageNames[] = {"ja", "en"};

// Collects the broken settings of one file and writes them, one line each in the
// file's order, when it goes.
class CReport {
public:
    // Keeps the name by reference and the flag by pointer, so both must outlive the report. broken
    // may be null.
    CReport(const std::string& fileName, bool* broken) : fileName(fileName), broken(broken) {}
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;
    ~CReport() {
        // toml++ walks a table in key order, not file order, hence the sort. A stable one keeps
        // several messages about the same line in the order they were found.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, text] : lines) std::fputs(text.c_str(), stderr);
    }
    // The promise in the message holds because callers leave the field alone, in an SSettings that
    // began with its defaults.
    void fBroken(int64_t line, const std::string& setting, const std::string& why) {
        lines.emplace_back(line, "morvane: " + fileName + ":" + std::to_string(line) +
                                     ": setting '" + setting + "': " + why +
                                     "; the default is used\n");
        if (broken != nullptr) *broken = true;
    }
    void fWhole(const std::string& why) {
        // INT64_MAX sorts a message about the whole file after those about single lines.
        lines.emplace_back(INT64_MAX, "morvane: " + fileName + ": " + why + "\n");
        if (broken != nullptr) *broken = true;
    }

private:
    const std::string& fileName;
    bool* broken;
    std::vector<std::pair<int64_t, std::string>> lines;
};

int64_t fLine(const toml::node& node) { return static_cast<int64_t>(node.source().begin.line); }

std::string fQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control character
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // The escape takes six characters and a terminator.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string fChoices(const char* const* names, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Only the last name is joined with "or": the scale names give "integer", "sharp" or
        // "smooth".
        if (i > 0) text += i + 1 == count ? " or " : ", ";
        text += fQuoted(names[i]);
    }
    return text;
}

// Taking the array by reference lets N be deduced, so the search covers the whole list. The match
// is exact: "Sharp", or a value that is not a string, gives nullopt.
template <size_t N>
std::optional<int> fChoiceIndex(const toml::node& node, const char* const (&names)[N]) {
    const auto* s = node.as_string();
    if (s == nullptr) return std::nullopt;
    for (size_t i = 0; i < N; ++i) {
        if (s->get() == names[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

// A key list is one name or an array of names; nullopt with why set when broken.
std::optional<std::vector<std::string>> fNames(const toml::node& node, std::string& why) {
    // An empty array passes as an empty list, which is how the player clears a binding.
    std::vector<std::string> names;
    if (const auto* s = node.as_string()) {
        names.push_back(s->get());
        return names;
    }
    const auto* array = node.as_array();
    if (array == nullptr) {
        why = "must be a name or an array of names";
        return std::nullopt;
    }
    for (const toml::node& item : *array) {
        const auto* s = item.as_string();
        if (s == nullptr) {
            why = "must be a name or an array of names";
            return std::nullopt;
        }
        names.push_back(s->get());
    }
    return names;
}

// Fills one side of the bindings, the scan codes for [keys] or the pad masks for [pad], and leaves
// the other side alone. A game key the table does not name keeps its default.
void fReadKeys(const toml::table& table, bool pad, SSettings& settings, CReport& report) {
    const std::string prefix = pad ? "pad." : "keys.";
    for (const auto& [key, node] : table) {
        const std::string setting = prefix + std::string(key.str());
        const int gameKey = fGameKeyFromName(key.str());
        if (gameKey < 0) {
            report.fBroken(fLine(node), setting, "unknown game key");
            continue;
        }
        // Doubles as the error flag: if it is not empty after a name loop below, a name was
        // unknown.
        std::string why;
        const auto names = fNames(node, why);
        if (!names) {
            report.fBroken(fLine(node), setting, why);
            continue;
        }
        SKeyBinding& binding = settings.bindings[static_cast<size_t>(gameKey)];
        if (pad) {
            int mask = 0;
            for (const std::string& name : *names) {
                const int bit = fPadBitFromName(name);
                if (bit < 0) {
                    why = "unknown pad button " + fQuoted(name);
                    break;
                }
                // Order and repeats do not matter: "a" and "b" give 0x10 | 0x20 = 0x30.
                mask |= bit;
            }
            if (!why.empty()) {
                report.fBroken(fLine(node), setting, why);
                continue;
            }
            // An empty list is stored as the sign bit, not as 0. fSettingsText finds no named bit
            // in it and writes [] again.
            binding.padMask = mask == 0 ? kNoPadButton : mask;
        } else {
            // Collected apart from the binding, so that an unknown name late in the list leaves
            // all the default keys in place.
            std::vector<int32_t> codes;
            for (const std::string& name : *names) {
                const int code = PlatformScanCodeFromKeyName(name.c_str());
                if (code < 0) {
                    why = "unknown key name " + fQuoted(name);
                    break;
                }
                codes.push_back(code);
            }
            if (!why.empty()) {
                report.fBroken(fLine(node), setting, why);
                continue;
            }
            // Replaces the default keys rather than adding to them.
            binding.scanCodes = codes;
        }
    }
}

// Runs only once the text has parsed, so what it reports is an unknown name or a value of the
// wrong type or range, not syntax.
void fReadTable(const toml::table& root, SSettings& settings, CReport& report) {
    for (const auto& entry : root) {
        // Named, not bound: the lambda below takes node, which clang 14 cannot do for a
        // structured binding.
        const std::string name(entry.first.str());
        const toml::node& node = entry.second;
        const int64_t line = fLine(node);
        // Accepts TOML's own booleans only: 1 or a quoted "true" is reported and the field keeps
        // its default.
        auto flag = [&](bool& field) {
            if (const auto* b = node.as_boolean()) {
                field = b->get();
            } else {
                report.fBroken(line, name, "must be true or false");
            }
        };
        if (name == "fullscreen") {
            flag(settings.fullscreen);
        } else if (name == "vsync") {
            flag(settings.vsync);
        } else if (name == "mute") {
            flag(settings.mute);
        } else if (name == "pause_on_focus_loss") {
            flag(settings.pauseOnFocusLoss);
        } else if (name == "volume") {
            const auto* i = node.as_integer();
            // The range is checked on the 64-bit value, before it is narrowed to int. 101 is
            // refused, and so is 50.0, which TOML reads as a float.
            if (i != nullptr && i->get() >= 0 && i->get() <= 100) {
                settings.volume = static_cast<int>(i->get());
            } else {
                report.fBroken(line, name, "must be a whole number from 0 to 100");
            }
        } else if (name == "scale") {
            if (const auto i = fChoiceIndex(node, kScaleNames)) {
                settings.scale = static_cast<EScaleMode>(*i);
            } else {
                report.fBroken(line, name, "must be " + fChoices(kScaleNames, 3));
            }
        } else if (name == "renderer") {
            if (const auto i = fChoiceIndex(node, kRendererNames)) {
                settings.renderer = static_cast<ERendererChoice>(*i);
            } else {
                report.fBroken(line, name, "must be " + fChoices(kRendererNames, 3));
            }
        } else if (name == "language") {
            if (const auto i = fChoiceIndex(node, kLanguageNames)) {
                settings.language = static_cast<ELanguage>(*i);
            } else {
                report.fBroken(line, name, "must be " + fChoices(kLanguageNames, 2));
            }
        } else if (name == "keys" || name == "pad") {
            // Both a [keys] header and an inline keys = { ... } arrive here as a table.
            if (const auto* table = node.as_table()) {
                fReadKeys(*table, name == "pad", settings, report);
            } else {
                report.fBroken(line, name, "must be a table");
            }
        } else {
            report.fBroken(line, name, "unknown setting");
        }
    }
}

// The setting a broken line seems to set: its key, under the table it sits in.
std::string fSettingOnLine(const std::vector<std::string>& lines, size_t index) {
    // Returns a view into its argument, so the string must outlive the result. The \r is for files
    // with CRLF line ends, since fSplitLines cuts at \n only.
    auto trim = [](std::string_view s) {
        const size_t b = s.find_first_not_of(" \t\r");
        if (b == std::string_view::npos) return std::string_view{};
        const size_t e = s.find_last_not_of(" \t\r");
        return s.substr(b, e - b + 1);
    };
    // The nearest header above the line wins. This scans plain text because there is no parsed
    // table to ask when the syntax is broken: "z = [" below "[keys]" comes out as "keys.z".
    std::string table;
    for (size_t i = 0; i < index && i < lines.size(); ++i) {
        const std::string_view t = trim(lines[i]);
        if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
            table = std::string(trim(t.substr(1, t.find(']') - 1)));
        }
    }
    // An index past the last line has no text to quote.
    if (index >= lines.size()) return "(end of file)";
    const std::string_view line = trim(lines[index]);
    const size_t eq = line.find('=');
    const std::string_view key = trim(line.substr(0, eq));
    // Without an equals sign, or with nothing before it, there is no key to name, so up to 40
    // bytes of the line itself are shown.
    if (eq == std::string_view::npos || key.empty())
        return line.empty() ? "?" : std::string(line.substr(0, 40));
    return table.empty() ? std::string(key) : table + "." + std::string(key);
}

// A table header whose name starts with neither a key character nor a quote ("[[[",
// "[ {"): the line the parser would trip over, found before it does.
bool fIsBadTableHeader(std::string_view line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '[') return false;
    ++i;
    // A second bracket is stepped over too, so "[[pad]]" is judged by its p and "[[[" by its third
    // bracket.
    if (i < line.size() && line[i] == '[') ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A line that ends after its bracket is left for the parser to report.
    if (i >= line.size()) return false;
    // std::isalnum is undefined for negative values, hence the unsigned one.
    const auto c = static_cast<unsigned char>(line[i]);
    const bool keyStart = std::isalnum(c) != 0 || c == '_' || c == '-' || c == '"' || c == '\'' ||
                          c == ']' || c == '\r' || c == '#';
    return !keyStart;
}

// The lines holding a byte beyond ASCII outside quotes and comments. TOML allows none
// there, and toml++ 3.3's character tables reach an unreachable branch for many such
// characters (kana among them) instead of reporting them: these lines never reach it.
std::vector<size_t> fLinesWithStrayBytes(const std::vector<std::string>& lines) {
    std::vector<size_t> found;
    // Multi-line strings run across lines: 0 outside, '"' or '\'' inside one.
    char multi = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // Declared inside the line loop, so an unclosed one-line quote ends with its line, while
        // multi carries over to the next.
        char single = 0;  // a one-line string's quote
        bool stray = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // Matters only where c is a quote: three in a row open or close a multi-line string.
            const bool triple = i + 2 < line.size() && line[i + 1] == c && line[i + 2] == c;
            if (multi != 0) {
                // Only double-quoted strings have backslash escapes, so an escaped quote is
                // skipped and does not end the string. In a single-quoted string the backslash is
                // plain text.
                if (c == '\\' && multi == '"') {
                    ++i;
                } else if (c == multi && triple) {
                    multi = 0;
                    // Two here and one from the loop step over all three quotes.
                    i += 2;
                }
            } else if (single != 0) {
                if (c == '\\' && single == '"') {
                    ++i;
                } else if (c == single) {
                    single = 0;
                }
            } else if (c == '#') {
                break;
            } else if (c == '"' || c == '\'') {
                if (triple) {
                    multi = c;
                    i += 2;
                } else {
                    // An empty string comes this way too: its second quote closes it at once.
                    single = c;
                }
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                stray = true;
                break;
            }
        }
        // Indexes count from 0; fParseSettings adds 1 for its messages.
        if (stray) found.push_back(n);
    }
    return found;
}

// Keeps any \r on its line. Text that ends in \n yields an empty last line: "a\n" gives "a" and
// "", from which fJoinLines restores the exact text.
std::vector<std::string> fSplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets start equal the size, which is what makes that empty last line; empty text gives
    // one line as well.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string fJoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

std::array<SKeyBinding, KEY_COUNT> SSettings::fDefaultBindings() { return fDefaultKeyBindings(); }

const char* fGameKeyName(int gameKey) {
    if (gameKey < 0 || gameKey >= KEY_COUNT) return nullptr;
    return kGameKeyNames[gameKey];
}

// The names stand in enum order, so the index found is the game key itself: "up" gives 1.
int fGameKeyFromName(std::string_view name) {
    for (int k = 0; k < KEY_COUNT; ++k) {
        if (name == kGameKeyNames[k]) return k;
    }
    return -1;
}

int fPadBitFromName(std::string_view name) {
    for (const SPadName& p : kPadNames) {
        if (name == p.name) return p.bit;
    }
    return -1;
}

// Expects one bit: a combined mask such as 0x30 matches no entry and gives nullptr.
const char* fPadNameFromBit(int bit) {
    for (const SPadName& p : kPadNames) {
        if (bit == p.bit) return p.name;
    }
    return nullptr;
}

std::string fDefaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over in favour of HOME.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/morvane/settings.toml";
    const char* home = std::getenv("HOME");
    // fLoadSettings answers an empty path with the defaults and touches no file.
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/.config/morvane/settings.toml";
}

// Gives the defaults overlaid with the valid settings, or the plain defaults when the file is
// given up on. The messages are printed when report is destroyed, whichever return is taken.
SSettings fParseSettings(std::string_view text, const std::string& fileName, bool* broken) {
    // Cleared first, since CReport only ever raises it.
    if (broken != nullptr) *broken = false;
    CReport report(fileName, broken);
    SSettings settings;
    // A syntax error costs only its line: the line is reported, left out, and the rest
    // read again. Past a few errors the file is given up on as a whole.
    std::vector<std::string> lines = fSplitLines(text);
    constexpr int kMaxSyntaxErrors = 8;
    // Shared by both scans and the parse loop: up to seven faulty lines are left out, and the
    // eighth ends the reading.
    int errors = 0;
    for (const size_t i : fLinesWithStrayBytes(lines)) {
        report.fBroken(static_cast<int64_t>(i + 1), fSettingOnLine(lines, i),
                       "a character beyond ASCII outside quotes");
        // Emptied, not erased, so that the lines after it keep their numbers. The setting's name
        // is taken first, while the text is still there.
        lines[i].clear();
        if (++errors >= kMaxSyntaxErrors) {
            report.fWhole("too broken to read; every setting takes its default");
            return SSettings{};
        }
    }
    // Runs after the scan for stray bytes, so a line emptied there is not counted a second time.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!fIsBadTableHeader(lines[i])) continue;
        report.fBroken(static_cast<int64_t>(i + 1), fSettingOnLine(lines, i),
                       "a table name must start with a letter, a digit or a quote");
        lines[i].clear();
        if (++errors >= kMaxSyntaxErrors) {
            report.fWhole("too broken to read; every setting takes its default");
            return SSettings{};
        }
    }
    std::string current = errors > 0 ? fJoinLines(lines) : std::string(text);
    for (int attempt = errors;; ++attempt) {
        try {
            const toml::table root = toml::parse(current, fileName);
            // A failed parse throws before this call, so settings still holds the untouched
            // defaults at each new attempt.
            fReadTable(root, settings, report);
            return settings;
        } catch (const SParserFault&) {
            report.fWhole("the file could not be read; every setting takes its default");
            return SSettings{};
        } catch (const toml::parse_error& error) {
            const auto line = static_cast<size_t>(error.source().begin.line);
            // Messages count from 1 and the vector from 0; a reported line of 0 is held at index 0
            // so that the unsigned subtraction cannot wrap.
            const size_t index = line > 0 ? line - 1 : 0;
            report.fBroken(static_cast<int64_t>(line), fSettingOnLine(lines, index),
                           std::string(error.description()));
            // Emptying a line that is already empty would leave the text as it was and bring the
            // same error back, so that case gives up, as does a position past the end.
            if (attempt + 1 >= kMaxSyntaxErrors || index >= lines.size() || lines[index].empty()) {
                report.fWhole("too broken to read; every setting takes its default");
                return SSettings{};
            }
            lines[index].clear();
            current = fJoinLines(lines);
        }
    }
}

SSettings fLoadSettings(const std::string& path, bool* broken) {
    if (broken != nullptr) *broken = false;
    std::error_code ec;
    // A missing file is no fault: broken stays false and nothing is printed. With the error_code,
    // exists does not throw on a failed lookup.
    if (path.empty() || !std::filesystem::exists(path, ec)) return SSettings{};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Only the state of in counts. An empty file puts the failure on text instead, and so still
    // parses, to the defaults.
    if (!in || in.bad()) {
        std::fprintf(stderr, "morvane: %s: cannot be read; every setting takes its default\n",
                     path.c_str());
        if (broken != nullptr) *broken = true;
        return SSettings{};
    }
    return fParseSettings(text.str(), path, broken);
}

// The plain settings must come before the first table header, because in TOML every key after a
// header belongs to that table.
std::string fSettingsText(const SSettings& s) {
    std::ostringstream out;
    auto flag = [](bool b) { return b ? "true" : "false"; };
    out << "# Morvane's settings. The game rewrites this file when a setting changes in play.\n"
        << "fullscreen = " << flag(s.fullscreen) << "\n"
        << "scale = " << fQuoted(kScaleNames[static_cast<int>(s.scale)]) << "\n"
        << "renderer = " << fQuoted(kRendererNames[static_cast<int>(s.renderer)]) << "\n"
        << "vsync = " << flag(s.vsync) << "\n"
        << "volume = " << s.volume << "\n"
        << "mute = " << flag(s.mute) << "\n"
        << "pause_on_focus_loss = " << flag(s.pauseOnFocusLoss) << "\n"
        << "language = " << fQuoted(kLanguageNames[static_cast<int>(s.language)]) << "\n";
    out << "\n# The keyboard keys of each game key, by their SDL names.\n[keys]\n";
    for (int k = 0; k < KEY_COUNT; ++k) {
        out << kGameKeyNames[k] << " = [";
        const auto& codes = s.bindings[static_cast<size_t>(k)].scanCodes;
        bool first = true;
        for (const int32_t code : codes) {
            const char* name = PlatformKeyNameFromScanCode(code);
            // A code without a name could not be read back, so it is left out.
            if (name == nullptr || name[0] == '\0') continue;
            out << (first ? "" : ", ") << fQuoted(name);
            first = false;
        }
        // A game key with no names left gets [], which fReadKeys reads as a cleared binding.
        out << "]\n";
    }
    out << "\n# The pad buttons of each game key: a b x y leftshoulder rightshoulder back start\n"
        << "# leftstick rightstick, and the directions dpdown dpleft dpright dpup.\n[pad]\n";
    for (int k = 0; k < KEY_COUNT; ++k) {
        out << kGameKeyNames[k] << " = [";
        const int mask = s.bindings[static_cast<size_t>(k)].padMask;
        bool first = true;
        for (const SPadName& p : kPadNames) {
            if ((mask & p.bit) == 0) continue;
            out << (first ? "" : ", ") << fQuoted(p.name);
            first = false;
        }
        out << "]\n";
    }
    return out.str();
}

bool fSaveSettings(const SSettings& settings, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent to create. The error is not examined here: if the folder is
    // lacking, fopen fails and that is reported below.
    if (!parent.empty()) fs::create_directories(parent, ec);
    // Written beside the file and renamed over it: a reader sees the old or the new file.
    const std::string temp = path + ".tmp." + std::to_string(static_cast<long>(getpid()));
    const std::string text = fSettingsText(settings);
    // The process id in the name keeps two running instances from writing into the same temporary
    // file.
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // The call stands before "&& ok" so that each step runs even after a failure and the file
        // is closed in any case. fflush empties the C buffer into the system and fsync sends it to
        // the disk, both before the rename, so the new name does not come to stand for unwritten
        // data.
        ok = std::fflush(file) == 0 && ok;
        ok = fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "morvane: the settings could not be saved to %s\n", path.c_str());
        // Removes a half-written temporary file; the settings file itself has not been replaced at
        // this point.
        std::remove(temp.c_str());
    }
    return ok;
}
