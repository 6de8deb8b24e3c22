// Fonts and text: the default typeface (SdlFontFind.h), widths, and drawing with a
// cache of rendered strings.
#include "platform/sdl/SdlText.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/WideChar.h"
#include "platform/sdl/SdlDraw.h"
#include "platform/sdl/SdlFontFile.h"
#include "platform/sdl/SdlFontFind.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSoftDraw.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlTestHooks.h"
#include "platform/sdl/SdlUtf8.h"
#include "platform/sdl/SdlWindow.h"

using namespace sdlplat;

namespace {

// Every text the game draws (menus, HUD, result and pause windows): the face must have
// each character, or the player sees empty boxes.
// clang-format off
constexpr const char* kGameTexts[] = {
    "スタート", "リプレイ", "おわる", "つづける", "タイトルへ",
    "【ステージクリア】", "倒した数:", "逃した数:", "最大コンボ数:",
    "スコア:", " 残り時間:", "1速", "げーむおーばー",
    "Z:サイレン X:黄色くなる 上下:車線変更", "0123456789",
    "音量", "（消音）", "リプレイのデータが終わりました",
    "このゲームは記録されません", "リプレイを保存できませんでした", "リプレイを再生できません",
    "きろく", "もどる", "ベスト10の圏外", "一時停止", "順位", "日付",
    "改ざんされた記録を除外:", "確かめられた記録はまだありません",
    "リプレイ中",
    "{}: フォルダで、ふつうのファイルではありません",
    "{}: FIFO で、ふつうのファイルではありません",
    "{}: ソケットで、ふつうのファイルではありません",
    "{}: デバイスで、ふつうのファイルではありません",
    "{}: ふつうのファイルではありません",
    "{}: {} バイト、シードはちょうど {} バイトです",
    "フォルダ「{}」を作れません: {}",
    "「{}」を作れません: {}",
    "「{}」に書き込めません: {}",
    "設定ファイルを読めませんでした",
    "{}: すべての設定を初期値にしました",
    "無視した設定があります",
    "十字上",
    "十字下",
    "十字左",
    "十字右",
    "十字上下",
    "せってい",
    "あそびかた",
    "オン",
    "オフ",
    "上（車線・カーソル）",
    "下（車線・カーソル）",
    "矢印 左",
    "矢印 上",
    "矢印 右",
    "矢印 下",
    "サイレン・決定",
    "色の切り替え・もどる",
    "スペース",
    "音と画面",
    "キー1",
    "キー2",
    "パッド",
    "？",
    "十字:えらぶ・かえる  A:決定  B:もどる  X:消す",
    "上下:えらぶ  左右:かえる",
    "決定",
    "全画面",
    "拡大のしかた",
    "垂直同期",
    "言語 / Language",
    "ほかのウィンドウに移ったら一時停止",
    "色の手がかり（形で示す）",
    "キーとボタンをすべて元に戻す",
    "整数倍",
    "くっきり",
    "日本語",
    "ボタンを押してください",
    "キーを押してください",
    "やめる",
    "同じキーを使っています:",
    "▲",
    "▼",
    "キーとボタン",
    "ゲームでは使わないキー",
    "→",
    "←",
    "同じ色の車は消せて、ちがう色の車とはぶつかる",
    "黄色とタクシー: 同じ色",
    "消える +100×ステージ",
    "ふつうとパトカー: 同じ色",
    "消える +300×ステージ",
    "ぶつかる -1000",
    "色の手がかり: 黄色のときは屋根にタクシーの表示",
    "色を切り替える（ふつう・黄色）",
    "当たるのは同じ車線の車だけ。",
    "よけて通りすぎた車も見逃し: コンボが切れる。",
    "つぎへ",
    "↑",
    "↓",
    "車線を変える（3車線）",
    "音と光だけで、",
    "当たりには関係ない",
    "4ステージ、1ステージ25秒",
    "ステージごとに速く、得点も倍に",
    "パトカー",
    "ぶつかる: -1000（どのステージでも）",
    "ステージの終わりに結果: 倒した数・逃した数・最大コンボ数",
    "次のステージへ",
    "4ステージのあとで、げーむおーばー",
    "まえへ",
    "早送り",
    "一時停止・再開",
    "コマ送り",
    "C: ファイルに書き出す", "リプレイをファイルに書き出しました", "リプレイを書き出せませんでした",
    "ゲームを終えてから開いてください",
    "記録を確かめています:", "順位を確かめています",
};
// clang-format on

// A HUD draws the same few strings every frame; rasterising one costs some 10-45 us more
// than drawing it from here. Kept for two seconds after it was last drawn, and never more
// than these.
constexpr size_t kCacheEntries = 512;
constexpr size_t kCachePixels = 2u << 20;
constexpr uint64_t kKeepFrames = 120;

struct Font {
    // Opened at its first use or in the first frame's wait (fOpenWaitingFonts), unless
    // it is the first of its face: each open reads the face anew, 0.5 ms for the game's.
    FontFile file;
    bool edge = false;
    bool opened = false;
    TTF_Font* plain = nullptr;
    // Edge fonts draw their edge from the same face grown by the 1 px outline for the
    // while (rasterise): a face of its own would hold its tables twice.
    int size = 0;
    int thickness = 0;
    bool antialias = true;
    std::unordered_map<uint32_t, int> advances;
};

struct TextKey {
    int font;
    uint32_t color;
    uint32_t edge;
    std::string text;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        for (uint64_t v : {static_cast<uint64_t>(k.font), static_cast<uint64_t>(k.color),
                           static_cast<uint64_t>(k.edge)}) {
            h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        }
        return h;
    }
};

struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // The texture's ARGB pixels, kept for the software renderer to blend itself.
    std::vector<uint32_t> pixels;
    // The box around its pixels that are not fully clear: the line's empty rows above
    // and below the letters, and its empty ends, blend to nothing and are left out.
    int inkX = 0;
    int inkY = 0;
    int inkW = 0;
    int inkH = 0;
    uint64_t lastFrame = 0;  // the flip it was last drawn before (TextCache)
};

void findInk(RenderedText& r) {
    int left = r.width;
    int right = 0;
    int top = r.height;
    int bottom = 0;
    for (int y = 0; y < r.height; ++y) {
        const uint32_t* row = r.pixels.data() + static_cast<size_t>(y) * r.width;
        for (int x = 0; x < r.width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (left >= right) return;
    r.inkX = left;
    r.inkY = top;
    r.inkW = right - left;
    r.inkH = bottom - top;
}

// Rendered strings, kept while they are drawn: one not drawn for kKeepFrames flips (a
// HUD string that changed, a screen left) goes, and the least recently drawn go first
// beyond the limits.
class TextCache {
public:
    ~TextCache() { clear(); }

    RenderedText* find(const TextKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->second.lastFrame = frame_;
        return &it->second->second;
    }

    RenderedText* add(TextKey key, RenderedText text) {
        pixels_ += static_cast<size_t>(text.width) * text.height;
        text.lastFrame = frame_;
        entries_.emplace_front(std::move(key), std::move(text));
        index_.emplace(entries_.front().first, entries_.begin());
        while (entries_.size() > 1 && (entries_.size() > kCacheEntries || pixels_ > kCachePixels)) {
            evict(std::prev(entries_.end()));
        }
        return &entries_.front().second;
    }

    void clear() {
        while (!entries_.empty()) evict(entries_.begin());
    }

    // A flip: the strings drawn last a while ago go.
    void endFrame() {
        ++frame_;
        while (!entries_.empty() && frame_ - entries_.back().second.lastFrame > kKeepFrames) {
            evict(std::prev(entries_.end()));
        }
    }

private:
    using Entries = std::list<std::pair<TextKey, RenderedText>>;

    void evict(Entries::iterator it) {
        pixels_ -= static_cast<size_t>(it->second.width) * it->second.height;
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        index_.erase(it->first);
        entries_.erase(it);
    }

    Entries entries_;
    std::unordered_map<TextKey, Entries::iterator, TextKeyHash> index_;
    size_t pixels_ = 0;
    uint64_t frame_ = 0;
};

struct TextState {
    bool ready = false;
    // The game's face: reading fontconfig's configuration to find it takes some 8-10 ms,
    // which the cache of the last answer (SdlFontCache.h) mostly spares.
    FontFile defaultFile;
    bool haveDefault = false;
    bool fromCache = false;
    int defaultSize = 16;
    std::unordered_map<int, Font> fonts;
    // Faces (file, index) that opened here once: later fonts of them wait to be opened.
    std::set<std::pair<std::string, int>> openedFaces;
    TextCache cache;
    int rasterCount = 0;
};

TextState& text() {
    static TextState t;
    return t;
}

TTF_Font* openFace(const FontFile& file, int size) {
    SDL_RWops* rw = fOpenFontFile(file.path);
    return rw != nullptr ? TTF_OpenFontIndexRW(rw, 1, size, file.index) : nullptr;
}

// Opens a font made earlier, once; false when its face cannot be opened.
bool openFont(Font& font) {
    if (font.opened) return font.plain != nullptr;
    font.opened = true;
    // Fonts of one face and size share the opened one, edge or not (fonts are closed only
    // all together, by fEndText).
    for (const auto& [handle, other] : text().fonts) {
        if (other.plain != nullptr && other.file.path == font.file.path &&
            other.file.index == font.file.index && other.size == font.size) {
            font.plain = other.plain;
            return true;
        }
    }
    font.plain = openFace(font.file, font.size);
    if (font.plain == nullptr) {
        std::fprintf(stderr, "morvane: cannot open font %s: %s\n", font.file.path.c_str(),
                     TTF_GetError());
        return false;
    }
    return true;
}

Font* findFontHandle(int font) {
    auto& fonts = text().fonts;
    auto it = fonts.find(font);
    return it == fonts.end() ? nullptr : &it->second;
}

int advanceOf(Font& font, uint32_t cp) {
    auto it = font.advances.find(cp);
    if (it != font.advances.end()) return it->second;
    int advance = 0;
    if (TTF_GlyphMetrics32(font.plain, cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        advance = 0;
    }
    font.advances.emplace(cp, advance);
    return advance;
}

SDL_Color toColor(uint32_t c) {
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                     255};
}

SDL_Surface* renderLayer(TTF_Font* f, const std::string& utf8, uint32_t color, bool antialias) {
    SDL_Surface* s = antialias ? TTF_RenderUTF8_Blended(f, utf8.c_str(), toColor(color))
                               : TTF_RenderUTF8_Solid(f, utf8.c_str(), toColor(color));
    if (s == nullptr || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

// Straight-alpha "over" of the fill onto the edge layer at (dx, dy).
void composite(SDL_Surface* edge, SDL_Surface* fill, int dx, int dy) {
    for (int y = 0; y < fill->h && y + dy < edge->h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(fill->pixels) + static_cast<size_t>(y) * fill->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(edge->pixels) +
                                                static_cast<size_t>(y + dy) * edge->pitch);
        for (int x = 0; x < fill->w && x + dx < edge->w; ++x) {
            const uint32_t s = src[x];
            const uint32_t sa = s >> 24;
            if (sa == 0) continue;
            uint32_t& d = dst[x + dx];
            const uint32_t da = d >> 24;
            const uint32_t oa = sa * 255 + da * (255 - sa);  // out alpha, scaled by 255
            if (oa == 0) continue;
            uint32_t out = (oa / 255) << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF;
                const uint32_t dc = (d >> shift) & 0xFF;
                const uint32_t c = (sc * sa * 255 + dc * da * (255 - sa)) / oa;
                out |= c << shift;
            }
            d = out;
        }
    }
}

SDL_Texture* makeTexture(const void* pixels, int pitch, int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(fRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t != nullptr) SDL_UpdateTexture(t, nullptr, pixels, pitch);
    return t;
}

// The underscore of the game's face lies below the line at most sizes (two rows below
// the baseline at 16 px, whose line ends one row below it), and the renderer cuts every
// glyph at the foot of its line: "replay_key.dat" came out as "replay key.dat". Each
// underscore is painted here as the solid bar it is in the face, at its pen position,
// the surface grown down to hold it.
SDL_Surface* withUnderscores(Font& font, const std::string& utf8, SDL_Surface* surface,
                             uint32_t color) {
    if (surface == nullptr || utf8.find('_') == std::string::npos) return surface;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font.plain, '_', &minX, &maxX, &minY, &maxY, &advance) != 0)
        return surface;
    const int top = TTF_FontAscent(font.plain) - maxY;
    const int rows = std::max(1, maxY - minY);
    if (top + rows > surface->h) {
        SDL_Surface* taller =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, top + rows, 32, SDL_PIXELFORMAT_ARGB8888);
        if (taller == nullptr) return surface;
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, nullptr, taller, nullptr);
        SDL_FreeSurface(surface);
        surface = taller;
    }
    const uint32_t ink = 0xFF000000u | (color & 0xFFFFFF);
    int pen = 0;
    uint32_t previous = 0;
    forEachCodePoint(utf8, [&](uint32_t cp) {
        if (previous != 0) pen += TTF_GetFontKerningSizeGlyphs32(font.plain, previous, cp);
        if (cp == '_') {
            const SDL_Rect bar{pen + minX, top, std::max(1, maxX - minX), rows};
            SDL_FillRect(surface, &bar, ink);
        }
        pen += advanceOf(font, cp);
        previous = cp;
    });
    return surface;
}

