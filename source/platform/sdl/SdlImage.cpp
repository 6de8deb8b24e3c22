// Images: loading, the colour key, made and derived images, screen copies.
#include "platform/sdl/SdlImage.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "os/File.h"
#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSwitches.h"
#include "platform/sdl/SdlWindow.h"

using namespace sdlplat;

namespace {
bool fillPair(sdlplat::TexturePair& t);
void makeKeyed(const std::vector<uint32_t>& px, int w, int h, uint32_t key,
               std::vector<uint32_t>& out);
SDL_Texture* createTexture(const uint32_t* pixels, int width, int height, Uint32 format);
bool decodePixels(const char* path, std::vector<uint32_t>& px, int& w, int& h);
bool decodeBytes(const char* path, const void* bytes, size_t size, std::vector<uint32_t>& px,
                 int& w, int& h);
bool surfacePixels(SDL_Surface* loaded, std::vector<uint32_t>& px, int& w, int& h);

// The window's icon is a picture next to the data, decoded ahead with the others.
constexpr const char* kIconFile = "dat/icon.png";

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // 1 where the mask pixel is set (not black)
};

struct ImageState {
    std::unordered_map<int, Image> images;
    std::unordered_map<int, Mask> masks;
    // Loaded pictures not yet keyed and uploaded, made ready in the frame wait's slack.
    std::vector<std::weak_ptr<TexturePair>> pendingPairs;
};

ImageState& store() {
    static ImageState s;
    return s;
}

struct Decoded {
    bool ok = false;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;  // SDL's reason when not ok
};

// Pictures decoded ahead on a few workers (PlatformPrefetchImages), each with its share
// of the paths. A worker reads its `paths` (set before it starts) and alone writes its
// `done` until it is joined; the main thread touches them again only after that. SDL
// threads, so that SDL frees what it keeps per thread (the error text) as they end.
struct Batch {
    SDL_Thread* worker = nullptr;
    std::vector<std::string> paths;
    TPlatformFileReader read = nullptr;
    std::unordered_map<std::string, Decoded> done;
};

struct Prefetch {
    std::vector<std::string> paths;
    TPlatformFileReader read = nullptr;  // the game's, kept for later reads by path too
    std::vector<std::unique_ptr<Batch>> batches;
    std::unordered_map<std::string, Decoded> done;  // every batch's, once joined
    bool waiting = false;                           // paths given, workers not yet started

    void join() {
        for (auto& b : batches) {
            if (b->worker != nullptr) SDL_WaitThread(b->worker, nullptr);
            for (auto& [path, d] : b->done) done.insert_or_assign(path, std::move(d));
        }
        batches.clear();
    }
    ~Prefetch() { join(); }
};

int decodeAll(void* data) {
    auto& b = *static_cast<Batch*>(data);
    for (const std::string& path : b.paths) {
        Decoded d;
        std::string bytes;
        if (b.read == nullptr) {
            d.ok = decodePixels(path.c_str(), d.pixels, d.width, d.height);
        } else if (b.read(path, bytes)) {
            d.ok =
                decodeBytes(path.c_str(), bytes.data(), bytes.size(), d.pixels, d.width, d.height);
        } else {
            SDL_SetError("the file was not read");
        }
        if (!d.ok) d.error = SDL_GetError();
        b.done.insert_or_assign(path, std::move(d));
    }
    return 0;
}

// The paths shared out among `count` batches, the largest files first, each to the
// batch with the fewest bytes so far: the workers end at about the same time.
std::vector<std::unique_ptr<Batch>> shareOut(const std::vector<std::string>& paths,
                                             TPlatformFileReader read, int count) {
    std::vector<std::pair<long long, const std::string*>> bySize;
    for (const std::string& path : paths) {
        const os::SFileInfo info = os::fStat(path);
        bySize.emplace_back(info.error == 0 ? static_cast<long long>(info.size) : 0, &path);
    }
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::unique_ptr<Batch>> batches;
    std::vector<long long> bytes(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        batches.push_back(std::make_unique<Batch>());
        batches.back()->read = read;
    }
    for (const auto& [size, path] : bySize) {
        const auto least =
            static_cast<size_t>(std::min_element(bytes.begin(), bytes.end()) - bytes.begin());
        batches[least]->paths.push_back(*path);
        bytes[least] += size;
    }
    return batches;
}

