// morvane-replay on library entries made to fool it: numbers that would wrap, round or
// overflow are damage it names (FAILED, exit 1), never a proof; file names and fields
// that would forge lines or drive the terminal are printed escaped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameMain.h"
#include "Headless.h"
#include "records/Library.h"
#include "records/ReplayDrivers.h"
#include "records/ReplayRun.h"
#include "support/TempFolder.h"
#include "support/ZstdBomb.h"
#include "util/Define.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct SRun {
    int code = -1;
    std::string out, err;
    double seconds = 0;
    long peakKb = 0;  // the most memory it held at once
};

// Runs the verifier with these arguments as they are (no shell: names hold any byte),
// its output and errors kept apart, its time measured.
SRun fRunVerifier(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string tool = MORVANE_REPLAY;
    argv.push_back(tool.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "verifier.out", O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "verifier.err", O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    SRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakKb = usage.ru_maxrss;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = CTempFolder::fReadText("verifier.out");
    run.err = CTempFolder::fReadText("verifier.err");
    return run;
}

// True when the text holds a control byte other than the newlines that end its lines.
bool fHasRawControl(const std::string& text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u == 0x7F) return true;
    }
    return false;
}

class VerifierInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<CGameFolder>(MORVANE_TEST_DAT_DIR);
        const fs::path golden = fs::path(MORVANE_GOLDEN_DIR) / "careful";
        fInitHeadlessServices();
        const SGameFigures figures =
            fSimulate((golden / "replay_key.dat").string(), (golden / "replay.dat").string());
        fResetGlobals();
        good = fAddEntry(kLibraryFolder, (golden / "replay_key.dat").string(), figures);
    }
    void TearDown() override { folder.reset(); }

    // A copy of the proven entry as NAME, its metadata edited; answers its .json path.
    std::string fCopy(const std::string& name, const std::function<void(json&)>& edit) {
        const std::string base = std::string(kLibraryFolder) + "/" + name;
        fs::copy_file(good.keysPath, base + ".keys.zst");
        json meta = json::parse(CTempFolder::fReadText(good.metaPath));
        edit(meta);
        CTempFolder::fWriteText(base + ".json", meta.dump(2));
        return base + ".json";
    }
    // The same with the field's value written as this text, exactly.
    std::string fCopyWithText(const std::string& name, const char* field, const std::string& text) {
        const std::string path = fCopy(name, [&](json& m) { m[field] = "@@"; });
        std::string bytes = CTempFolder::fReadText(path);
        bytes.replace(bytes.find("\"@@\""), 4, text);
        CTempFolder::fWriteText(path, bytes);
        return path;
    }

    SLibraryEntry good;

private:
    std::unique_ptr<CGameFolder> folder;
};

