// The string literals of the game's sources: every text it can show comes from one, so
// tests that must cover every text (the code page, the web build's font) read them here.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// The contents of the "..." literals of a C++ source, comments left out; the simple
// escapes are undone, others are kept as written.
inline std::vector<std::string> fLiterals(const std::string& text) {
    std::vector<std::string> found;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (text[i] == '\'') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '\'' && text[j] != '\n')
                j += text[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (text[i] == '"' && i > 0 && text[i - 1] == 'R') {
            const size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t end = text.find(close, open);
            found.push_back(text.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (text[i] == '"') {
            std::string literal;
            size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] != '\\') {
                    literal += text[j];
                    continue;
                }
                const char e = text[++j];
                if (e == 'n')
                    literal += '\n';
                else if (e == 't')
                    literal += '\t';
                else if (e == '"' || e == '\\' || e == '\'')
                    literal += e;
                else
                    literal += std::string("\\") + e;
            }
            found.push_back(literal);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return found;
}

inline std::string fReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every literal of the .cpp and .h files below `folder`, but those of `skip` (a file name).
inline std::set<std::string> fSourceLiterals(const std::filesystem::path& folder,
                                             const std::string& skip = "") {
    std::set<std::string> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (entry.path().filename() == skip) continue;
        for (const std::string& s : fLiterals(fReadFile(entry.path()))) all.insert(s);
    }
    return all;
}

}  // namespace test_support
