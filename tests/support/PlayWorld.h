// What the play tests, the simulation tests and the game benchmark share: a working
// folder with the smallest dat/ tree a game needs, the shared services built as start-up
// builds them, random generators with chosen answers, a frame driver and an autopilot.
// Free of any test framework, so the benchmark can use it too.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameMain.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "scenes/CStage.h"
#include "support/TempFolder.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

namespace play {

namespace fs = std::filesystem;

// Scan codes of the keys the game is played with.
inline constexpr int kScanZ = 0x2C;
inline constexpr int kScanX = 0x2D;
inline constexpr int kScanUp = 0xC8;
inline constexpr int kScanDown = 0xD0;

// --- A tiny PNG writer: a real file (stored deflate), whose header gives the size. -----

inline uint32_t fCrc32(const unsigned char* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = ~0u;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

inline void fPutBe32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

inline void fPutChunk(std::vector<unsigned char>& out, const char* type,
                      const std::vector<unsigned char>& data) {
    fPutBe32(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    fPutBe32(out, fCrc32(body.data(), body.size()));
}

// A grey RGB image, made once per size.
inline const std::vector<unsigned char>& fMakePng(int width, int height) {
    static std::map<std::pair<int, int>, std::vector<unsigned char>> made;
    auto& png = made[{width, height}];
    if (!png.empty()) return png;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), 3 * static_cast<size_t>(width), 0x80);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.insert(z.end(), {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                           static_cast<unsigned char>(~n), static_cast<unsigned char>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    uint32_t a = 1, c = 0;
    for (unsigned char v : raw) {
        a = (a + v) % 65521;
        c = (c + a) % 65521;
    }
    fPutBe32(z, (c << 16) | a);

    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    fPutBe32(ihdr, static_cast<uint32_t>(width));
    fPutBe32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    fPutChunk(png, "IHDR", ihdr);
    fPutChunk(png, "IDAT", z);
    fPutChunk(png, "IEND", {});
    return png;
}

inline void fWriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    CTempFolder::fWrite(path.string(), bytes);
}

inline std::vector<unsigned char> fReadFile(const fs::path& path) {
    return CTempFolder::fRead(path.string());
}

// A fresh folder with dat/image, dat/sound and an empty dat/replay, made the working
// folder for the object's life.
class CDatFolder {
public:
    CDatFolder() {
        const fs::path image = "dat/image";
        fWriteFile(image / "bg.png", fMakePng(256, 480));
        for (const char* car :
             {"taxi.png", "police.png", "medrover_normal.png", "medrover_normal_on.png",
              "medrover_yellow.png", "medrover_yellow_on.png"}) {
            fWriteFile(image / car, fMakePng(128, 96));
        }
        for (int i = 1; i <= 16; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Explosion%02d.png", i);
            fWriteFile(image / name, fMakePng(64, 64));
        }
        for (const char* ui : {"ui_parts/window1_bg.png", "ui_parts/window1_waku.png",
                               "ui_parts/window3_bg.png", "ui_parts/window3_waku.png"}) {
            fWriteFile(image / ui, fMakePng(64, 64));
        }
        // The fake reads only the header, whatever the extension says.
        fWriteFile(image / "title_bg.jpg", fMakePng(640, 480));
        for (const char* se : {"se017-0006.wav", "get_50.wav", "bom10.wav"}) {
            fWriteFile(fs::path("dat/sound") / se, {'R', 'I', 'F', 'F'});
        }
        fs::create_directories("dat/replay");
        root = folder.fRoot();
    }

    const fs::path& fRoot() const { return root; }

    // Names of the files in dat/replay/ (temporary ones included).
    std::vector<std::string> fReplayFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "dat/replay"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    CTempFolder folder;  // first: made the working folder before anything is written
    fs::path root;
};

// The shared services in start-up's order (fonts, images, sounds, generator, keys),
// without the title menu.
inline void fBuildServices() {
    auto font = [](int size, int type) {
        return CreateFontToHandle(nullptr, size, 0, type, -1, -1, 0, -1, -1);
    };
    gFontSmall = font(16, kFontTypeAntialiasing);
    gFontHud = font(24, kFontTypeAntialiasing);
    gFontLarge = font(64, kFontTypeAntialiasingEdge);
    gFontMenu = font(16, kFontTypeAntialiasing);
    gFontResult = font(48, kFontTypeAntialiasing);
    gImageManager = std::make_shared<CImageManager>();
    gSoundManager = std::make_shared<CSoundManager>();
    gRandom = std::make_shared<CRandom>();
    gKeyManager = std::make_shared<CKeyManager>();
}

// --- Generators with chosen answers ---------------------------------------------------

// Every range answers its minimum (or maximum) and each call is noted.
class CBoundRandom : public CRandom {
public:
    explicit CBoundRandom(bool maximum = false) : CRandom(1), maximum(maximum) {}
    int32_t fGetRange(int32_t min, int32_t max) override {
        draws.emplace_back(min, max);
        return maximum ? max : min;
    }
    std::vector<std::pair<int32_t, int32_t>> draws;

private:
    bool maximum;
};

// Answers from a script in order, then the minimum; each call is noted.
class CScriptedRandom : public CRandom {
public:
    explicit CScriptedRandom(std::deque<int32_t> answers)
        : CRandom(1), answers(std::move(answers)) {}
    int32_t fGetRange(int32_t min, int32_t max) override {
        draws.emplace_back(min, max);
        if (answers.empty()) return min;
        const int32_t v = answers.front();
        answers.pop_front();
        return v;
    }
    std::vector<std::pair<int32_t, int32_t>> draws;

private:
    std::deque<int32_t> answers;
};

// --- Driving frames -------------------------------------------------------------------

// One frame as the main loop runs it, each step reading the current scene anew.
inline void fRunFrame() {
    ProcessMessage();
    std::shared_ptr<CScene> scene = gCurrentScene;
    scene->fProcessInput();
    scene = gCurrentScene;
    scene->fUpdate();
    ClsDrawScreen();
    scene = gCurrentScene;
    scene->fDraw();
    ScreenFlip();
}

// Plays a stage by reading what it shows: steers toward the nearest car, matches its
// livery most of the time, switches the siren now and then, takes lazy spells (so cars
// escape) and confirms each stage-clear window with Z after its 30-frame pause. Keys go
// up every other frame, so that each press is a new push.
class CAutoPilot {
public:
    void fPlan(const CStage& stage) {
        fake::releaseAllKeys();
        ++frame;
        if (stage.fIsGameOver()) return;
        if (stage.fGetSubScene() != nullptr) {
            // From the 31st frame on, Z goes down every other frame until it is taken.
            if (++windowFrames >= 31 && windowFrames % 2 == 1) fake::setKey(kScanZ, true);
            return;
        }
        windowFrames = 0;
        if (frame % 2 != 0) return;
        if (frame % 500 == 250) {
            fake::setKey(kScanZ, true);
            return;
        }
        if ((frame / 120) % 5 == 4) return;
        const COtherCar* target = nullptr;
        for (const OtherCarPtr& car : stage.fGetOtherCars()) {
            const double x = car->position->fGetX();
            if (car->alive && x > -60.0 && (target == nullptr || x < target->position->fGetX()))
                target = car.get();
        }
        if (target == nullptr) return;
        const CMedrover& me = stage.fGetPlayer();
        if (target->lane > me.lane) {
            fake::setKey(kScanUp, true);
        } else if (target->lane < me.lane) {
            fake::setKey(kScanDown, true);
        } else if (target->color != me.color && (frame / 60) % 3 != 0) {
            fake::setKey(kScanX, true);
        }
    }

private:
    int frame = 0;
    int windowFrames = 0;
};

}  // namespace play
