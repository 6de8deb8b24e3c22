/*
 * Packs an entry's metadata and compressed key stream into one byte string, and takes such a
 * string apart again. Exporting reads the entry's stream, unpacks it as a test, renders the
 * metadata afresh and writes the joined bytes; it throws on failure. Reading loads a file under a
 * size cap, checks each length before using it, then parses the metadata and unpacks the keys; on
 * failure it answers nothing and an error text. A decoded file can then be turned into a stage's
 * replay input.
 */
#include "records/ReplayFile.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "os/NewFile.h"
#include "os/Path.h"
#include "os/Printable.h"
#include "os/UntrustedFile.h"
#include "records/EntryMeta.h"
#include "records/PackedKeys.h"
#include "util/Define.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kHeaderBytes = 16;  // signature, format, metadata length
constexpr size_t kLengthBytes = 4;
constexpr size_t kLargestMeta = os::kJsonFileLimit;
constexpr size_t kLargestKeys = os::kCompressedFileLimit;
// The most a well-formed file can hold, so fReadReplayFile can turn away a larger one before
// decoding it.
constexpr size_t kLargestFile = kHeaderBytes + kLargestMeta + kLengthBytes + kLargestKeys;

// Shifting, rather than copying memory, puts the low byte first on any host: 258 becomes 02 01 00
// 00.
void fPutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must have checked that four bytes exist from at on. The cast to unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher bits.
uint32_t fGetU32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

std::optional<SReplayFile> fRefuse(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
}

// Writes bytes to path through a temporary file beside it: path is whole or untouched.
void fWriteWhole(const std::string& path, const std::string& bytes) {
    const os::SNewFileResult written = os::fWriteFileOver(path, bytes.data(), bytes.size());
    if (written.status != os::ENewFileStatus::Done) throw CError("Cannot write " + written.error);
}

}  // namespace

// Compares no more bytes than both sides have: the first three signature bytes alone pass, empty
// input does not.
bool fLooksLikeReplayFile(std::string_view bytes) {
    const size_t n = std::min(bytes.size(), kReplayFileSignature.size());
    return n > 0 && bytes.substr(0, n) == kReplayFileSignature.substr(0, n);
}

bool fNamesReplayFile(const std::string& name) {
    if (name.ends_with(".json") || name.ends_with(".keys.zst")) return false;
    std::error_code ec;
    // The ending counts even if no such file exists; other names need a regular file there. With
    // ec, a file system error reads as "no" instead of throwing.
    return name.ends_with(kReplayFileEnding) || fs::is_regular_file(os::fPathOf(name), ec);
}

std::string fReplayFileBytes(std::string_view meta, std::string_view packedKeys) {
    std::string out(kReplayFileSignature);
    fPutU32(out, kReplayFileFormat);
    fPutU32(out, static_cast<uint32_t>(meta.size()));
    out += meta;
    fPutU32(out, static_cast<uint32_t>(packedKeys.size()));
    out += packedKeys;
    return out;
}

std::optional<SReplayFile> fDecodeReplayFile(std::string_view bytes, const std::string& name,
                                             std::string* error) {
    // The size test is needed because fLooksLikeReplayFile also accepts a cut-off signature.
    if (bytes.size() < kReplayFileSignature.size() || !fLooksLikeReplayFile(bytes))
        return fRefuse(error, "not a Morvane replay file");
    if (bytes.size() < kHeaderBytes) return fRefuse(error, "damaged: it ends within its header");
    const uint32_t format = fGetU32(bytes, 8);
    if (format != kReplayFileFormat)
        return fRefuse(error, "made by another version of the game (format " +
                                  std::to_string(format) + "; this one reads format " +
                                  std::to_string(kReplayFileFormat) + ")");
    const uint64_t metaBytes = fGetU32(bytes, 12);
    if (metaBytes > kLargestMeta)
        return fRefuse(
            error, "damaged: its metadata would be " + std::to_string(metaBytes) + " bytes long");
    if (bytes.size() < kHeaderBytes + metaBytes + kLengthBytes)
        return fRefuse(error, "damaged: it ends within its metadata");
    // With 100 bytes of metadata, the key length sits at 116 and the stream starts at 120; a key
    // length of 50 then calls for a file of exactly 170 bytes.
    const size_t keysAt = kHeaderBytes + metaBytes + kLengthBytes;
    const uint64_t keyBytes = fGetU32(bytes, keysAt - kLengthBytes);
    if (keyBytes > kLargestKeys)
        return fRefuse(
            error, "damaged: its key stream would be " + std::to_string(keyBytes) + " bytes long");
    if (bytes.size() < keysAt + keyBytes)
        return fRefuse(error, "damaged: it ends within its key stream");
    if (bytes.size() > keysAt + keyBytes)
        return fRefuse(error, "damaged: " + std::to_string(bytes.size() - keysAt - keyBytes) +
                                  " bytes follow its end");
    SReplayFile file;
    file.entry.name = name;
    // The metadata must be read first: it fills claimed.frames, which fUnpackKeys is given below.
    try {
        fReadEntryMeta(bytes.substr(kHeaderBytes, metaBytes), file.entry);
    } catch (const std::exception& e) {
        return fRefuse(error, std::string("damaged: its metadata: ") + e.what());
    }
    try {
        file.keys = std::make_shared<const std::vector<unsigned char>>(
            fUnpackKeys(std::string(bytes.substr(keysAt, keyBytes)), file.entry.claimed.frames,
                        "its key stream"));
    } catch (const std::exception& e) {
        return fRefuse(error, std::string("damaged: ") + e.what());
    }
    return file;
}

std::optional<SReplayFile> fReadReplayFile(const std::string& path, std::string* error) {
    const os::SReadResult read = os::fReadUntrustedFile(path, kLargestFile);
    if (!read.fOk()) {
        const std::string why = read.status == os::EReadStatus::TooLarge
                                    ? os::fPrintable(path) + ": too large for a replay file"
                                    : read.error;
        return fRefuse(error, why);
    }
    std::string why;
    // The entry is named after the file without folder or last ending: "games/run.morvane" gives
    // "run".
    auto file = fDecodeReplayFile(read.bytes, os::fUtf8Of(os::fPathOf(path).stem()), &why);
    if (!file) return fRefuse(error, os::fPrintable(path) + ": " + why);
    return file;
}

void fExportEntry(const SLibraryEntry& entry, const std::string& path) {
    // The same limit as the reader's, so a stream that fDecodeReplayFile would refuse for its
    // length is not exported.
    const os::SReadResult packed = os::fReadUntrustedFile(entry.keysPath, kLargestKeys);
    if (!packed.fOk()) throw CError("Cannot read the key stream: " + packed.error);
    // The stream as kept, once it is known to unpack to the frames the metadata claims.
    fUnpackKeys(packed.bytes, entry.claimed.frames, "'" + os::fPrintable(entry.keysPath) + "'");
    const std::string meta = fFiguresJson(entry.claimed, entry.date, entry.version, -1);
    fWriteWhole(path, fReplayFileBytes(meta, packed.bytes));
}

// The keys are shared, not copied. Because they are set, the stage takes the seed from here and
// opens no key or seed file.
SReplayInput fReplayFileInput(const SReplayFile& file) {
    SReplayInput input;
    input.keys = file.keys;
    input.seed = file.entry.claimed.seed;
    return input;
}