// How many workers decode: a few, leaving a processor to the main thread.
int workerCount() { return std::clamp(SDL_GetCPUCount() - 1, 1, 3); }

Prefetch& prefetch() {
    static Prefetch p;
    return p;
}

// The decoded pixels of a path given to the workers, taken once; false for any other path.
bool takePrefetched(const char* path, std::vector<uint32_t>& px, int& w, int& h, bool& ok) {
    Prefetch& p = prefetch();
    p.waiting = false;  // loading began without the workers: they are not started after all
    p.join();
    auto it = p.done.find(path);
    if (it == p.done.end()) return false;
    Decoded& d = it->second;
    ok = d.ok;
    if (ok) {
        px = std::move(d.pixels);
        w = d.width;
        h = d.height;
    } else {
        SDL_SetError("%s", d.error.c_str());  // as the load itself would have said
    }
    p.done.erase(it);
    return true;
}
}  // namespace

namespace sdlplat {

TexturePair::~TexturePair() {
    if (raw != nullptr) SDL_DestroyTexture(raw);
    if (keyed != nullptr) SDL_DestroyTexture(keyed);
}

void fUploadTexture(SDL_Texture* texture, const uint32_t* pixels, int width, int height) {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    // RGB888 is ARGB8888 with the top byte ignored: the same bytes go up either way.
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
        return;
    }
    std::vector<uint32_t> converted(static_cast<size_t>(width) * height);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4, format,
                      converted.data(), width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4);
}

SDL_Texture* fRawTexture(TexturePair& t) {
    if (t.raw == nullptr) {
        t.raw = createTexture(t.rawPixels.data(), t.width, t.height, t.rawFormat);
    } else if (t.rawStale) {
        fUploadTexture(t.raw, t.rawPixels.data(), t.width, t.height);
    }
    t.rawStale = false;
    return t.raw;
}

const std::vector<uint32_t>& fKeyedPixels(TexturePair& t) {
    if (t.hasKey && t.keyedPixels.empty()) {
        makeKeyed(t.rawPixels, t.width, t.height, t.keyColor, t.keyedPixels);
    }
    return t.keyedPixels;
}

SDL_Texture* fKeyedTexture(TexturePair& t) {
    if (!t.hasKey) return nullptr;
    const std::vector<uint32_t>& px = fKeyedPixels(t);
    if (t.keyed == nullptr) {
        t.keyed = createTexture(px.data(), t.width, t.height, SDL_PIXELFORMAT_ARGB8888);
    } else if (t.keyedStale) {
        fUploadTexture(t.keyed, px.data(), t.width, t.height);
    }
    t.keyedStale = false;
    return t.keyed;
}

bool fReady(TexturePair& t) {
    if (!t.pending) return t.filled;
    t.pending = false;
    return fillPair(t);
}

bool fRefill(TexturePair& t) { return fillPair(t); }

bool fPicturesWaiting() { return !store().pendingPairs.empty(); }

void fReadySomeWaiting(double seconds) {
    ImageState& s = store();
    const uint64_t start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<uint64_t>(seconds * SDL_GetPerformanceFrequency());
    while (!s.pendingPairs.empty() && SDL_GetPerformanceCounter() - start < budget) {
        const std::shared_ptr<TexturePair> pair = s.pendingPairs.back().lock();
        s.pendingPairs.pop_back();
        if (pair != nullptr) fReady(*pair);
    }
}

