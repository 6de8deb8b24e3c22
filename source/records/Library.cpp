/*
 * Keeps finished games as pairs of files in a folder, a compressed key stream and its JSON
 * metadata, and finds, loads and clears up such pairs. Adding a game packs its stream, then tries
 * one name after another until both files can be created under it. The metadata is written last
 * and is what listing looks for, so a stream alone is not yet an entry. Loading parses the
 * metadata but only opens the stream; unpacking it and comparing its length with the claimed
 * frames waits until the keys are asked for. Nothing is remembered between calls: the folder holds
 * all the state.
 */
#include "records/Library.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "os/Clock.h"
#include "os/File.h"
#include "os/NewFile.h"
#include "os/Path.h"
#include "os/Printable.h"
#include "os/Process.h"
#include "os/UntrustedFile.h"
#include "records/EntryMeta.h"
#include "records/PackedKeys.h"
#include "util/Define.h"
#include "util/ReplayData.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kMetaEnding = kEntryMetaEnding;
constexpr const char* kKeysEnding = kEntryKeysEnding;
constexpr size_t kFrameBytes = kKeyFrameBytes;
constexpr int kFormat = 1;
// Names tried for one game before giving up: a second game kept in the same second
// takes "-2", and so on.
constexpr int kNameAttempts = 1000;
// How old a half-written entry or a temporary file must be before start-up takes it for
// a leftover: far longer than any write of an entry takes.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

std::string fNowIso8601() { return os::fUtcIso8601(std::time(nullptr)); }

// Drops the separators of the UTC date and turns its T into a dash, so YYYY-MM-DDTHH:MM:SSZ
// becomes YYYYMMDD-HHMMSS; the seed follows as eight hex digits. Names made this way sort by the
// time of the game, and hold no colon, which Windows refuses in file names.
std::string fNameFor(const std::string& date, int32_t seed) {
    std::string name;
    for (char c : date)
        if (c != '-' && c != ':' && c != 'Z') name += c == 'T' ? '-' : c;
    char hex[16];
    // The cast gives a negative seed its two's complement digits: 255 ends the name in -000000ff,
    // -1 in -ffffffff.
    std::snprintf(hex, sizeof hex, "-%08x", static_cast<unsigned>(seed));
    return name + hex;
}

bool fEndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Callers check with fEndsWith first: with a shorter s the subtraction would wrap round and
// nothing would be cut.
std::string fWithout(const std::string& s, const std::string& end) {
    return s.substr(0, s.size() - end.size());
}

json fStagesJson(const std::vector<SStageFigures>& stages) {
    // Made an array explicitly, so that a game without stages is written as [] and not as null.
    json list = json::array();
    for (const SStageFigures& s : stages)
        list.push_back(
            {{"cleared", s.cleared}, {"missed", s.missed}, {"longest_combo", s.longestCombo}});
    return list;
}

// Writes the entry's two files under its name: Taken when another holds either.
os::ENewFileStatus fWriteEntryFiles(const SLibraryEntry& entry, const std::string& packed,
                                    const std::string& meta) {
    // The key stream first: an entry exists once its metadata does.
    os::SNewFileResult keys = os::fWriteNewFile(entry.keysPath, packed.data(), packed.size());
    if (keys.status == os::ENewFileStatus::Failed) throw CError("Cannot write " + keys.error);
    // Nothing of ours was written yet, so there is nothing to take back before the next name is
    // tried.
    if (keys.status == os::ENewFileStatus::Taken) return keys.status;
    const os::SNewFileResult written = os::fWriteNewFile(entry.metaPath, meta.data(), meta.size());
    if (written.status == os::ENewFileStatus::Done) return written.status;
    // Someone's metadata of that name without its keys: ours go, the name is not ours.
    os::fRemoveFile(entry.keysPath);
    // Thrown only after our key stream is removed, so a failed write of the metadata does not
    // leave the stream behind without it.
    if (written.status == os::ENewFileStatus::Failed) throw CError("Cannot write " + written.error);
    return written.status;
}

