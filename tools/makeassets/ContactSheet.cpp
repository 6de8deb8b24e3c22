/*
 * Lays the images named in the given order out on one labelled sheet, led by three mock game
 * screens composed from the same set. Images are looked up by name, and a missing one stops the
 * work with an exception. The sheet is built in two passes: the first gives each item a place and
 * finds the total height, the second paints.
 */
#include <algorithm>
#include <stdexcept>

#include "Painters.h"

namespace makeassets {

namespace {

constexpr Rgb kSheet{58, 60, 70};
constexpr Rgb kLabel{232, 232, 224};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kMenuText{67, 36, 18};
constexpr Rgb kMenuFocus{208, 182, 166};

const Canvas& need(const ImageSet& images, const std::string& name) {
    const auto it = images.find(name);
    if (it == images.end()) {
        throw std::runtime_error("contact sheet: image " + name + " was not made");
    }
    return it->second;
}

// A window as the game composes it: the fill layer at alpha 200, then the frame, both keyed.
void drawWindow(Canvas& screen, const ImageSet& images, const std::string& stem, int x, int y,
                int w, int h) {
    // The frame must follow the fill, or the translucent fill would tint it.
    screen.blend(composeNineSlice(need(images, stem + "_bg.png"), w, h, 20), x, y, 200, true);
    screen.blit(composeNineSlice(need(images, stem + "_waku.png"), w, h, 20), x, y, true);
}

// A frame of play as the stage draws it: road tiles, cars, an explosion, the vehicle, the HUD.
Canvas stagePreview(const PixelFont& font, const ImageSet& images) {
    Canvas screen(640, 480, kBlack);
    // Starting at -100 shows the road partway through a tile; copies land at x = -100, 156 and
    // 412.
    for (int x = -100; x < 640; x += 256) {
        screen.blit(need(images, "bg.png"), x, 0, false);
    }
    screen.blit(need(images, "taxi.png"), 330, 100, true);
    screen.blit(need(images, "police.png"), 470, 200, true);
    screen.blit(need(images, "taxi.png"), 250, 300, true);
    screen.blend(need(images, "Explosion06.png"), 110, 200 - 16, 200, true);
    screen.blit(need(images, "medrover_normal_on.png"), 40, 100, true);
    screen.blit(need(images, "medrover_yellow.png"), 40, 300, true);
    font.draw(screen, 0, 1, "SCORE:1200 TIME:24 1X", kBlack, 3);
    font.draw(screen, 400, 1, "COMBO:12", kBlack, 3);
    font.draw(screen, 0, 457, "Z:SIREN X:YELLOW UP/DOWN:LANE", kBlack, 3);
    return screen;
}

Canvas titlePreview(const PixelFont& font, const ImageSet& images) {
    // A copy, so that drawing the menu leaves the set's own title image untouched for its entry on
    // the sheet.
    Canvas screen = need(images, "title_bg.jpg");
    drawWindow(screen, images, "ui_parts/window3", 100, 310, 122, 112);
    // Goes over the window but under the text; the entry drawn on it switches to kMenuFocus,
    // because the bar has the colour of the other entries.
    screen.fillRect(100 + 8, 310 + 20, 106, 24, kMenuText);  // the focused entry's highlight
    font.draw(screen, 125, 310 + 25, "START", kMenuFocus, 2);
    font.draw(screen, 125, 310 + 49, "REPLAY", kMenuText, 2);
    font.draw(screen, 125, 310 + 73, "QUIT", kMenuText, 2);
    return screen;
}

Canvas stageClearPreview(const PixelFont& font, const ImageSet& images) {
    Canvas screen = stagePreview(font, images);
    drawWindow(screen, images, "ui_parts/window1", 80, 100, 386, 304);
    const char* lines[] = {"STAGE CLEAR", "CLEARED:12", "MISSED:3", "BEST COMBO:9"};
    for (int i = 0; i < 4; ++i) {
        // The lines start at y = 144, 210, 276 and 342, inside the window's span of 100..404.
        font.draw(screen, 80 + 25, 100 + 20 + 24 + i * 66, lines[i], kWhite, 4);
    }
    return screen;
}

// Holds its own copy of the picture, since the previews exist nowhere else.
struct Item {
    std::string label;
    Canvas image;
};

}  // namespace

Canvas paintContactSheet(const PixelFont& font, const ImageSet& images,
                         const std::vector<std::string>& order) {
    std::vector<Item> items;
    items.push_back({"PREVIEW: STAGE", stagePreview(font, images)});
    items.push_back({"PREVIEW: TITLE MENU", titlePreview(font, images)});
    items.push_back({"PREVIEW: STAGE CLEAR", stageClearPreview(font, images)});
    for (const std::string& name : order) {
        const Canvas& image = need(images, name);
        items.push_back(
            {name + " " + std::to_string(image.width()) + "x" + std::to_string(image.height()),
             image});
    }

    // Flow layout: left to right, wrapping at the sheet width.
    constexpr int kWidth = 1340;
    constexpr int kGap = 12;
    constexpr int kLabelScale = 2;
    const int labelHeight = font.height() * kLabelScale + 6;
    struct Place {
        int x, y;
    };
    // Runs parallel to items: places[i] is the top-left corner of the label of items[i], with the
    // image labelHeight below.
    std::vector<Place> places;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (const Item& item : items) {
        // A label can be wider than a small image, so the wider of the two sets the width and
        // neighbours never overlap.
        const int w = std::max(item.image.width(), font.measure(item.label) * kLabelScale);
        // With labels no wider than their images, the 640-pixel previews go at x = 12 and 664, as
        // 664 + 640 + 12 = 1316 fits in 1340; the third wraps. The second condition keeps an item
        // too wide for the sheet from leaving an empty row before it when it already starts one.
        if (x + w + kGap > kWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, labelHeight + item.image.height());
    }
    // y is still the top of the last row, so that row's height is added here.
    Canvas sheet(kWidth, y + rowHeight + kGap, kSheet);
    for (std::size_t i = 0; i < items.size(); ++i) {
        font.draw(sheet, places[i].x, places[i].y, items[i].label, kLabel, kLabelScale);
        // Unkeyed, so transparent areas show up as magenta.
        sheet.blit(items[i].image, places[i].x, places[i].y + labelHeight, false);
    }
    return sheet;
}

}  // namespace makeassets
