// The image and sound managers over dat/ trees made in a temporary folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "util/CImageManager.h"
#include "util/CSoundManager.h"
#include "util/Define.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using SE = CSoundManager::ESoundEffect;

namespace {

// The first 24 bytes of a PNG: enough for its size to be read.
std::vector<unsigned char> fPngHeader(int w, int h) {
    // These 16 bytes are the PNG signature, the length 13 of the first chunk and its type IHDR.
    // Width and height follow as 4 bytes each, highest byte first, which makes 24: a height of 480
    // becomes 0, 0, 1, 224.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            b.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
        }
    }
    return b;
}

// Returns the message of a CError, or a text that matches no expected message, so a call that
// wrongly succeeds shows up in the comparison. Other exception types pass through and fail the
// test by themselves.
std::string fErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CError& e) {
        return e.what();
    }
    return "(no error)";
}

// The fake platform's state is shared by the whole process, so it is reset on both sides of a
// test; otherwise calls logged by one test would be counted in the next.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
    CTempFolder folder;
};

// --- Images ---------------------------------------------------------------------------

class ImageManagerTest : public ResourceTest {
protected:
    // The base SetUp has to be called by hand, since overriding hides it, and it runs before any
    // manager exists. The tree mixes loadable images with a text file, a mask in its own root and
    // a path that contains the image root twice.
    void SetUp() override {
        ResourceTest::SetUp();
        CTempFolder::fWrite("dat/image/title_bg.jpg", {1, 2, 3});
        CTempFolder::fWrite("dat/image/ui_parts/window3_waku.png", fPngHeader(64, 80));
        // Removing only the leading root would leave "old/dat/image/x.png"; the expected name is
        // "old/x.png", with the inner root gone too.
        CTempFolder::fWrite("dat/image/old/dat/image/x.png", fPngHeader(3, 4));
        CTempFolder::fWrite("dat/image/Bg.png", fPngHeader(256, 480));
        CTempFolder::fWrite("dat/image/notes.txt", {'x'});
        CTempFolder::fWrite("dat/mask/m.bmp", {0});
    }

    static std::pair<int, int> fSize(int handle) {
        int w = 0, h = 0;
        GetGraphSize(handle, &w, &h);
        return {w, h};
    }
};

TEST_F(ImageManagerTest, NamesAreRelativeToTheRootWithEveryRootRemoved) {
    const CImageManager images;
    EXPECT_THAT(
        images.fGetImageNames(),
        UnorderedElementsAre("title_bg.jpg", "ui_parts/window3_waku.png", "old/x.png", "Bg.png"));
    // Each name holds the handle of its own file.
    EXPECT_EQ(fSize(images.fGetImage("ui_parts/window3_waku.png")), std::make_pair(64, 80));
    EXPECT_EQ(fSize(images.fGetImage("old/x.png")), std::make_pair(3, 4));
    EXPECT_EQ(fSize(images.fGetImage("Bg.png")), std::make_pair(256, 480));
    // Three bytes hold no PNG header to read a size from, so only the handle itself is checked
    // here.
    EXPECT_NE(images.fGetImage("title_bg.jpg"), -1);
    EXPECT_NE(images.fGetMask("m.bmp"), -1);
}

// A reference looked up once must not hand out a handle of a manager that is gone, even
// when its successor lives at the same address.
TEST_F(ImageManagerTest, KeptReferenceFollowsEachNewManager) {
    const CImageRef road("Bg.png");
    // Differs from the file on disk in the case of one letter, which is enough to make it unknown.
    const CImageRef unknown("bg.png");
    // An optional builds each manager in the same storage, so the second one has the address of
    // the first. A reference that recognised its manager by address alone would return the old
    // handle.
    std::optional<CImageManager> images;
    images.emplace();
    const int first = road.fGet(*images);
    EXPECT_EQ(first, images->fGetImage("Bg.png"));
    EXPECT_EQ(road.fGet(*images), first);
    images.reset();
    // The file has to change before the next emplace, because the manager loads its images when
    // constructed. The new size then proves which file the handle belongs to, even if the handle
    // numbers happen to repeat.
    CTempFolder::fWrite("dat/image/Bg.png", fPngHeader(128, 96));
    images.emplace();
    const int second = road.fGet(*images);
    EXPECT_EQ(second, images->fGetImage("Bg.png"));
    EXPECT_EQ(fSize(second), std::make_pair(128, 96));
    // An unknown name is never kept: every ask throws as the manager does.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fErrorOf([&] { unknown.fGet(*images); }), "file not exist:bg.png");
}