bool fReadPicture(const char* path, std::vector<uint32_t>& px, int& w, int& h) {
    if (path == nullptr) return false;
    bool ok = false;
    if (takePrefetched(path, px, w, h, ok)) return ok;
    // Where the game said how its files are read, the platform opens none itself.
    const TPlatformFileReader read = prefetch().read;
    if (read == nullptr) return decodePixels(path, px, w, h);
    std::string bytes;
    if (!read(path, bytes)) {
        SDL_SetError("the file was not read");
        return false;
    }
    return decodeBytes(path, bytes.data(), bytes.size(), px, w, h);
}

void fLoadIcon(SDL_Window* window) {
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    if (!fReadPicture(kIconFile, px, w, h)) return;
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

void fStartPrefetch() {
    Prefetch& p = prefetch();
    if (!p.waiting) return;
    p.waiting = false;
    p.batches = shareOut(p.paths, p.read, workerCount());
    for (auto& b : p.batches) {
        // Without a thread its loads decode their pictures themselves.
        b->worker = SDL_CreateThread(decodeAll, "morvane-decode", b.get());
        if (b->worker == nullptr) b->paths.clear();
    }
}

void fEndPrefetch() {
    Prefetch& p = prefetch();
    p.join();
    p.waiting = false;
    p.done.clear();
    p.paths.clear();
}

void fEndImages() {
    fEndPrefetch();
    store() = ImageState{};
}

const Image* fFindImage(int handle) {
    const auto& images = store().images;
    auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
}

bool fDeleteImage(int handle) {
    ImageState& s = store();
    return s.images.erase(handle) != 0 || s.masks.erase(handle) != 0;
}

}  // namespace sdlplat

namespace {

constexpr uint32_t kRgb = 0x00FFFFFF;

bool isKey(uint32_t p, uint32_t key) { return (p & kRgb) == key; }

// The keyed version of an image: key-coloured pixels get alpha 0. Their colour becomes
// the mean of their opaque neighbours, so bilinear filtering at an edge mixes in the
// edge's own colour, not the key colour.
void makeKeyed(const std::vector<uint32_t>& px, int w, int h, uint32_t key,
               std::vector<uint32_t>& out) {
    out.resize(px.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (!isKey(px[i], key)) {
                out[i] = px[i];
                continue;
            }
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const uint32_t q = px[static_cast<size_t>(ny) * w + nx];
                    if (isKey(q, key) || (q >> 24) == 0) continue;
                    r += (q >> 16) & 0xFF;
                    g += (q >> 8) & 0xFF;
                    b += q & 0xFF;
                    ++n;
                }
            }
            out[i] = n == 0 ? 0 : ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
}

SDL_Texture* createTexture(const uint32_t* pixels, int width, int height, Uint32 format) {
    SDL_Texture* t =
        SDL_CreateTexture(fRenderer(), format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (t == nullptr) return nullptr;
    fUploadTexture(t, pixels, width, height);
    return t;
}

// (Re)builds a pair from its pixels: the key, and the textures as they are next drawn
// (at once where SDL draws every picture); the pair keeps its identity so derived handles
// see the new picture. False when its texture cannot be made.
bool fillPair(TexturePair& t) {
    const bool opaque = std::all_of(t.rawPixels.begin(), t.rawPixels.end(),
                                    [](uint32_t p) { return (p >> 24) == 0xFF; });
    // Opaque pictures in the back buffer's own format: copies of them convert nothing.
    // Chosen when the picture is first made, and again when it stops or starts being
    // opaque.
    const Uint32 format = !t.filled || opaque != t.rawOpaque
                              ? (opaque && t.opaqueFormat && fSwitches().opaqueFormat
                                     ? fOpaqueFormatId()
                                     : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888))
                              : t.rawFormat;
    if (t.raw != nullptr && format != t.rawFormat) {
        SDL_DestroyTexture(t.raw);
        t.raw = nullptr;
    }
    t.rawFormat = format;
    t.rawStale = true;
    t.rawOpaque = opaque;

    // (Without the opaque copy every picture gets its keyed texture, for comparison.)
    const uint32_t key = t.keyColor;
    t.hasKey = t.keyAlways || std::any_of(t.rawPixels.begin(), t.rawPixels.end(),
                                          [key](uint32_t p) { return isKey(p, key); });
    t.keyedRuns.clear();
    t.keyedRunRows.clear();
    std::vector<uint32_t>().swap(t.keyedPixels);  // made again when next needed
    t.keyedStale = true;
    if (!t.hasKey && t.keyed != nullptr) {
        SDL_DestroyTexture(t.keyed);
        t.keyed = nullptr;
    }
    t.filled = true;
    if (fSoftware()) return true;
    if (fRawTexture(t) == nullptr) return false;
    fKeyedTexture(t);
    return true;
}

