/*
 * Starts a game's recording in steps that can each fail: make the folder, try creating the file,
 * start the recorder, then set the handler for later write failures. Each failure posts a notice
 * and lets the caller go on.
 */
#include "integrity/Recording.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "integrity/Notice.h"
#include "os/File.h"
#include "util/CKeyManager.h"
#include "util/Define.h"

namespace fs = std::filesystem;

// Tries by really creating the file; errno is read at once, before another call can change it.
std::string fCannotCreate(const std::string& fileName) {
    const int fd = os::fCreateForWriting(fileName);
    if (fd < 0) return std::strerror(errno);
    os::fClose(fd);
    return "";
}

bool fStartGameRecording(CKeyManager& recorder, const std::string& fileName) {
    const fs::path folder = fs::path(fileName).parent_path();
    std::error_code ec;
    // A bare file name has no parent folder, so there is nothing to make.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            fNotice(kNotRecorded, "フォルダ「{}」を作れません: {}",
                    {folder.string(), ec.message()});
            return false;
        }
    }
    const std::string problem = fCannotCreate(fileName);
    if (!problem.empty()) {
        fNotice(kNotRecorded, "「{}」を作れません: {}", {fileName, problem});
        return false;
    }
    try {
        recorder.fStartRecording(fileName, false, false, 0);
    } catch (const CError& e) {
        fNotice(kNotRecorded, e.what());
        return false;
    }
    // The handler captures nothing, so it can run long after this function has returned.
    recorder.fSetWriteFailureHandler([](const std::string& name, const std::string& reason) {
        fNotice(kNotRecorded, "「{}」に書き込めません: {}", {name, reason});
        // The partial file is of no use, and on a full disk its space is wanted.
        std::error_code ignored;
        fs::remove(name, ignored);
    });
    return true;
}

void fSaveOrNotice(const std::function<void()>& save) {
    try {
        save();
    } catch (const CError& e) {
        fNotice(kReplayNotSaved, e.what());
    }
}