TEST_F(VerifierInputTest, NumbersThatAreNotTheFieldsAreDamageNeverProof) {
    ASSERT_EQ(good.claimed.score, 113000);
    struct SCase {
        const char* name;
        const char* field;
        std::string text;
        const char* says;
    };
    const std::vector<SCase> cases = {
        // 113000 + 2^32 and the seed's bits unsigned: cast to int32 they read as the
        // real game's figures and would prove.
        {"score-wraps", "score", "4295080296", "'score' is 4295080296, outside"},
        {"seed-unsigned", "seed", "2640268529", "'seed' is 2640268529, outside"},
        {"score-fraction", "score", "113000.7", "'score' is 113000.7, not a whole number"},
        {"score-float", "score", "113000.0", "'score' is 113000.0, a float"},
        {"score-huge", "score", "1e300", "'score' is 1e+300, outside"},
        {"score-tiny", "score", "-1e300", "'score' is -1e+300, outside"},
        {"score-1e20", "score", "1e20", "'score' is 1e+20, outside"},
        {"frames-2-60", "frames", "1152921504606846976", "'frames' is 1152921504606846976"},
        {"frames-negative", "frames", "-6136", "'frames' is -6136, outside"},
        {"score-text", "score", "\"113000\"", "'score' is \"113000\", not a number"},
    };
    std::vector<std::string> paths;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fCopyWithText(c.name, c.field, c.text);
        paths.push_back(path);
        const SRun one = fRunVerifier({"--verify", path});
        std::printf("%-16s exit %d in %.2f s\n", c.name, one.code, one.seconds);
        EXPECT_EQ(one.code, 1) << one.out << one.err;
        EXPECT_NE(one.out.find("FAILED " + path + ": "), std::string::npos) << one.out;
        EXPECT_NE(one.out.find(c.says), std::string::npos) << one.out;
        EXPECT_EQ(one.out.find("ok "), std::string::npos) << one.out;
    }
    // 2^60 frames with an empty key stream: 2^60 x 112 bytes wraps to 0.
    const std::string empty = fCopyWithText("frames-empty", "frames", "1152921504606846976");
    CTempFolder::fWriteText(std::string(kLibraryFolder) + "/frames-empty.keys.zst",
                            std::string("\x28\xb5\x2f\xfd\x20\x00\x01\x00\x00", 9));
    const SRun wrap = fRunVerifier({"--verify", empty});
    EXPECT_EQ(wrap.code, 1) << wrap.out;
    EXPECT_NE(wrap.out.find("FAILED " + empty), std::string::npos) << wrap.out;
    // The stream's own check holds even for a claim no reader let through.
    SLibraryEntry claimed = good;
    claimed.keysPath = std::string(kLibraryFolder) + "/frames-empty.keys.zst";
    claimed.claimed.frames = int64_t{1} << 60;
    EXPECT_THROW(fReadKeys(claimed), CError);
    claimed.claimed.frames = 0;
    EXPECT_TRUE(fReadKeys(claimed).empty());

    // The whole library: the proven game passes, every damaged one is named, exit 1.
    const SRun all = fRunVerifier({"--verify"});
    EXPECT_EQ(all.code, 1) << all.out << all.err;
    EXPECT_NE(all.out.find("ok " + good.metaPath + "\n"), std::string::npos) << all.out;
    for (const std::string& path : paths)
        EXPECT_NE(all.out.find("FAILED " + path + ": "), std::string::npos) << path;
    // --list lists the proven one and names the damaged ones on its error output.
    const SRun list = fRunVerifier({"--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("  1   113000 "), std::string::npos) << list.out;
    for (const std::string& path : paths)
        EXPECT_NE(list.err.find("skipping the replay library entry '" + path + "'"),
                  std::string::npos)
            << list.err;
}

// 1.12 GB of nothing packed into some 40 KB.
std::string fBomb() { return fZstdBomb(1120); }

// Files placed in the library that would hang, exhaust or stall a reader: a metadata file
// that is a FIFO (or a link to one), a link to /dev/zero, 100 MB long; a key stream that
// is a FIFO or a device; a 1.12 GB bomb under 40 KB claimed as 10 million frames, or as the
// frames of a real game. Each is refused naming why, within a second and well within
// 64 MB more than a plain run, alone and all in one library.
TEST_F(VerifierInputTest, WhatWouldHangOrExhaustIsRefusedAtOnce) {
    const SRun plain = fRunVerifier({"--verify", good.metaPath});
    ASSERT_EQ(plain.code, 0) << plain.out << plain.err;
    const std::string lib = std::string(kLibraryFolder) + "/";
    const std::string bomb = fBomb();
    ASSERT_LT(bomb.size(), 40u * 1024u);
    const auto copy = [&](const std::string& name, bool meta, bool keys) {
        if (meta) fs::copy_file(good.metaPath, lib + name + ".json");
        if (keys) fs::copy_file(good.keysPath, lib + name + ".keys.zst");
    };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"json-fifo",
         [&] {
             copy("json-fifo", false, true);
             ASSERT_EQ(::mkfifo((lib + "json-fifo.json").c_str(), 0600), 0);
         },
         "a FIFO, not a regular file"},
        {"json-link-to-fifo",
         [&] {
             copy("json-link-to-fifo", false, true);
             ASSERT_EQ(::mkfifo((lib + "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", lib + "json-link-to-fifo.json");
         },
         "a FIFO, not a regular file"},
        {"json-zero",
         [&] {
             copy("json-zero", false, true);
             fs::create_symlink("/dev/zero", lib + "json-zero.json");
         },
         "a device, not a regular file"},
        {"json-100mb",
         [&] {
             copy("json-100mb", true, true);
             fs::resize_file(lib + "json-100mb.json", 100 * 1024 * 1024);
         },
         "104857600 bytes, more than the 65536 a file of its kind may hold"},
        {"keys-fifo",
         [&] {
             copy("keys-fifo", true, false);
             ASSERT_EQ(::mkfifo((lib + "keys-fifo.keys.zst").c_str(), 0600), 0);
         },
         "a FIFO, not a regular file"},
        {"keys-zero",
         [&] {
             copy("keys-zero", true, false);
             fs::create_symlink("/dev/zero", lib + "keys-zero.keys.zst");
         },
         "a device, not a regular file"},
        {"bomb-10m",
         [&] {
             json meta = json::parse(CTempFolder::fReadText(good.metaPath));
             meta["frames"] = 10000000;
             CTempFolder::fWriteText(lib + "bomb-10m.json", meta.dump());
             CTempFolder::fWriteText(lib + "bomb-10m.keys.zst", bomb);
         },
         "'frames' is 10000000, outside 0..216000"},
        {"bomb-6136",
         [&] {
             copy("bomb-6136", true, false);
             CTempFolder::fWriteText(lib + "bomb-6136.keys.zst", bomb);
         },
         "holds more than the 6136 frames its metadata claims"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const SRun one = fRunVerifier({"--verify", lib + c.name + ".json"});
        std::printf("%-18s exit %d in %.3f s, %ld kB (a plain run %ld kB)\n", c.name, one.code,
                    one.seconds, one.peakKb, plain.peakKb);
        EXPECT_EQ(one.code, 1) << one.out << one.err;
        EXPECT_NE(one.out.find("FAILED " + lib + c.name + ".json: "), std::string::npos) << one.out;
        EXPECT_NE(one.out.find(c.says), std::string::npos) << one.out;
        EXPECT_LT(one.seconds, 1.0);
        EXPECT_LT(one.peakKb, plain.peakKb + 64 * 1024);
    }
    for (const auto& args :
         {std::vector<std::string>{"--verify"}, {"--list"}, {"--list", "--json"}}) {
        SCOPED_TRACE(args.back());
        const SRun all = fRunVerifier(args);
        std::printf("%s of them all: exit %d in %.3f s, %ld kB\n", args.back().c_str(), all.code,
                    all.seconds, all.peakKb);
        EXPECT_EQ(all.code, args[0] == "--verify" ? 1 : 0) << all.err;
        EXPECT_NE(all.out.find(good.metaPath), std::string::npos) << all.out;
        EXPECT_LT(all.seconds, 1.0);
        EXPECT_LT(all.peakKb, plain.peakKb + 64 * 1024);
    }
    // The game refuses such an entry named on its command line at once too.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fRequestStartupReplay(lib + "json-fifo.json"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// Ten thousand tampered entries (copies of the real game claiming more): the verifier
// lists and verifies them all in little time, each copy's stream re-simulated once.
TEST_F(VerifierInputTest, TenThousandTamperedEntriesAreVerifiedQuickly) {
    const json meta = json::parse(CTempFolder::fReadText(good.metaPath));
    const std::string lib = std::string(kLibraryFolder) + "/";
    for (int i = 0; i < 10000; ++i) {
        const std::string name = lib + "copy-" + std::to_string(i);
        json raised = meta;
        raised["score"] = good.claimed.score + 1 + i;
        CTempFolder::fWriteText(name + ".json", raised.dump());
        fs::copy_file(good.keysPath, name + ".keys.zst");
    }
    for (const char* option : {"--list", "--verify"}) {
        SCOPED_TRACE(option);
        const SRun run = fRunVerifier({option});
        std::printf("%s of 10,001 entries: exit %d in %.3f s, %ld kB\n", option, run.code,
                    run.seconds, run.peakKb);
        EXPECT_EQ(run.code, std::string(option) == "--list" ? 0 : 1) << run.err;
        EXPECT_NE(run.out.find(good.metaPath), std::string::npos);
        EXPECT_NE(run.out.find("copy-9999.json"), std::string::npos);
        // A second in the optimised build; the sanitizer builds run several times slower.
        EXPECT_LT(run.seconds, 5.0);
    }
}

TEST_F(VerifierInputTest, NamesAndFieldsArePrintedEscapedNeverRaw) {
    const std::string forged = fCopy("evil\nok forged", [](json&) {});
    const std::string terminal = fCopy("clear\x1b[2J\x1b]0;pwned\x07", [](json& m) {
        m["date"] = "2026-01-01T00:00:00Z\r\x1b[31m";
        m["score"] = 999999;  // tampered: its problem is printed as well
    });
    fCopy("bytes\xff\xfe", [](json&) {});

    const SRun verify = fRunVerifier({"--verify"});
    EXPECT_EQ(verify.code, 1) << verify.out;
    EXPECT_FALSE(fHasRawControl(verify.out)) << verify.out;
    EXPECT_NE(verify.out.find("ok dat/replay/library/evil\\nok forged.json\n"), std::string::npos)
        << verify.out;
    EXPECT_NE(verify.out.find("FAILED dat/replay/library/clear\\x1b[2J\\x1b]0;pwned\\x07.json: "),
              std::string::npos)
        << verify.out;
    EXPECT_NE(verify.out.find("ok dat/replay/library/bytes\\xff\\xfe.json\n"), std::string::npos)
        << verify.out;
    // Every line is one of the verifier's own: none begins where a name broke a line.
    size_t lines = 0;
    for (size_t at = 0; at < verify.out.size(); at = verify.out.find('\n', at) + 1, ++lines) {
        const std::string line = verify.out.substr(at, verify.out.find('\n', at) - at);
        EXPECT_TRUE(line.rfind("ok dat/replay/library/", 0) == 0 ||
                    line.rfind("FAILED dat/replay/library/", 0) == 0)
            << line;
    }
    EXPECT_EQ(lines, 4u);

    const SRun list = fRunVerifier({"--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_FALSE(fHasRawControl(list.out)) << list.out;
    EXPECT_NE(list.out.find("2026-01-01T00:00:00Z\\r\\x1b[31m"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("TAMPERED: "), std::string::npos) << list.out;

    // JSON escapes by itself and stays JSON; a name that is not UTF-8 does not stop it.
    const SRun asJson = fRunVerifier({"--verify", "--json"});
    EXPECT_EQ(asJson.code, 1) << asJson.err;
    const json items = json::parse(asJson.out);
    std::vector<std::string> shown;
    for (const json& item : items) shown.push_back(item.at("path").get<std::string>());
    EXPECT_NE(std::find(shown.begin(), shown.end(), forged), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), terminal), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "dat/replay/library/bytes\xef\xbf\xbd\xef\xbf\xbd.json"),
              shown.end());
    const SRun listJson = fRunVerifier({"--list", "--json"});
    EXPECT_EQ(listJson.code, 0) << listJson.err;
    EXPECT_EQ(json::parse(listJson.out).size(), 4u);
}

}  // namespace