// Any image file as ARGB pixels with a tight pitch. Touches no platform state: the
// prefetch workers run it too.
bool decodePixels(const char* path, std::vector<uint32_t>& px, int& w, int& h) {
    if (path == nullptr) return false;
    return surfacePixels(IMG_Load(path), px, w, h);
}

// The same of a file's bytes, its kind told by the name's ending as for a file.
bool decodeBytes(const char* path, const void* bytes, size_t size, std::vector<uint32_t>& px,
                 int& w, int& h) {
    if (size > static_cast<size_t>(INT32_MAX)) {
        SDL_SetError("the file is too large");
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (source == nullptr) return false;
    const char* ending = path != nullptr ? std::strrchr(path, '.') : nullptr;
    return surfacePixels(IMG_LoadTyped_RW(source, 1, ending != nullptr ? ending + 1 : nullptr), px,
                         w, h);
}

// A decoded surface (taken and freed) as ARGB pixels.
bool surfacePixels(SDL_Surface* loaded, std::vector<uint32_t>& px, int& w, int& h) {
    if (loaded == nullptr) return false;
    const Uint32 format = loaded->format->format;
    // The usual files (RGB and RGBA bytes, no colour key) straight into place: SDL's
    // general conversion and a copy after it cost a third of the decoding.
    if ((format == SDL_PIXELFORMAT_RGB24 || format == SDL_PIXELFORMAT_RGBA32) &&
        !SDL_HasColorKey(loaded) && SDL_LockSurface(loaded) == 0) {
        w = loaded->w;
        h = loaded->h;
        px.resize(static_cast<size_t>(w) * h);
        const int step = format == SDL_PIXELFORMAT_RGB24 ? 3 : 4;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(loaded->pixels) +
                              static_cast<size_t>(y) * loaded->pitch;
            uint32_t* out = px.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x, row += step) {
                const uint32_t alpha = step == 3 ? 0xFFu : row[3];
                out[x] = alpha << 24 | uint32_t{row[0]} << 16 | uint32_t{row[1]} << 8 | row[2];
            }
        }
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        return true;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return false;
    w = argb->w;
    h = argb->h;
    px.resize(static_cast<size_t>(w) * h);
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        std::copy(row, row + w, px.begin() + static_cast<ptrdiff_t>(y) * w);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

// A loaded picture is keyed and uploaded when first drawn (fReady), under the settings
// in force at its load; a made one at once, as screen copies go into it.
int addImage(std::vector<uint32_t> px, int w, int h, bool made) {
    const Switches& sw = fSwitches();
    auto pair = std::make_shared<TexturePair>();
    pair->rawPixels = std::move(px);
    pair->width = w;
    pair->height = h;
    pair->made = made;
    pair->keyColor = fTransColor();
    pair->keyAlways = !sw.opaqueFastPath;
    pair->opaqueFormat = sw.opaqueFormat;
    pair->pending = !made && sw.lazyUpload;
    if (!pair->pending && !fillPair(*pair)) return -1;
    if (pair->pending) store().pendingPairs.push_back(pair);
    Image image;
    image.tex = std::move(pair);
    image.src = SDL_Rect{0, 0, w, h};
    const int handle = fNewHandle();
    store().images.emplace(handle, std::move(image));
    return handle;
}

}  // namespace

