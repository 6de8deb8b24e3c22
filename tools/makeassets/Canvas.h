#pragma once
// An RGB picture in memory: what every painter draws into and what the tool saves.
// Transparent pixels are the colour key, magenta; there is no alpha channel anywhere.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace makeassets {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The game's colour key.
inline constexpr Rgb kClear{255, 0, 255};

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = kClear);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    // Writes one pixel; points outside the canvas are ignored so painters may overhang.
    void plot(int x, int y, Rgb colour);
    void fillRect(int x, int y, int w, int h, Rgb colour);

    // Copies src with its top-left corner at (x, y); keyed skips magenta source pixels.
    void blit(const Canvas& src, int x, int y, bool keyed);
    // Copies the rectangle (sx, sy, w, h) of src to (dx, dy), unkeyed.
    void blitPart(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    // Mixes src over this canvas at alpha/255, skipping magenta source pixels when keyed;
    // only the contact sheet's previews use it, never a game image.
    void blend(const Canvas& src, int x, int y, int alpha, bool keyed);

    // Every pixel becomes a factor x factor block (nearest neighbour, so edges stay hard).
    Canvas scaled(int factor) const;

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Both writers produce the same bytes for the same canvas (no time stamps in either format).
void savePng(const Canvas& canvas, const std::filesystem::path& path);
void saveJpg(const Canvas& canvas, const std::filesystem::path& path, int quality);

}  // namespace makeassets