// A regular file itself, not a link to one.
bool fIsPlainFile(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, and for a missing or unreadable path it gives a type
    // other than regular, so errors answer false.
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

bool fOlderThan(const fs::path& path, std::chrono::seconds age) {
    if (!fIsPlainFile(path)) return false;
    std::error_code ec;
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    // A file whose time cannot be read, or lies in the future (a negative age), counts as not old
    // and is kept.
    return !ec && fs::file_time_type::clock::now() - modified > age;
}

bool fIsLeftover(const std::string& name, const std::set<std::string>& metas,
                 const fs::path& path) {
    // A name that is not a temporary file's gives a negative owner and falls through to the test
    // for key streams.
    const long long owner = os::fTemporaryFileOwner(name);
    if (owner >= 0) {
        // A dead owner can finish nothing, so its file goes whatever its age. Process numbers are
        // reused: a file bearing our own number may come from an earlier run, so it is judged by
        // age, as is one whose owner seems to run.
        if (owner != static_cast<long long>(os::fProcessId()) && !os::fProcessRuns(owner))
            return fIsPlainFile(path);
        return fOlderThan(path, kLeftoverAge);
    }
    if (!fEndsWith(name, kKeysEnding) || name[0] == '.') return false;
    // The age matters because the stream is written before its metadata: another process may be
    // between the two writes just now.
    return metas.count(fWithout(name, kKeysEnding)) == 0 && fOlderThan(path, kLeftoverAge);
}

}  // namespace

std::string fMetaPath(const std::string& folder, const std::string& name) {
    return (os::fPathOf(folder) / (name + kMetaEnding)).generic_string();
}

std::string fKeysPath(const std::string& folder, const std::string& name) {
    return (os::fPathOf(folder) / (name + kKeysEnding)).generic_string();
}

std::string fFiguresJson(const SGameFigures& figures, const std::string& date,
                         const std::string& version, int indent) {
    // gameOver is not among the fields; fAddEntry sets it on the entry it answers.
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
    const os::SReadResult read = os::fReadUntrustedFile(keyFile, kKeyFileLimit);
    if (!read.fOk()) throw CError("Cannot read " + read.error);
    // The other overload counts the frames from these bytes, so the count in figures is not used.
    return fAddEntry(folder, std::vector<unsigned char>(read.bytes.begin(), read.bytes.end()),
                     figures);
}

SLibraryEntry fAddEntry(const std::string& folder, const std::vector<unsigned char>& keys,
                        const SGameFigures& figures) {
    const auto frames = static_cast<long long>(keys.size() / kFrameBytes);
    if (frames > kMaxGameFrames)
        throw CError("the game ran " + std::to_string(frames) + " frames, more than the " +
                     std::to_string(kMaxGameFrames) + " a library entry may hold");
    std::error_code ec;
    fs::create_directories(os::fPathOf(folder), ec);
    // An existing folder is no error: create_directories then answers false but leaves ec clear,
    // so only ec is tested.
    if (ec) throw CError("Cannot create folder '" + folder + "': " + ec.message());
    const std::string packed = fPackKeys(keys);

    SLibraryEntry entry;
    entry.date = fNowIso8601();
    entry.version = MORVANE_VERSION;
    entry.claimed = figures;
    // Counted from the stream itself, not taken from the caller, since fReadKeys later refuses a
    // stream that differs from its claimed frames. At 112 bytes a frame, 1120 bytes make 10.
    entry.claimed.frames = frames;
    entry.claimed.gameOver = true;
    // The text does not contain the entry's name, so it is built once and serves for every name
    // tried below.
    const std::string meta = fFiguresJson(entry.claimed, entry.date, entry.version, 2) + "\n";
    const std::string base = fNameFor(entry.date, figures.seed);
    for (int n = 1; n <= kNameAttempts; ++n) {
        entry.name = n == 1 ? base : base + "-" + std::to_string(n);
        entry.metaPath = fMetaPath(folder, entry.name);
        entry.keysPath = fKeysPath(folder, entry.name);
        // Any other status here is Taken, as failures throw: the loop goes on from NAME to NAME-2,
        // NAME-3 and so on.
        if (fWriteEntryFiles(entry, packed, meta) == os::ENewFileStatus::Done) return entry;
    }
    throw CError("Cannot find a free name for the entry in '" + folder + "'");
}