TEST_F(ImageManagerTest, OtherSpellingsAreNotFound) {
    const CImageManager images;
    // The mask flag picks the lookup. The rows cover wrong case, a full path, a missing ending, a
    // file type that is not loaded, and names that exist only on the other side: m.bmp asked as an
    // image and title_bg.jpg asked as a mask.
    const struct {
        const char* name;
        bool mask;
    } missing[] = {
        {"missing.png", false}, {"bg.png", false},        {"dat/image/title_bg.jpg", false},
        {"title_bg", false},    {"notes.txt", false},     {"m.bmp", false},
        {"title_bg.jpg", true}, {"dat/mask/m.bmp", true},
    };
    for (const auto& m : missing) {
        const std::string error = fErrorOf([&] {
            if (m.mask) {
                images.fGetMask(m.name);
            } else {
                images.fGetImage(m.name);
            }
        });
        EXPECT_EQ(error, std::string("file not exist:") + m.name);
    }
}

TEST_F(ImageManagerTest, LoadsImagesFirstThenMasksWithTheirFullPaths) {
    const CImageManager images;
    const std::vector<std::string> loads = fake::callsNamed({"LoadGraph", "LoadMask"});
    // Four images and one mask; notes.txt causes no load. Stopping here on another count also
    // protects back() and end() - 1 below from an empty list.
    ASSERT_EQ(loads.size(), 5u);
    EXPECT_EQ(loads.back(), "LoadMask(\"dat/mask/m.bmp\")");
    // The mask must come last, but the order among the images depends on how the system lists the
    // folder, so they are compared as a set.
    const std::set<std::string> graphs(loads.begin(), loads.end() - 1);
    EXPECT_THAT(graphs, UnorderedElementsAre("LoadGraph(\"dat/image/title_bg.jpg\",0)",
                                             "LoadGraph(\"dat/image/ui_parts/window3_waku.png\",0)",
                                             "LoadGraph(\"dat/image/old/dat/image/x.png\",0)",
                                             "LoadGraph(\"dat/image/Bg.png\",0)"));
}

// Built on ResourceTest rather than ImageManagerTest, so no dat tree is written. Construction must
// succeed with nothing to load, and the error comes only from the lookup.
TEST_F(ResourceTest, NoDataFoldersLoadNothingAndFailOnFirstUse) {
    const CImageManager images;
    EXPECT_TRUE(images.fGetImageNames().empty());
    EXPECT_EQ(fErrorOf([&] { images.fGetImage("bg.png"); }), "file not exist:bg.png");
}

// --- Sounds -------------------------------------------------------------------------------

class SoundManagerTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        for (const char* name : {"se017-0006.wav", "get_50.wav", "bom10.wav", "sub/extra.wav"}) {
            CTempFolder::fWrite(std::string("dat/sound/") + name, {'R', 'I', 'F', 'F'});
        }
    }

    // The handle a name plays with, learnt from the platform call of fPlay.
    static int fHandleOf(CSoundManager& sounds, const std::string& name) {
        // Clears the call log, so a test must copy earlier calls it still needs before asking for
        // a handle. The log is left holding this play, which is why callers clear it again before
        // checking further calls.
        fake::clearCalls();
        sounds.fPlay(name, false);
        const std::vector<std::string> plays = fake::callsNamed({"PlaySoundMem"});
        // Marks a play that did not reach the platform exactly once, with a value distinct from
        // the -1 of a failed load.
        if (plays.size() != 1) return -100;
        // stoi stops at the first character that is not a digit, so "7,1,1)" gives 7.
        return std::stoi(plays[0].substr(std::string("PlaySoundMem(").size()));
    }
};

TEST_F(SoundManagerTest, LoadsEverySoundWithThreeBuffersAndQuietensTheSiren) {
    CSoundManager sounds;
    const std::vector<std::string> loads = fake::callsNamed({"LoadSoundMem"});
    EXPECT_THAT(loads, UnorderedElementsAre("LoadSoundMem(\"dat/sound/se017-0006.wav\",3,-1)",
                                            "LoadSoundMem(\"dat/sound/get_50.wav\",3,-1)",
                                            "LoadSoundMem(\"dat/sound/bom10.wav\",3,-1)",
                                            "LoadSoundMem(\"dat/sound/sub/extra.wav\",3,-1)"));
    // Taken before fHandleOf, which would wipe the volume call from the log.
    const std::vector<std::string> volume = fake::callsNamed({"ChangeVolumeSoundMem"});
    const int siren = fHandleOf(sounds, "se017-0006.wav");
    EXPECT_THAT(volume, ElementsAre("ChangeVolumeSoundMem(100," + std::to_string(siren) + ")"));
}