// --- Images --------------------------------------------------------------------
int LoadGraph(const char* path, int /*notUse3DFlag*/) {
    if (!fInitialised()) return -1;
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    if (!fReadPicture(path, px, w, h)) return -1;
    return addImage(std::move(px), w, h, false);
}

int LoadGraphFromBytes(const char* path, const unsigned char* bytes, size_t size,
                       int /*notUse3DFlag*/) {
    if (!fInitialised()) return -1;
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    // Decoded ahead from the same file, or now from the bytes the caller read.
    bool ok = false;
    if (path == nullptr || !takePrefetched(path, px, w, h, ok) || !ok) {
        if (!decodeBytes(path, bytes, size, px, w, h)) return -1;
    }
    return addImage(std::move(px), w, h, false);
}

namespace {
int addMask(const std::vector<uint32_t>& px, int width, int height) {
    Mask mask;
    mask.width = width;
    mask.height = height;
    mask.bits.resize(px.size());
    std::transform(px.begin(), px.end(), mask.bits.begin(),
                   [](uint32_t p) { return static_cast<uint8_t>((p & kRgb) != 0 ? 1 : 0); });
    const int handle = fNewHandle();
    store().masks.emplace(handle, std::move(mask));
    return handle;
}
}  // namespace

int LoadMask(const char* path) {
    if (!fInitialised()) return -1;
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    if (!fReadPicture(path, px, w, h)) return -1;
    return addMask(px, w, h);
}

int LoadMaskFromBytes(const char* path, const unsigned char* bytes, size_t size) {
    if (!fInitialised()) return -1;
    std::vector<uint32_t> px;
    int w = 0;
    int h = 0;
    if (!decodeBytes(path, bytes, size, px, w, h)) return -1;
    return addMask(px, w, h);
}

int GetGraphSize(int image, int* width, int* height) {
    const Image* found = fFindImage(image);
    if (found == nullptr) return -1;
    if (width != nullptr) *width = found->src.w;
    if (height != nullptr) *height = found->src.h;
    return 0;
}

int MakeGraph(int width, int height, int /*notUse3DFlag*/) {
    if (!fInitialised() || width <= 0 || height <= 0) return -1;
    std::vector<uint32_t> black(static_cast<size_t>(width) * height, 0xFF000000);
    return addImage(std::move(black), width, height, true);
}

int DerivationGraph(int x, int y, int width, int height, int source) {
    ImageState& s = store();
    auto it = s.images.find(source);
    if (it == s.images.end() || width <= 0 || height <= 0) return -1;
    const Image& src = it->second;
    // The rectangle is relative to what the source shows and must lie inside it.
    if (x < 0 || y < 0 || x + width > src.src.w || y + height > src.src.h) return -1;
    Image derived;
    derived.tex = src.tex;
    derived.src = SDL_Rect{src.src.x + x, src.src.y + y, width, height};
    const int handle = fNewHandle();
    s.images.emplace(handle, std::move(derived));
    return handle;
}

void PlatformPrefetchImages(const std::vector<std::string>& paths, TPlatformFileReader read) {
    Prefetch& p = prefetch();
    p.join();
    p.read = read;
    // The window's icon is read here too.
    p.paths = {kIconFile};
    p.paths.insert(p.paths.end(), paths.begin(), paths.end());
    // SDL works out the processor's features once, on first use, and the picture
    // library starts its decoders on first use: both done here, so that the workers and
    // the main thread never both do it. Only the workers decode until they are joined.
    fPrepareEnvironment();
    SDL_HasSSE2();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    p.waiting = true;
    // Normally PlatformInit starts the workers once SDL's video is up (fStartPrefetch).
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) sdlplat::fStartPrefetch();
}