std::optional<SLibraryEntry> fLoadEntry(const std::string& pathOrName, const std::string& folder,
                                        std::string* error) {
    std::string base = pathOrName;
    if (fEndsWith(base, kMetaEnding))
        base = fWithout(base, kMetaEnding);
    else if (fEndsWith(base, kKeysEnding))
        base = fWithout(base, kKeysEnding);
    std::error_code ec;
    // A bare name is first tried in the working folder and only then within folder; one with a
    // slash is used as it stands. So "a.keys.zst" becomes "a", and then folder/a unless a.json
    // exists here.
    if (base.find('/') == std::string::npos && !fs::exists(base + kMetaEnding, ec))
        base = (fs::path(folder) / base).generic_string();

    SLibraryEntry entry;
    entry.name = fs::path(base).filename().string();
    entry.metaPath = base + kMetaEnding;
    entry.keysPath = base + kKeysEnding;
    const os::SReadResult read = os::fReadUntrustedFile(entry.metaPath, os::kJsonFileLimit);
    if (!read.fOk()) {
        if (error) *error = "'" + os::fPrintable(entry.metaPath) + "': " + read.reason;
        return std::nullopt;
    }
    try {
        fReadEntryMeta(read.bytes, entry);
    } catch (const std::exception& e) {
        // Whatever the parser throws becomes the error text, so one damaged entry does not stop a
        // caller that loads the whole folder.
        if (error) *error = "'" + os::fPrintable(entry.metaPath) + "': " + e.what();
        return std::nullopt;
    }
    // Only looked at: a FIFO or a device in its place is named now, not when played.
    const os::SOpenResult keys = os::fOpenUntrustedFile(entry.keysPath, os::kCompressedFileLimit);
    if (!keys.fOk()) {
        if (error) *error = "'" + os::fPrintable(entry.keysPath) + "': " + keys.reason;
        return std::nullopt;
    }
    // The stream's content has not been looked at: a corrupt one, or one of the wrong length,
    // still loads and throws in fReadKeys.
    return entry;
}

std::string fEntryNameOf(const std::string& fileName) {
    // The dot test leaves out hidden files and also a file named just ".json", whose name would be
    // empty.
    if (!fEndsWith(fileName, kMetaEnding) || fileName[0] == '.') return "";
    return fWithout(fileName, kMetaEnding);
}

std::vector<std::string> fLibraryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec given, a missing folder or a failing step ends the loop instead of throwing; names
    // found before that are still answered.
    for (fs::directory_iterator it(os::fPathOf(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = fEntryNameOf(os::fUtf8Of(it->path().filename()));
        if (!name.empty()) names.push_back(std::move(name));
    }
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<SLibraryEntry> fLoadLibrary(const std::string& folder, TDamagedEntries* damaged) {
    std::vector<SLibraryEntry> entries;
    for (const std::string& name : fLibraryNames(folder)) {
        const std::string meta = fMetaPath(folder, name);
        std::string error;
        if (auto entry = fLoadEntry(meta, folder, &error)) {
            entries.push_back(std::move(*entry));
        } else if (damaged != nullptr) {
            damaged->emplace_back(meta, error);
        } else {
            std::fprintf(stderr, "morvane: skipping the replay library entry %s\n",
                         os::fPrintable(error).c_str());
        }
    }
    return entries;
}

bool fLibraryHasEntries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(os::fPathOf(folder), ec), end; !ec && it != end;
         it.increment(ec))
        if (!fEntryNameOf(os::fUtf8Of(it->path().filename())).empty()) return true;
    return false;
}

std::vector<std::string> fRemoveLibraryLeftovers(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(os::fPathOf(folder), ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(os::fUtf8Of(it->path().filename()));
    // The whole folder is listed before anything is judged: a stream may be listed ahead of its
    // metadata and would look orphaned, and removing files during the listing could disturb it.
    std::set<std::string> metas;
    for (const std::string& name : names)
        if (fEndsWith(name, kMetaEnding)) metas.insert(fWithout(name, kMetaEnding));
    std::vector<std::string> removed;
    for (const std::string& name : names) {
        const fs::path path = os::fPathOf(folder) / os::fPathOf(name);
        if (!fIsLeftover(name, metas, path)) continue;
        std::error_code removeError;
        // False without an error means the file was already gone, perhaps cleared by another
        // process: neither reported as removed nor warned about.
        if (fs::remove(path, removeError)) {
            removed.push_back(name);
        } else if (removeError) {
            fWarn("cannot remove the leftover '" + os::fPrintable(os::fUtf8Of(path)) +
                  "': " + removeError.message());
        }
    }
    return removed;
}

std::string fReadPackedKeys(const SLibraryEntry& entry) {
    os::SReadResult read = os::fReadUntrustedFile(entry.keysPath, os::kCompressedFileLimit);
    if (!read.fOk()) throw CError("'" + os::fPrintable(entry.keysPath) + "': " + read.reason);
    // A member of a local is not moved implicitly on return; without std::move the whole stream
    // would be copied.
    return std::move(read.bytes);
}

std::vector<unsigned char> fReadKeys(const SLibraryEntry& entry) {
    return fUnpackKeys(fReadPackedKeys(entry), entry.claimed.frames, entry.keysPath);
}

SReplayInput fEntryReplay(const SLibraryEntry& entry) {
    SReplayInput input;
    input.keys = std::make_shared<const std::vector<unsigned char>>(fReadKeys(entry));
    input.seed = entry.claimed.seed;
    return input;
}