RenderedText rasterise(Font& font, const std::string& utf8, uint32_t color, uint32_t edgeColor) {
    ++text().rasterCount;
    SDL_Surface* surface =
        withUnderscores(font, utf8, renderLayer(font.plain, utf8, color, font.antialias), color);
    if (surface != nullptr && font.edge) {
        TTF_SetFontOutline(font.plain, 1);
        SDL_Surface* edge = renderLayer(font.plain, utf8, edgeColor, font.antialias);
        TTF_SetFontOutline(font.plain, 0);
        if (edge != nullptr) {
            composite(edge, surface, 1, 1);  // the outline grows the text by 1 px each way
            SDL_FreeSurface(surface);
            surface = edge;
        }
    }
    RenderedText out;
    if (surface == nullptr) return out;
    out.width = surface->w;
    out.height = surface->h;
    if (fSoftware()) {
        // Blended by hand from the pixels; a texture only if SDL is to draw it.
        out.pixels.resize(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width,
                        static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch,
                        static_cast<size_t>(out.width) * 4);
        }
        findInk(out);
    } else {
        out.texture = makeTexture(surface->pixels, surface->pitch, out.width, out.height);
        if (out.texture == nullptr) out.width = 0;
    }
    SDL_FreeSurface(surface);
    return out;
}

