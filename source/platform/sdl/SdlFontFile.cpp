#include "platform/sdl/SdlFontFile.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "os/File.h"

namespace sdlplat {

namespace {

constexpr size_t kBlock = 4096;
// Enough for the glyphs of the game's texts; the least recently read go.
constexpr size_t kMaxBlocks = 64;

struct File {
    int fd = -1;
    Sint64 size = 0;
};

struct Block {
    int fd = -1;
    Sint64 index = 0;
    std::vector<uint8_t> bytes;
};

struct Cache {
    std::unordered_map<std::string, File> files;
    std::list<Block> blocks;  // most recently read first
    std::unordered_map<uint64_t, std::list<Block>::iterator> byKey;
    int fileReads = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

uint64_t keyOf(int fd, Sint64 index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(fd)) << 40) ^ static_cast<uint64_t>(index);
}

// The block of the file, read now if the cache has not got it; null past the end or
// when reading fails.
const Block* block(const File& file, Sint64 index) {
    Cache& c = cache();
    const uint64_t key = keyOf(file.fd, index);
    if (auto it = c.byKey.find(key); it != c.byKey.end()) {
        c.blocks.splice(c.blocks.begin(), c.blocks, it->second);
        return &*it->second;
    }
    Block b{file.fd, index, std::vector<uint8_t>(kBlock)};
    const long long got =
        os::fReadAt(file.fd, b.bytes.data(), kBlock,
                    static_cast<long long>(index) * static_cast<long long>(kBlock));
    ++c.fileReads;
    if (got <= 0) return nullptr;
    b.bytes.resize(static_cast<size_t>(got));
    c.blocks.push_front(std::move(b));
    c.byKey[key] = c.blocks.begin();
    if (c.blocks.size() > kMaxBlocks) {
        c.byKey.erase(keyOf(c.blocks.back().fd, c.blocks.back().index));
        c.blocks.pop_back();
    }
    return &c.blocks.front();
}

// One stream's place in its file.
struct Stream {
    File file;
    Sint64 at = 0;
};

Stream* streamOf(SDL_RWops* rw) { return static_cast<Stream*>(rw->hidden.unknown.data1); }

Sint64 sizeOf(SDL_RWops* rw) { return streamOf(rw)->file.size; }

Sint64 seekTo(SDL_RWops* rw, Sint64 offset, int whence) {
    Stream* s = streamOf(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->at : s->file.size;
    if (from + offset < 0) return SDL_SetError("seek before the start of a font file");
    s->at = from + offset;
    return s->at;
}

size_t readInto(SDL_RWops* rw, void* to, size_t size, size_t count) {
    Stream* s = streamOf(rw);
    if (size == 0) return 0;
    const size_t wanted = size * count;
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(to);
    while (done < wanted && s->at < s->file.size) {
        const Block* b = block(s->file, s->at / static_cast<Sint64>(kBlock));
        const auto offset = static_cast<size_t>(s->at % static_cast<Sint64>(kBlock));
        if (b == nullptr || offset >= b->bytes.size()) break;
        const size_t n = std::min(wanted - done, b->bytes.size() - offset);
        std::memcpy(out + done, b->bytes.data() + offset, n);
        done += n;
        s->at += static_cast<Sint64>(n);
    }
    return done / size;
}

size_t refuseWrite(SDL_RWops* /*rw*/, const void* /*from*/, size_t /*size*/, size_t /*count*/) {
    SDL_SetError("font files are read only");
    return 0;
}

int closeStream(SDL_RWops* rw) {
    delete streamOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* fOpenFontFile(const std::string& path) {
    Cache& c = cache();
    auto it = c.files.find(path);
    if (it == c.files.end()) {
        File f;
        // Without waiting: a FIFO put where the face was is refused by its kind.
        f.fd = os::fOpenForReading(path);
        const os::SFileInfo info = f.fd >= 0 ? os::fStatOpen(f.fd) : os::SFileInfo{};
        if (f.fd < 0 || info.error != 0 || info.kind != os::EFileKind::File) {
            os::fClose(f.fd);
            SDL_SetError("cannot open %s", path.c_str());
            return nullptr;
        }
        f.size = static_cast<Sint64>(info.size);
        it = c.files.emplace(path, f).first;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sizeOf;
    rw->seek = seekTo;
    rw->read = readInto;
    rw->write = refuseWrite;
    rw->close = closeStream;
    rw->hidden.unknown.data1 = new Stream{it->second, 0};
    return rw;
}

int fFontFileReads() { return cache().fileReads; }

void fCloseFontFiles() {
    Cache& c = cache();
    c.byKey.clear();
    c.blocks.clear();
    for (auto& [path, file] : c.files) os::fClose(file.fd);
    c.files.clear();
}

}  // namespace sdlplat
