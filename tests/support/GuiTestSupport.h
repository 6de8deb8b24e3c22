// Shared helpers of the window toolkit and scene tests: a temporary working folder, a
// data tree of placeholder files the recording platform can load, and call filters.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "util/NamedFiles.h"

namespace guitest {

using ::CTempFolder;

inline void fWriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    CTempFolder::fWrite(path, bytes);
}

// The start of a PNG: enough for the recording platform to read the size.
inline void fWritePngHeader(const std::string& path, uint32_t width, uint32_t height) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((v >> shift) & 0xFF);
    }
    fWriteFile(path, bytes);
}

// Every image and sound the game names, as placeholders; window sources are 64x64.
inline void fWriteGameTree() {
    for (const std::string& name : fNamedImages()) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
            fWriteFile("dat/image/" + name, {0xFF, 0xD8, 0xFF});
        } else {
            fWritePngHeader("dat/image/" + name, 64, 64);
        }
    }
    for (const std::string& name : fNamedSounds())
        fWriteFile("dat/sound/" + name, {'R', 'I', 'F', 'F'});
    std::filesystem::create_directories("dat/replay");
}

// Calls whose text starts with the prefix, e.g. "DrawGraph(".
inline std::vector<std::string> fCallsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : fake::calls()) {
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
}

}  // namespace guitest
