#include "records/Library.h"

#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "records/EntryMeta.h"
#include "records/KeyCodec.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kMetaEnding = ".json";
constexpr const char* kKeysEnding = ".keys.zst";
constexpr size_t kFrameBytes = kKeyFrameBytes;
constexpr int kCompressionLevel = 19;
constexpr int kFormat = 1;

std::string fReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CError("Cannot open file '" + path + "'");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw CError("Cannot read file '" + path + "'");
    return bytes;
}

// A temporary file beside the target, on the disk before it is renamed over the target.
void fWriteAtomically(const std::string& path, const void* data, size_t size) {
    static std::atomic<int> serial{0};
    const std::string temp =
        path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) throw CError("Cannot open or create file '" + temp + "'");
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !flushed || !closed) {
        fs::remove(temp, ec);
        throw CError("Cannot write file '" + temp + "'");
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw CError("Cannot replace file '" + path + "': " + ec.message());
    }
}

std::string fNowIso8601() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string fNameFor(const std::string& date, int32_t seed) {
    std::string name;
    for (char c : date)
        if (c != '-' && c != ':' && c != 'Z') name += c == 'T' ? '-' : c;
    char hex[16];
    std::snprintf(hex, sizeof hex, "-%08x", static_cast<unsigned>(seed));
    return name + hex;
}

bool fEndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

json fStagesJson(const std::vector<SStageFigures>& stages) {
    json list = json::array();
    for (const SStageFigures& s : stages)
        list.push_back(
            {{"cleared", s.cleared}, {"missed", s.missed}, {"longest_combo", s.longestCombo}});
    return list;
}

// What differs between two sets of figures, "" when nothing does.
std::string fDifference(const SGameFigures& claimed, const SGameFigures& actual) {
    if (!actual.gameOver) return "the replay ends before game over";
    if (claimed.score != actual.score)
        return "score " + std::to_string(claimed.score) + " claimed, " +
               std::to_string(actual.score) + " replayed";
    if (claimed.stages.size() != actual.stages.size())
        return std::to_string(claimed.stages.size()) + " stages claimed, " +
               std::to_string(actual.stages.size()) + " replayed";
    for (size_t i = 0; i < claimed.stages.size(); ++i) {
        if (claimed.stages[i] == actual.stages[i]) continue;
        const SStageFigures& c = claimed.stages[i];
        const SStageFigures& a = actual.stages[i];
        return "stage " + std::to_string(i + 1) + ": cleared/missed/longest combo " +
               std::to_string(c.cleared) + "/" + std::to_string(c.missed) + "/" +
               std::to_string(c.longestCombo) + " claimed, " + std::to_string(a.cleared) + "/" +
               std::to_string(a.missed) + "/" + std::to_string(a.longestCombo) + " replayed";
    }
    if (claimed.frames != actual.frames)
        return std::to_string(claimed.frames) + " frames claimed, " +
               std::to_string(actual.frames) + " in the key stream";
    return "";
}

}  // namespace

std::string fFiguresJson(const SGameFigures& figures, const std::string& date,
                         const std::string& version, int indent) {
    json meta = {{"format", kFormat},
                 {"version", version},
                 {"date", date},
                 {"seed", figures.seed},
                 {"frames", figures.frames},
                 {"score", figures.score},
                 {"stages", fStagesJson(figures.stages)}};
    return meta.dump(indent);
}

SLibraryEntry fAddEntry(const std::string& folder, const std::string& keyFile,
                        const SGameFigures& figures) {
    const std::string bytes = fReadFile(keyFile);
    return fAddEntry(folder, std::vector<unsigned char>(bytes.begin(), bytes.end()), figures);
}

