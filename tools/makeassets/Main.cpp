// makeassets <assets-source-dir> <output-dir>
//
// Writes every image and sound the game loads into <output-dir>/dat/ (image/, sound/, an empty
// mask/ and replay/, and icon.png), icons/ with the desktop icon at 128 and 256 px, and
// contact_sheet.png beside dat/ for looking the art over.
// The output depends only on the sources: the same sources give the same bytes on every run.

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Painters.h"
#include "PixelFont.h"
#include "PixelMap.h"
#include "Sound.h"
#include "SourceText.h"
#include "util/NamedFiles.h"

namespace fs = std::filesystem;
using namespace makeassets;

namespace {

// "Explosion01.png" .. : the frame number in two digits.
std::string explosionName(int frame) {
    const std::string digits = std::to_string(frame);
    return "Explosion" + std::string(digits.size() < 2 ? 1 : 0, '0') + digits + ".png";
}

void run(const fs::path& src, const fs::path& out) {
    const fs::path dat = out / "dat";
    for (const char* dir : {"image/ui_parts", "sound", "mask", "replay"}) {
        fs::create_directories(dat / dir);
    }

    const Palette palette(src / "palette.txt");
    const PixelFont font(src / "font.txt");
    ImageSet images;
    std::vector<std::string> order;  // contact sheet order
    const auto add = [&](const std::string& name, Canvas image) {
        order.push_back(name);
        images.insert_or_assign(name, std::move(image));
    };

    const PixelMap sedan(src / "sedan.pxm", palette);
    const PixelMap medrover(src / "medrover.pxm", palette);
    const PixelMap aid(src / "aid.pxm", palette);
    for (const PixelMap* map : {&sedan, &medrover, &aid}) {
        for (const std::string& variant : map->variants()) {
            add(variant, map->render(variant));
        }
    }
    {
        ParamFile road(src / "road.txt");
        add("bg.png", paintRoad(road, palette));
    }
    {
        ParamFile explosion(src / "explosion.txt");
        const std::vector<Canvas> frames = paintExplosion(explosion, palette);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            add(explosionName(static_cast<int>(i) + 1), frames[i]);
        }
    }
    for (const char* stem : {"window1", "window3"}) {
        ParamFile window(src / (std::string(stem) + ".txt"));
        auto [bg, waku] = paintWindow(window, palette);
        add(std::string("ui_parts/") + stem + "_bg.png", std::move(bg));
        add(std::string("ui_parts/") + stem + "_waku.png", std::move(waku));
    }
    ParamFile title(src / "title.txt");
    const int quality = title.integer("quality");
    if (quality < 50 || quality > 100) {
        title.one("quality").fail("JPG quality must be 50..100");
    }
    add("title_bg.jpg", paintTitle(title, palette, font, images));
    ParamFile iconParams(src / "icon.txt");
    const Canvas icon = paintIcon(iconParams, palette, medrover);

    // Every image the game asks for by name.
    for (const std::string& name : fNamedImages()) {
        if (images.count(name) == 0) {
            throw SourceError("the sources make no " + name + " (the game loads it)");
        }
    }
    for (const auto& [name, image] : images) {
        const fs::path path = dat / "image" / name;
        if (path.extension() == ".jpg") {
            saveJpg(image, path, quality);
        } else {
            savePng(image, path);
        }
    }
    savePng(icon, dat / "icon.png");
    // The desktop's larger icons: the same pixels in whole blocks, so edges stay hard.
    fs::create_directories(out / "icons");
    savePng(icon.scaled(2), out / "icons" / "morvane_128.png");
    savePng(icon.scaled(4), out / "icons" / "morvane_256.png");

    {
        ParamFile siren(src / "siren.txt");
        saveWav(synthSiren(siren), dat / "sound" / "se017-0006.wav");
        ParamFile chime(src / "chime.txt");
        saveWav(synthChime(chime), dat / "sound" / "get_50.wav");
        ParamFile boom(src / "boom.txt");
        saveWav(synthBoom(boom), dat / "sound" / "bom10.wav");
    }

    images.insert_or_assign("icon.png", icon);
    order.push_back("icon.png");
    savePng(paintContactSheet(font, images, order), out / "contact_sheet.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeassets <assets-source-dir> <output-dir>\n");
        return 2;
    }
    try {
        if (!fs::is_directory(argv[1])) {
            throw SourceError(std::string(argv[1]) + ": no such assets folder");
        }
        run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makeassets: error: %s\n", e.what());
        SDL_Quit();
        return 1;
    }
    SDL_Quit();
    return 0;
}