// The string's texture, made now if need be.
SDL_Texture* textureOf(RenderedText& r) {
    if (r.texture == nullptr && !r.pixels.empty()) {
        r.texture = makeTexture(r.pixels.data(), r.width * 4, r.width, r.height);
    }
    return r.texture;
}

void lookUpGameFont(TextState& t) {
    t.haveDefault = fFindGameFont(kGameTexts, static_cast<int>(std::size(kGameTexts)),
                                  t.defaultFile, t.fromCache);
}

}  // namespace

namespace sdlplat {

bool fInitText() {
    TextState& t = text();
    lookUpGameFont(t);
    if (!t.haveDefault) {
        std::fprintf(stderr, "morvane: no installed font can draw the game's Japanese texts; %s\n",
                     fFontInstallAdvice());
        // PlatformLastError's answer, for the player's error box and the log.
        SDL_SetError(
            "no installed font can draw the game's Japanese texts. %s and start the game "
            "again.",
            fFontInstallHelp());
        return false;
    }
    if (!t.defaultFile.isDefault) {
        std::fprintf(stderr,
                     "morvane: note: %s is not installed, the texts use %s (%s) and may be "
                     "laid out a little differently; %s has the usual face\n",
                     kDefaultFamily, t.defaultFile.family.c_str(), t.defaultFile.path.c_str(),
                     fUsualFaceSource());
    }
    t.ready = TTF_Init() == 0;
    if (!t.ready) {
        std::fprintf(stderr, "morvane: text rendering could not start: %s\n", TTF_GetError());
        return false;
    }
    return true;
}

void fOpenWaitingFonts() {
    for (auto& [handle, font] : text().fonts) openFont(font);
}

void fEndText() {
    TextState& t = text();
    t.cache.clear();
    std::set<TTF_Font*> opened;
    for (auto& [handle, font] : t.fonts) {
        if (font.plain != nullptr) opened.insert(font.plain);
    }
    for (TTF_Font* f : opened) TTF_CloseFont(f);
    t.fonts.clear();
    t.openedFaces.clear();
    fCloseFontFiles();  // after the faces that read them
    if (t.ready) TTF_Quit();
    fEndFontFinding();
    t.ready = false;
    t.haveDefault = false;
}

}  // namespace sdlplat

// --- Text --------------------------------------------------------------------
int SetFontSize(int size) {
    if (size <= 0) return -1;
    text().defaultSize = size;
    return 0;
}

