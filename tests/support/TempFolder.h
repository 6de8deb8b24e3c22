// A fresh temporary folder made the working folder for one test, restored and removed
// afterwards, so code that reads "dat/..." relative paths sees only what the test wrote.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os/Process.h"

class CTempFolder {
public:
    CTempFolder() : previous(std::filesystem::current_path()) {
        static std::atomic<int> counter{0};
        // Process ids come round again (under wine, the same few each run): a random part
        // keeps a folder an earlier run could not remove from being taken for this one's.
        static const std::string run = [] {
            uint32_t token = 0;
            os::fSystemRandom(&token, sizeof token);
            return std::to_string(os::fProcessId()) + "_" + std::to_string(token);
        }();
        root = std::filesystem::temp_directory_path() /
               ("morvane_test_" + run + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
    }
    ~CTempFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& fRoot() const { return root; }

    // Writes the bytes to a path relative to the folder, making its parent folders.
    static void fWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
        fWriteText(path, std::string(bytes.begin(), bytes.end()));
    }
    static void fWriteText(const std::string& path, const std::string& bytes) {
        const std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<unsigned char> fRead(const std::string& path) {
        const std::string text = fReadText(path);
        return {text.begin(), text.end()};
    }
    static std::string fReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names of the plain files directly in the working folder.
    static std::vector<std::string> fFileNames() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};

// A temporary working folder holding a copy of the game's data tree (images, masks and
// sounds from datDir; an empty replay folder).
class CGameFolder : public CTempFolder {
public:
    explicit CGameFolder(const std::filesystem::path& datDir) {
        std::filesystem::create_directories("dat/replay");
        for (const char* part : {"image", "mask", "sound"}) {
            std::filesystem::copy(datDir / part, std::filesystem::path("dat") / part,
                                  std::filesystem::copy_options::recursive);
        }
    }
};