SLibraryEntry fAddEntry(const std::string& folder, const std::vector<unsigned char>& keys,
                        const SGameFigures& figures) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw CError("Cannot create folder '" + folder + "': " + ec.message());

    std::string packed(ZSTD_compressBound(keys.size()), '\0');
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (context == nullptr) throw CError("Cannot compress the key stream: out of memory");
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
    // The frame's checksum lets a reader tell a damaged stream from a short game.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    const size_t size =
        ZSTD_compress2(context, packed.data(), packed.size(), keys.data(), keys.size());
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(size))
        throw CError(std::string("Cannot compress the key stream: ") + ZSTD_getErrorName(size));
    packed.resize(size);

    SLibraryEntry entry;
    entry.date = fNowIso8601();
    entry.version = MORVANE_VERSION;
    entry.claimed = figures;
    entry.claimed.frames = static_cast<int64_t>(keys.size() / kFrameBytes);
    entry.claimed.gameOver = true;
    std::string name = fNameFor(entry.date, figures.seed);
    for (int n = 2; fs::exists(fs::path(folder) / (name + kMetaEnding), ec); ++n)
        name = fNameFor(entry.date, figures.seed) + "-" + std::to_string(n);
    entry.name = name;
    entry.metaPath = (fs::path(folder) / (name + kMetaEnding)).string();
    entry.keysPath = (fs::path(folder) / (name + kKeysEnding)).string();

    // The metadata last: an entry exists once its .json does.
    fWriteAtomically(entry.keysPath, packed.data(), packed.size());
    const std::string meta = fFiguresJson(entry.claimed, entry.date, entry.version, 2) + "\n";
    fWriteAtomically(entry.metaPath, meta.data(), meta.size());
    return entry;
}

std::optional<SLibraryEntry> fLoadEntry(const std::string& pathOrName, const std::string& folder,
                                        std::string* error) {
    std::string base = pathOrName;
    if (fEndsWith(base, kMetaEnding))
        base.resize(base.size() - std::char_traits<char>::length(kMetaEnding));
    else if (fEndsWith(base, kKeysEnding))
        base.resize(base.size() - std::char_traits<char>::length(kKeysEnding));
    std::error_code ec;
    if (base.find('/') == std::string::npos && !fs::exists(base + kMetaEnding, ec))
        base = (fs::path(folder) / base).string();

    SLibraryEntry entry;
    entry.name = fs::path(base).filename().string();
    entry.metaPath = base + kMetaEnding;
    entry.keysPath = base + kKeysEnding;
    try {
        fReadEntryMeta(fReadFile(entry.metaPath), entry);
    } catch (const std::exception& e) {
        if (error) *error = "'" + entry.metaPath + "': " + e.what();
        return std::nullopt;
    }
    if (!fs::is_regular_file(entry.keysPath, ec)) {
        if (error) *error = "'" + entry.keysPath + "': missing";
        return std::nullopt;
    }
    return entry;
}

std::vector<SLibraryEntry> fLoadLibrary(const std::string& folder) {
    std::vector<std::string> metas;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (fEndsWith(name, kMetaEnding) && name[0] != '.') metas.push_back(it->path().string());
    }
    std::sort(metas.begin(), metas.end());
    std::vector<SLibraryEntry> entries;
    for (const std::string& meta : metas) {
        std::string error;
        if (auto entry = fLoadEntry(meta, folder, &error)) {
            entries.push_back(std::move(*entry));
        } else {
            std::fprintf(stderr, "morvane: skipping the replay library entry %s\n", error.c_str());
        }
    }
    return entries;
}

bool fLibraryHasEntries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (fEndsWith(name, kMetaEnding) && name[0] != '.') return true;
    }
    return false;
}

std::vector<unsigned char> fReadKeys(const SLibraryEntry& entry) {
    return fUnpackKeys(fReadFile(entry.keysPath), entry.claimed.frames, "'" + entry.keysPath + "'");
}

SReplayInput fEntryReplay(const SLibraryEntry& entry) {
    SReplayInput input;
    input.keys = std::make_shared<const std::vector<unsigned char>>(fReadKeys(entry));
    input.seed = entry.claimed.seed;
    return input;
}

std::string fVerifyEntry(const SLibraryEntry& entry, SGameFigures* replayed) {
    try {
        return fVerifyEntry(entry, fEntryReplay(entry).keys, replayed);
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string fVerifyEntry(const SLibraryEntry& entry, const KeyStream& keys,
                         SGameFigures* replayed) {
    try {
        SGameFigures actual = fSimulate(SReplayInput{"", "", keys, entry.claimed.seed});
        if (replayed) *replayed = actual;
        return fDifference(entry.claimed, actual);
    } catch (const std::exception& e) {
        return e.what();
    }
}