TEST_F(SoundManagerTest, EffectsPlayTheirOwnSoundLoopedOrOnce) {
    CSoundManager sounds;
    const struct {
        SE effect;
        const char* file;
    } effects[] = {
        {SE::SIREN, "se017-0006.wav"}, {SE::GET, "get_50.wav"}, {SE::EXPLOSION, "bom10.wav"}};
    std::set<int> handles;
    for (const auto& e : effects) {
        const int h = fHandleOf(sounds, e.file);
        handles.insert(h);
        // The third-last argument stays the handle; the play type is 3 when looped and 1 when
        // played once.
        for (const bool loop : {true, false}) {
            fake::clearCalls();
            sounds.fPlaySe(e.effect, loop);
            EXPECT_THAT(fake::calls(), ElementsAre("PlaySoundMem(" + std::to_string(h) +
                                                   (loop ? ",3,1)" : ",1,1)")))
                << e.file;
        }
    }
    // The checks above would also hold if the three files shared one handle or had all failed to
    // load, so the handles must be distinct and none may be -1.
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles.count(-1), 0u);
}

TEST_F(SoundManagerTest, StoppingEffectsCutsAllThree) {
    CSoundManager sounds;
    const int siren = fHandleOf(sounds, "se017-0006.wav");
    const int get = fHandleOf(sounds, "get_50.wav");
    const int bom = fHandleOf(sounds, "bom10.wav");
    const int extra = fHandleOf(sounds, "sub/extra.wav");
    auto stop = [](int h) { return "StopSoundMem(" + std::to_string(h) + ")"; };

    fake::clearCalls();
    sounds.fStopAllSe();
    // Effects are stopped in a fixed order and the extra sound is left alone, whereas fStopAll
    // reaches all four in any order.
    EXPECT_THAT(fake::calls(), ElementsAre(stop(siren), stop(get), stop(bom)));

    fake::clearCalls();
    sounds.fStopAll();
    EXPECT_THAT(fake::calls(),
                UnorderedElementsAre(stop(siren), stop(get), stop(bom), stop(extra)));

    fake::clearCalls();
    // Stopping keeps the handle, so the sound can be played again without a reload.
    sounds.fPlay("sub/extra.wav", true);
    EXPECT_THAT(fake::calls(), ElementsAre("PlaySoundMem(" + std::to_string(extra) + ",3,1)"));
}

// The music entry plays through the handle of the siren file. Deleting stops it first and then
// frees it, which accounts for the second StopSoundMem; after that fStopAllBgm has no entry to
// stop.
TEST_F(SoundManagerTest, MusicEntryHoldsTheSirenUntilDeleted) {
    CSoundManager sounds;
    const int siren = fHandleOf(sounds, "se017-0006.wav");
    const std::string s = std::to_string(siren);
    fake::clearCalls();
    sounds.fPlayBgm(CSoundManager::EBgm::MAIN);
    sounds.fStopAllBgm();
    sounds.fDeleteBgm(CSoundManager::EBgm::MAIN);
    sounds.fStopAllBgm();  // nothing loaded any more: no call
    EXPECT_THAT(fake::calls(),
                ElementsAre("PlaySoundMem(" + s + ",3,1)", "StopSoundMem(" + s + ")",
                            "StopSoundMem(" + s + ")", "DeleteSoundMem(" + s + ",0)"));
}

TEST_F(SoundManagerTest, UnknownNamesAndValuesAreErrors) {
    CSoundManager sounds;
    EXPECT_EQ(fErrorOf([&] { sounds.fPlay("missing.wav", false); }), "file not exist:missing.wav");
    // The file exists as "sub/extra.wav"; the subfolder is part of the name, so the bare file name
    // is not found.
    EXPECT_EQ(fErrorOf([&] { sounds.fPlay("extra.wav", false); }), "file not exist:extra.wav");
    // The casts make enum values that the manager has to refuse with a CError instead of ignoring
    // them.
    EXPECT_THROW(sounds.fPlaySe(static_cast<SE>(3), false), CError);
    EXPECT_THROW(sounds.fPlayBgm(static_cast<CSoundManager::EBgm>(1)), CError);
}

TEST_F(ResourceTest, MissingEffectFailsAtConstruction) {
    // Each row leaves out one of the three required effects. In the last, BOM10.wav is present but
    // does not stand in for bom10.wav, because case counts.
    const struct {
        std::vector<const char*> present;
        const char* missing;
    } cases[] = {
        {{"se017-0006.wav", "bom10.wav"}, "get_50.wav"},
        {{"get_50.wav", "bom10.wav"}, "se017-0006.wav"},
        {{"se017-0006.wav", "get_50.wav", "BOM10.wav"}, "bom10.wav"},
    };
    for (const auto& c : cases) {
        // Files left from the row before could supply the very effect this row leaves out, such as
        // se017-0006.wav in the second.
        std::filesystem::remove_all("dat");
        for (const char* name : c.present) {
            CTempFolder::fWrite(std::string("dat/sound/") + name, {'R'});
        }
        // The lambda only constructs the manager, so the error must come from the constructor and
        // not from a later play.
        EXPECT_EQ(fErrorOf([] { CSoundManager sounds; }),
                  std::string("file not exist:") + c.missing);
    }
}

}  // namespace
