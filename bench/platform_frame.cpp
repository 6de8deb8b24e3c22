// Frame cost of the SDL platform: a busy stage-like frame against a bare clear+flip, per
// renderer, with each of the platform's economies switched off in the same run to show
// what it saves, the busy frame split into its parts, and the busy frame in a full-screen
// window under each scale option.
//
//   bench_platform_frame [--renderers=software,opengl] [benchmark flags]
//
// Runs on SDL's offscreen video driver unless SDL_VIDEODRIVER says otherwise.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/Simd.h"
#include "platform/WideChar.h"
#include "platform/sdl/SdlTestHooks.h"

namespace {

using Clock = std::chrono::steady_clock;

// --- Pictures made for the run ------------------------------------------------------
constexpr uint32_t kKey = 0xFF00FF;

std::filesystem::path scratch() {
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("morvane_bench_frame_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string writePng(const char* name, int w, int h, const std::function<uint32_t(int, int)>& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = f(x, y);
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    const std::string path = (scratch() / name).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

std::string cp932(const std::u16string& text) {
    const int n = WideCharToMultiByte(0, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(0, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

struct Assets {
    int road = -1;      // 256x480, no key colour
    int car = -1;       // 128x96 on key colour
    int boom = -1;      // 64x64 on key colour
    int windowBg = -1;  // the two layers of a 300x160 window
    int windowFrame = -1;
    int hudFont = -1;
    int largeFont = -1;
    std::vector<std::string> hud;
};

Assets makeAssets() {
    Assets a;
    a.road = LoadGraph(writePng("road.png", 256, 480, [](int x, int y) -> uint32_t {
                           if (y < 40 || y > 440) return 0xC8C8A0;
                           if ((y == 150 || y == 250 || y == 350) && (x / 16) % 2 == 0)
                               return 0xF0F0F0;
                           return 0x505058 + static_cast<uint32_t>((x * 7 + y * 3) % 16);
                       }).c_str());
    a.car = LoadGraph(writePng("car.png", 128, 96, [](int x, int y) -> uint32_t {
                          const bool body = x > 6 && x < 122 && y > 30 && y < 78;
                          const bool cabin = x > 30 && x < 96 && y > 8 && y <= 30;
                          const int wx = x < 64 ? x - 32 : x - 96;
                          const bool wheel = wx * wx + (y - 78) * (y - 78) < 14 * 14;
                          if (wheel) return 0x202020;
                          if (cabin) return 0x80C0F0;
                          return body ? 0xF0C020 : kKey;
                      }).c_str());
    a.boom = LoadGraph(writePng("boom.png", 64, 64, [](int x, int y) -> uint32_t {
                           const double d = std::hypot(x - 31.5, y - 31.5);
                           if (d > 28) return kKey;
                           return d < 14 ? 0xFFF080 : 0xF06020;
                       }).c_str());
    a.windowBg = LoadGraph(
        writePng("window_bg.png", 300, 160, [](int, int) -> uint32_t { return 0x202840; }).c_str());
    a.windowFrame = LoadGraph(writePng("window_frame.png", 300, 160, [](int x, int y) -> uint32_t {
                                  const bool border = x < 6 || y < 6 || x >= 294 || y >= 154;
                                  return border ? 0xE0E0F0 : kKey;
                              }).c_str());
    a.hudFont = CreateFontToHandle(nullptr, 24, 0, kFontTypeAntialiasing);
    a.largeFont = CreateFontToHandle(nullptr, 64, 0, kFontTypeAntialiasingEdge);
    // The stage's head-up display.
    a.hud = {cp932(u"スコア:12350 残り時間:17 2速"), cp932(u"Combo:12"),
             cp932(u"Z:サイレン X:黄色くなる 上下:車線変更"), cp932(u"げーむおーばー")};
    return a;
}

// --- The frame and its parts --------------------------------------------------------
int gFrame = 0;
constexpr int kHudDraws = 32;

void drawRoad(const Assets& a) {
    const int scroll = (gFrame * 4) % 256;
    for (int i = 0; i < 4; ++i) DrawGraph(i * 256 - scroll, 0, a.road, 1);
}

void drawCars(const Assets& a) {
    for (int i = 0; i < 15; ++i) {
        const int x = 40 + (i * 97 + gFrame * 3) % 560;
        DrawGraph(x, 60 + (i % 3) * 100, a.car, 1);
    }
}

void drawRotated(const Assets& a) {
    SetDrawMode(1);
    for (int i = 0; i < 8; ++i) {
        SetDrawBlendMode(1, 255);
        DrawRotaGraph(80 + i * 70, 240, 2.0, (gFrame + i * 10) * 0.05, a.boom, 1, 0);
        SetDrawBlendMode(0, 0);
    }
}

void drawTranslucent(const Assets& a) {
    for (int i = 0; i < 4; ++i) {
        SetDrawBlendMode(1, 128);
        DrawGraph(60 + i * 140, 380, a.car, 1);
        SetDrawBlendMode(0, 0);
    }
}

void drawHud(const Assets& a) {
    DrawStringToHandle(0, 0, a.hud[0].c_str(), 0x000000, a.hudFont);
    DrawStringToHandle(400, 0, a.hud[1].c_str(), 0x000000, a.hudFont);
    DrawStringToHandle(0, 455, a.hud[2].c_str(), 0x000000, a.hudFont);
    DrawStringToHandle(100, 200, a.hud[3].c_str(), 0xC8C8C8, a.largeFont, 0x000000);
}

void drawWindow(const Assets& a) {
    SetDrawBlendMode(1, 200);
    DrawGraph(170, 160, a.windowBg, 0);
    SetDrawBlendMode(0, 0);
    DrawGraph(170, 160, a.windowFrame, 1);
}

void busyFrame(const Assets& a) {
    ClsDrawScreen();
    drawRoad(a);
    drawCars(a);
    drawRotated(a);
    drawTranslucent(a);
    drawHud(a);
    drawWindow(a);
    ScreenFlip();
}

// The window at this size under this scale option (changed only when it is not).
void inWindow(int w, int h, EScaleMode mode) {
    SPlatformOptions options = PlatformGetOptions();
    if (options.scale != mode) {
        options.scale = mode;
        PlatformSetOptions(options);
    }
    static int shownW = 0;
    static int shownH = 0;
    if (shownW != w || shownH != h) {
        fResizeWindow(w, h);
        ProcessMessage();
        shownW = w;
        shownH = h;
    }
}

void bareFrame() {
    ClsDrawScreen();
    ScreenFlip();
}

// --- Measuring ----------------------------------------------------------------------
struct Figures {
    double medianUs = 0;
    double p99Us = 0;
};
std::map<std::string, Figures> gFigures;  // "renderer/variant"

struct Variant {
    Variant(std::string n, std::function<void()> b, std::function<void()> p = {})
        : name(std::move(n)), body(std::move(b)), prepare(std::move(p)) {}
    std::string name;
    std::function<void()> body;
    std::function<void()> prepare;  // untimed, before each run of the body, if set
};

// Runs the variants in turn, one after the other in every iteration, and times each on
// its own: a comparison made this way sees the same machine load on both sides.
void timed(benchmark::State& state, const std::string& renderer,
           const std::vector<Variant>& variants) {
    for (int i = 0; i < 30; ++i)
        for (const Variant& v : variants) {  // warm caches, textures and the driver
            if (v.prepare) v.prepare();
            v.body();
        }
    std::vector<std::vector<double>> us(variants.size());
    for (auto _ : state) {
        for (size_t k = 0; k < variants.size(); ++k) {
            if (variants[k].prepare) variants[k].prepare();
            const auto t0 = Clock::now();
            variants[k].body();
            us[k].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        ++gFrame;
    }
    for (size_t k = 0; k < variants.size(); ++k) {
        std::vector<double>& v = us[k];
        std::sort(v.begin(), v.end());
        Figures f;
        f.medianUs = v[v.size() / 2];
        f.p99Us = v[std::min(v.size() - 1, v.size() * 99 / 100)];
        state.counters[variants[k].name] = f.medianUs;
        gFigures[renderer + "/" + variants[k].name] = f;
    }
}

void registerFrames(const std::string& renderer, const Assets& a, const Assets& alphaFormat,
                    const Assets& allKeyed, bool parts) {
    auto reg = [&](const std::string& name, std::vector<Variant> variants, int iterations = 400) {
        benchmark::RegisterBenchmark(
            (renderer + "/" + name).c_str(),
            [renderer, variants](benchmark::State& s) { timed(s, renderer, variants); })
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    // A clear and a flip, the same with one pixel drawn (a GL driver may clear without
    // rasterising anything: this is the least a frame with content costs), the busy frame.
    reg("frame", {{"bare", [] { bareFrame(); }},
                  {"one_pixel",
                   [] {
                       ClsDrawScreen();
                       DrawBox(0, 0, 1, 1, 0xFFFFFF, 1);
                       ScreenFlip();
                   }},
                  {"busy", [a] { busyFrame(a); }},
                  // The floor a software frame is held to: 16 full-frame copies.
                  {"memcpy16", [] {
                       static std::vector<uint32_t> from(640 * 480, 0x123456);
                       static std::vector<uint32_t> to(640 * 480);
                       for (int i = 0; i < 16; ++i) {
                           from[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
                           std::memcpy(to.data(), from.data(), from.size() * 4);
                           benchmark::DoNotOptimize(to.data());
                       }
                   }}});
    if (!parts) return;
    reg("opaque_copy", {{"busy_with_opaque_copy", [a] { busyFrame(a); }},
                        {"busy_without_opaque_copy", [allKeyed] { busyFrame(allKeyed); }}});
    if (renderer.rfind("software", 0) == 0) {
        reg("own_rotation",
            {{"busy_with_own_rotation", [a] { busyFrame(a); }}, {"busy_without_own_rotation", [a] {
                                                                     fSetOwnRotation(false);
                                                                     busyFrame(a);
                                                                     fSetOwnRotation(true);
                                                                 }}});
    }
    if (renderer.rfind("software", 0) == 0) {
        // The rotated part with the rows split into runs and blended as sampled, and
        // with every pixel tested and put through a row buffer.
        reg("rotation_runs", {{"rotated_by_runs",
                               [a] {
                                   ClsDrawScreen();
                                   drawRotated(a);
                                   ScreenFlip();
                               }},
                              {"rotated_by_rows", [a] {
                                   fSetRotationSpans(false);
                                   ClsDrawScreen();
                                   drawRotated(a);
                                   ScreenFlip();
                                   fSetRotationSpans(true);
                               }}});
    }
    if (renderer.rfind("software", 0) == 0) {
        reg("own_copy",
            {{"busy_with_own_copy", [a] { busyFrame(a); }}, {"busy_without_own_copy", [a] {
                                                                 fSetOwnCopy(false);
                                                                 busyFrame(a);
                                                                 fSetOwnCopy(true);
                                                             }}});
    }
    reg("opaque_format",
        {{"busy_with_opaque_format", [a] { busyFrame(a); }},
         {"busy_without_opaque_format", [alphaFormat] { busyFrame(alphaFormat); }}});
    reg("text_cache",
        {{"busy_with_text_cache", [a] { busyFrame(a); }}, {"busy_without_text_cache", [a] {
                                                               fSetTextCache(false);
                                                               busyFrame(a);
                                                               fSetTextCache(true);
                                                           }}});
    // Where a busy frame's time goes: each part alone between a clear and a flip.
    std::vector<Variant> partList = {{"parts_bare", [] { bareFrame(); }}};
    const std::pair<const char*, void (*)(const Assets&)> drawers[] = {
        {"road", drawRoad},       {"cars", drawCars},
        {"rotated", drawRotated}, {"translucent", drawTranslucent},
        {"hud", drawHud},         {"window", drawWindow}};
    for (const auto& [name, draw] : drawers) {
        partList.push_back({std::string("part_") + name, [a, draw = draw] {
                                ClsDrawScreen();
                                draw(a);
                                ScreenFlip();
                            }});
    }
    reg("parts", partList, 200);
    // The road tile (no key colour) with the trans flag, without it, and with the
    // opaque copy switched off.
    auto tiles = [a](int trans, int road) {
        ClsDrawScreen();
        for (int i = 0; i < 4; ++i) DrawGraph(i * 160, 0, road < 0 ? a.road : road, trans);
        ScreenFlip();
    };
    const int keyedRoad = allKeyed.road;
    reg("road_tiles",
        {{"road_trans0", [tiles] { tiles(0, -1); }},
         {"road_trans1", [tiles] { tiles(1, -1); }},
         {"road_trans1_without_opaque_copy", [tiles, keyedRoad] { tiles(1, keyedRoad); }}});
    // One HUD string drawn 32 times and carried out, cached and rasterised afresh.
    const std::string line = a.hud[2];
    const int font = a.hudFont;
    auto strings = [line, font](bool cache) {
        fSetTextCache(cache);
        for (int i = 0; i < kHudDraws; ++i) DrawStringToHandle(0, 455, line.c_str(), 0, font);
        fFlushDrawing();
        fSetTextCache(true);
    };
    reg("hud_string",
        {{"hud_x32_cached", [strings] { strings(true); }},
         {"hud_x32_uncached", [strings] { strings(false); }}},
        200);
    // Last: these leave the window full screen.
    if (renderer.rfind("software", 0) == 0) {
        // The busy frame in a full-screen 1920x1080 window under each scale option, the
        // window made by hand from the back buffer and by SDL's clear and scaled copy.
        struct Scaled {
            const char* name;
            EScaleMode mode;
        };
        for (const Scaled& m :
             {Scaled{"integer", EScaleMode::Integer}, Scaled{"sharp", EScaleMode::Sharp},
              Scaled{"smooth", EScaleMode::Smooth}}) {
            // Each variant starts from a flip of its own, untimed, which picks where its
            // frame is drawn (the window's corner by hand, the back buffer for SDL).
            // By hand also on the baseline vector unit (SSE2), where the processor has more.
            auto prepare = [mode = m.mode](bool own, ESimd level) {
                return [mode, own, level] {
                    inWindow(1920, 1080, mode);
                    fSetOwnScale(own);
                    fSimdUse(level);
                    bareFrame();
                };
            };
            const std::string name = std::string("scaled_") + m.name;
            reg(name,
                {{name + "_by_hand", [a] { busyFrame(a); }, prepare(true, fSimdBest())},
                 {name + "_by_hand_sse2", [a] { busyFrame(a); }, prepare(true, ESimd::Sse2)},
                 {name + "_by_sdl", [a] { busyFrame(a); }, prepare(false, fSimdBest())}},
                200);
        }
    }
}

// Runs the registered benchmarks under one renderer set-up.
bool runWith(const std::string& label, const char* driver, const char* fbAcceleration, bool parts) {
    ::setenv("SDL_RENDER_DRIVER", driver, 1);
    if (fbAcceleration != nullptr) {
        ::setenv("SDL_FRAMEBUFFER_ACCELERATION", fbAcceleration, 1);
    } else {
        ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }
    SetGraphMode(640, 480, 32, 60);
    ChangeWindowMode(1);
    SetWaitVSyncFlag(0);
    if (PlatformInit() != 0) {
        std::fprintf(stderr, "%s: no renderer\n", label.c_str());
        return false;
    }
    if (std::string(fRendererName()) != driver) {
        std::fprintf(stderr, "%s: asked for %s, got %s; skipped\n", label.c_str(), driver,
                     fRendererName());
        PlatformEnd();
        return false;
    }
    SetTransColor(255, 0, 255);
    SetDrawScreen(kScreenBack);
    SetDrawMode(1);
    // Every frame here is drawn: this times drawing, and a variant that differs only by a
    // switch repeats its neighbour's draws, which would otherwise not be drawn again.
    fSetFrameReuse(false);
    const Assets assets = makeAssets();
    // The same pictures uploaded with an alpha channel even where they are opaque.
    fSetOpaqueFormat(false);
    const Assets alphaFormat = makeAssets();
    fSetOpaqueFormat(true);
    // And with a keyed texture for every picture, key colour or not.
    fSetOpaqueFastPath(false);
    const Assets allKeyed = makeAssets();
    fSetOpaqueFastPath(true);
    registerFrames(label, assets, alphaFormat, allKeyed, parts);
    // A reporter of our own per run: the library's default one does not survive a
    // second run in one process.
    benchmark::ConsoleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    fSetOwnScale(true);  // the scaled frames leave it as their last variant set it
    fSimdUse(fSimdBest());
    PlatformEnd();
    return true;
}

void summary(const std::string& r) {
    auto get = [&](const std::string& name) -> const Figures* {
        auto it = gFigures.find(r + "/" + name);
        return it == gFigures.end() ? nullptr : &it->second;
    };
    const Figures* bare = get("bare");
    const Figures* busy = get("busy");
    if (bare == nullptr || busy == nullptr) return;
    std::printf("\n== %s\n", r.c_str());
    std::printf("  bare clear+flip   median %8.1f us  p99 %8.1f us\n", bare->medianUs, bare->p99Us);
    std::printf("  busy frame        median %8.1f us  p99 %8.1f us   busy/bare %.2fx (medians)\n",
                busy->medianUs, busy->p99Us, busy->medianUs / bare->medianUs);
    if (const Figures* floor = get("memcpy16"); floor != nullptr) {
        std::printf("  16 frame memcpys  median %8.1f us             busy/16 memcpys %.2fx\n",
                    floor->medianUs, busy->medianUs / floor->medianUs);
    }
    if (const Figures* one = get("one_pixel"); one != nullptr) {
        std::printf("  one pixel drawn   median %8.1f us  p99 %8.1f us   busy/one pixel %.2fx\n",
                    one->medianUs, one->p99Us, busy->medianUs / one->medianUs);
    }
    auto compare = [&](const char* with, const char* without, const char* what, double per) {
        const Figures* a = get(with);
        const Figures* b = get(without);
        if (a == nullptr || b == nullptr) return;
        std::printf("  %-30s %9.2f us, without %9.2f us: saves %.2f us (%.1fx)\n", what,
                    a->medianUs / per, b->medianUs / per, (b->medianUs - a->medianUs) / per,
                    b->medianUs / a->medianUs);
    };
    compare("busy_with_opaque_copy", "busy_without_opaque_copy", "opaque copy, busy frame", 1);
    compare("busy_with_text_cache", "busy_without_text_cache", "text cache, busy frame", 1);
    compare("busy_with_own_rotation", "busy_without_own_rotation", "own rotation, busy frame", 1);
    compare("rotated_by_runs", "rotated_by_rows", "runs, rotated part", 1);
    compare("busy_with_opaque_format", "busy_without_opaque_format", "opaque upload, busy frame",
            1);
    compare("road_trans1", "road_trans1_without_opaque_copy", "opaque copy, 4 road tiles", 1);
    compare("hud_x32_cached", "hud_x32_uncached", "text cache, per HUD string", kHudDraws);
    for (const char* mode : {"integer", "sharp", "smooth"}) {
        const std::string name = std::string("scaled_") + mode;
        compare((name + "_by_hand").c_str(), (name + "_by_sdl").c_str(),
                (std::string("1920x1080 ") + mode + ", busy frame").c_str(), 1);
        compare((name + "_by_hand").c_str(), (name + "_by_hand_sse2").c_str(),
                (std::string("  widest vectors over SSE2, ") + mode).c_str(), 1);
    }
    if (const Figures* t0 = get("road_trans0"); t0 != nullptr && get("road_trans1") != nullptr) {
        std::printf("  4 road tiles: trans 1 %.1f us, trans 0 %.1f us (%.2fx)\n",
                    get("road_trans1")->medianUs, t0->medianUs,
                    get("road_trans1")->medianUs / t0->medianUs);
    }
    bool header = false;
    for (const char* part : {"road", "cars", "rotated", "translucent", "hud", "window"}) {
        const Figures* p = get(std::string("part_") + part);
        const Figures* b = get("parts_bare");
        if (p == nullptr || b == nullptr) continue;
        if (!header) std::printf("  parts (clear + part + flip, minus bare clear+flip):\n");
        header = true;
        std::printf("    %-12s %8.1f us\n", part, p->medianUs - b->medianUs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderers = "software,opengl";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--renderers=", 0) == 0) {
            renderers = a.substr(12);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());

    std::vector<std::string> labels;
    size_t start = 0;
    while (start <= renderers.size()) {
        const size_t comma = renderers.find(',', start);
        const std::string r = renderers.substr(start, comma - start);
        if (!r.empty()) {
            if (runWith(r, r.c_str(), nullptr, true)) labels.push_back(r);
            // The software renderer presenting through a GL texture, as SDL does unless told.
            if (r == "software" && runWith("software_fb_accelerated", "software", "1", false)) {
                labels.push_back("software_fb_accelerated");
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (const std::string& l : labels) summary(l);
    std::error_code ignored;
    std::filesystem::remove_all(scratch(), ignored);
    return 0;
}