int CreateFontToHandle(const char* name, int size, int thickness, int fontType, int /*charSet*/,
                       int /*edgeSize*/, int /*italic*/, int /*reuseHandle*/, int /*reserved*/) {
    TextState& t = text();
    if (!t.ready) return -1;
    if (size <= 0) size = t.defaultSize;
    FontFile file;
    if (name == nullptr || name[0] == '\0') {
        if (!t.haveDefault) return -1;
        file = t.defaultFile;
    } else if (!fFindFamilyFont(fCodePageToUtf8(name, -1).c_str(), file)) {
        return -1;
    }
    Font font;
    font.size = size;
    font.thickness = thickness;
    // Types 0 and 1 are plain, 2 and 3 anti-aliased; the odd ones carry an edge.
    font.antialias = fontType >= kFontTypeAntialiasing;
    font.edge = (fontType & 1) != 0;
    font.file = file;
    // The first font of a face shows at once whether the face opens at all.
    const auto face = std::make_pair(file.path, file.index);
    if (t.openedFaces.count(face) == 0) {
        if (!openFont(font)) return -1;
        t.openedFaces.insert(face);
    }
    const int handle = fNewHandle();
    t.fonts.emplace(handle, std::move(font));
    return handle;
}

int GetFontStateToHandle(char* /*name*/, int* size, int* thickness, int font) {
    const Font* f = findFontHandle(font);
    if (f == nullptr) return -1;
    if (size != nullptr) *size = f->size;
    if (thickness != nullptr) *thickness = f->thickness;
    return 0;
}

int GetDrawStringWidthToHandle(const char* str, int byteLength, int font, int /*vertical*/) {
    Font* f = findFontHandle(font);
    if (f == nullptr || str == nullptr || !openFont(*f)) return -1;
    // The sum of the advances: the layout places text by pen movement, not ink.
    int width = 0;
    uint32_t previous = 0;
    forEachCodePoint(fCodePageToUtf8(str, byteLength), [&](uint32_t cp) {
        if (previous != 0) width += TTF_GetFontKerningSizeGlyphs32(f->plain, previous, cp);
        width += advanceOf(*f, cp);
        previous = cp;
    });
    return width;
}

int sdlplat::fDrawStringNow(int x, int y, const char* str, unsigned int color, int font,
                            unsigned int edgeColor, int /*vertical*/) {
    TextState& t = text();
    Font* f = findFontHandle(font);
    if (f == nullptr || str == nullptr || !openFont(*f)) return -1;
    if (str[0] == '\0') return 0;
    TextKey key{font, color & 0xFFFFFF, f->edge ? edgeColor & 0xFFFFFF : 0, str};
    const bool cacheOn = fSwitches().textCache;
    RenderedText* r = cacheOn ? t.cache.find(key) : nullptr;
    RenderedText uncached;
    if (r == nullptr) {
        RenderedText made = rasterise(*f, fCodePageToUtf8(str, -1), key.color, key.edge);
        if (made.width == 0) return -1;
        if (cacheOn) {
            r = t.cache.add(std::move(key), std::move(made));
        } else {
            uncached = std::move(made);
            r = &uncached;
        }
    }
    int result = 0;
    // At full opacity on the software renderer, blended here straight into the window
    // (where that matches SDL's blend), else by SDL.
    const bool own =
        fSoftware() && fSwitches().ownRotation && fDrawAlpha() == 255 && !r->pixels.empty() &&
        (r->inkW == 0 ||
         fBlendPixelsSoftware(r->pixels.data() + static_cast<size_t>(r->inkY) * r->width + r->inkX,
                              r->width, r->inkW, r->inkH, x + r->inkX, y + r->inkY));
    if (!own) {
        SDL_Texture* texture = textureOf(*r);
        if (texture == nullptr) {
            result = -1;
        } else if (fPrepareTexture(texture, true, false)) {
            const SDL_Rect dst{x, y, r->width, r->height};
            result = SDL_RenderCopy(fRenderer(), texture, nullptr, &dst) == 0 ? 0 : -1;
        }
    }
    if (r == &uncached && uncached.texture != nullptr) SDL_DestroyTexture(uncached.texture);
    return result;
}

void sdlplat::fEndTextFrame() { text().cache.endFrame(); }

// --- Test hooks ------------------------------------------------------------------

std::string fGameTextFont() {
    const TextState& t = text();
    return t.ready && t.haveDefault ? t.defaultFile.family : std::string();
}

bool fGameTextsCover(const char* utf8) {
    bool all = true;
    forEachCodePoint(utf8, [&](uint32_t cp) {
        bool listed = cp < 0x80;
        for (const char* game : kGameTexts) {
            forEachCodePoint(game, [&](uint32_t g) { listed = listed || g == cp; });
        }
        all = all && listed;
    });
    return all;
}

int fTextRasterCount() { return text().rasterCount; }

int fFontFileReadCount() { return fFontFileReads(); }

bool fGameFontFromCache() { return text().fromCache; }
