#pragma once
// The text formats of assets/: line-oriented, '#' starts a comment line, words are separated
// by blanks. Blocks of raw rows (pixel maps, glyphs) run from a "rows"/"glyph" line to "end".
// Every error names the file and line so a broken source is easy to find.

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"

namespace makeassets {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SourceLine {
    std::string file;  // file name as shown in messages
    int number = 0;    // 1-based
    std::string text;  // the raw line
    std::vector<std::string> words;

    [[noreturn]] void fail(const std::string& message) const;
    // The word at index i, failing with a message that names the setting when it is missing.
    const std::string& word(std::size_t i) const;
    int integer(std::size_t i) const;
    double real(std::size_t i) const;
};

class SourceFile {
public:
    // Fails with a SourceError when the file cannot be read.
    explicit SourceFile(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    // The next line that is neither blank nor a comment; false at the end of the file.
    bool nextDirective(SourceLine& line);
    // Raw lines up to (not including) a line reading "end"; fails at the end of the file.
    std::vector<SourceLine> rowsUntilEnd(const SourceLine& opener);
    [[noreturn]] void failAtEnd(const std::string& message) const;

private:
    SourceLine lineAt(std::size_t i) const;

    std::string name_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Named colours shared by every picture: "name r g b" lines. "clear" is always the key colour.
class Palette {
public:
    explicit Palette(const std::filesystem::path& path);
    // A palette name or #rrggbb.
    Rgb colour(const SourceLine& line, std::size_t wordIndex) const;
    bool has(const std::string& name) const { return colours_.count(name) != 0; }

private:
    std::map<std::string, Rgb> colours_;
};

// A parameter file: each directive line is "key value...". Keys may repeat (ordered lists such as
// gradient stops). Keys nobody asked for are reported by finish(), which catches misspellings.
class ParamFile {
public:
    explicit ParamFile(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    const SourceLine& one(const std::string& key);
    std::vector<SourceLine> all(const std::string& key);
    bool has(const std::string& key) const;
    int integer(const std::string& key, std::size_t i = 1) { return one(key).integer(i); }
    double real(const std::string& key, std::size_t i = 1) { return one(key).real(i); }
    Rgb colour(const Palette& palette, const std::string& key, std::size_t i = 1) {
        return palette.colour(one(key), i);
    }
    std::vector<Rgb> colours(const Palette& palette, const std::string& key);
    void finish() const;

private:
    std::string name_;
    std::vector<SourceLine> lines_;
    std::set<std::string> used_;
};

}  // namespace makeassets
