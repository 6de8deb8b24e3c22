#include "platform/sdl/SdlFontCache.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/Environment.h"
#include "os/File.h"
#include "os/Process.h"
#include "os/UntrustedFile.h"

namespace sdlplat {

namespace {

constexpr const char* kHeader = "morvane font cache 1";

class Hash {
public:
    void add(const std::string& s) {
        for (const char c : s) step(static_cast<unsigned char>(c));
        step(0xFF);  // a separator no UTF-8 text holds
    }
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) step(static_cast<unsigned char>(v >> (8 * i)));
    }
    uint64_t value() const { return h_; }

private:
    void step(unsigned char b) {
        h_ ^= b;
        h_ *= 0x100000001B3ull;
    }
    uint64_t h_ = 0xCBF29CE484222325ull;
};

std::string envOr(const char* name) { return os::fGetEnv(name).value_or(""); }

// Size and modification time in nanoseconds; zeros for a file that is not there.
void addFileTimes(Hash& h, const std::string& path) {
    const os::SFileInfo info = os::fStat(path);
    if (info.error != 0) {
        h.add(uint64_t{0});
        return;
    }
    h.add(static_cast<uint64_t>(info.size));
    h.add(static_cast<uint64_t>(info.modifiedNs));
}

bool fileStamp(const std::string& path, uint64_t& size, uint64_t& mtime) {
    const os::SFileInfo info = os::fStat(path);
    if (info.error != 0 || info.kind != os::EFileKind::File) return false;
    size = static_cast<uint64_t>(info.size);
    mtime = static_cast<uint64_t>(info.modifiedNs);
    return true;
}

}  // namespace

std::string fFontCacheFile() {
    const std::string cache = os::fUserCacheFolder();
    return cache.empty() ? "" : cache + "/morvane/font";
}

uint64_t fFontCacheKey(const char* family, const char* const* texts, int textCount) {
    Hash h;
    h.add(family);
    for (int i = 0; i < textCount; ++i) h.add(texts[i]);
    h.add(static_cast<uint64_t>(FcGetVersion()));
    for (const char* name :
         {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME", "HOME"}) {
        h.add(envOr(name));
    }
    // Where fontconfig reads its configuration: a font package adds its rules there.
    const std::string config = envOr("XDG_CONFIG_HOME");
    const std::string userConfig = !config.empty() && config[0] == '/'
                                       ? config + "/fontconfig"
                                       : envOr("HOME") + "/.config/fontconfig";
    for (const std::string& path :
         {std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"),
          std::string("/etc/fonts/local.conf"), userConfig + "/fonts.conf", userConfig + "/conf.d",
          envOr("HOME") + "/.fonts.conf"}) {
        addFileTimes(h, path);
    }
    const std::string named = envOr("FONTCONFIG_FILE");
    if (!named.empty()) addFileTimes(h, named);
    return h.value();
}

bool fReadFontCache(const std::string& file, uint64_t key, FontChoice& out) {
    if (file.empty()) return false;
    // A person's folder: a FIFO or a device there is never waited on or read without end.
    constexpr size_t kMostBytes = 16 * 1024;
    const os::SReadResult read = os::fReadUntrustedFile(file, kMostBytes);
    if (!read.fOk()) return false;
    std::istringstream in(read.bytes);
    std::string header, keyText, path, indexText, family, sizeText, mtimeText;
    if (!std::getline(in, header) || header != kHeader || !std::getline(in, keyText) ||
        !std::getline(in, path) || !std::getline(in, indexText) || !std::getline(in, family) ||
        !std::getline(in, sizeText) || !std::getline(in, mtimeText)) {
        return false;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    if (keyText != hex || path.empty() || path[0] != '/') return false;
    uint64_t size = 0;
    uint64_t mtime = 0;
    if (!fileStamp(path, size, mtime) || sizeText != std::to_string(size) ||
        mtimeText != std::to_string(mtime) || !os::fCanRead(path)) {
        return false;
    }
    char* end = nullptr;
    const long index = std::strtol(indexText.c_str(), &end, 10);
    if (indexText.empty() || *end != '\0' || index < 0 || index > 0xFFFF) return false;
    out.path = path;
    out.index = static_cast<int>(index);
    out.family = family;
    return true;
}

void fWriteFontCache(const std::string& file, uint64_t key, const FontChoice& choice) {
    const size_t slash = file.rfind('/');
    if (file.empty() || slash == std::string::npos || choice.path.find('\n') != std::string::npos ||
        choice.family.find('\n') != std::string::npos) {
        return;
    }
    uint64_t size = 0;
    uint64_t mtime = 0;
    if (!fileStamp(choice.path, size, mtime)) return;
    // ~/.cache may not be there yet either.
    std::error_code ec;
    std::filesystem::create_directories(file.substr(0, slash), ec);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    std::ostringstream text;
    text << kHeader << '\n'
         << hex << '\n'
         << choice.path << '\n'
         << choice.index << '\n'
         << choice.family << '\n'
         << size << '\n'
         << mtime << '\n';
    const std::string aside = file + "." + std::to_string(os::fProcessId()) + ".tmp";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << text.str();
        out.close();
        if (!out) {
            os::fRemoveFile(aside);
            return;
        }
    }
    if (os::fReplaceFile(aside, file) != 0) os::fRemoveFile(aside);
}

}  // namespace sdlplat
