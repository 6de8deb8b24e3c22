// Shared helpers of the window toolkit and scene tests: a temporary working folder, a
// data tree of placeholder files the recording platform can load, and call filters.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"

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
    const char* const pngs[] = {"bg.png",
                                "taxi.png",
                                "police.png",
                                "medrover_normal.png",
                                "medrover_normal_on.png",
                                "medrover_yellow.png",
                                "medrover_yellow_on.png",
                                "ui_parts/window1_bg.png",
                                "ui_parts/window1_waku.png",
                                "ui_parts/window3_bg.png",
                                "ui_parts/window3_waku.png"};
    for (const char* name : pngs) fWritePngHeader(std::string("dat/image/") + name, 64, 64);
    for (int i = 1; i <= 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "dat/image/Explosion%02d.png", i);
        fWritePngHeader(name, 64, 64);
    }
    fWriteFile("dat/image/title_bg.jpg", {0xFF, 0xD8, 0xFF});
    for (const char* name : {"se017-0006.wav", "get_50.wav", "bom10.wav"}) {
        fWriteFile(std::string("dat/sound/") + name, {'R', 'I', 'F', 'F'});
    }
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
