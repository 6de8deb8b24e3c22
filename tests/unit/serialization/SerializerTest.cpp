/*
 * Checks how Serializer stores 32-bit integers: four bytes each, lowest first, read or written
 * from the start of the file and moving forward with every call or skip. The tests put known bytes
 * in a file, run a Serializer over it, and compare the value or the file's bytes afterwards. A
 * writer sits in its own block so that it is destroyed, and the file closed, before the bytes are
 * read back. The later tests cover names that cannot be opened and a mode that is neither reading
 * nor writing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "serialization/serializer.h"
#include "support/TempFolder.h"
#include "util/Define.h"

namespace {

class SerializerTest : public ::testing::Test {
protected:
    CTempFolder folder;
};

// Builds the string byte by byte, so zero bytes are kept where a plain literal would end at the
// first one.
std::string fBytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST_F(SerializerTest, SavedSeedReplacesAnOlderFileWithFourLittleEndianBytes) {
    struct Case {
        int32_t seed;
        std::string bytes;
    };
    const Case cases[] = {
        {0x12345678, fBytes({0x78, 0x56, 0x34, 0x12})},
        {-2, fBytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {0, fBytes({0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        CTempFolder::fWriteText("replay.dat", "an older, longer file");
        // Out does not empty an existing file, so without this removal the tail of the 21-byte
        // text would remain behind the four new bytes.
        std::filesystem::remove("replay.dat");  // the saver deletes first
        {
            Serializer out("replay.dat", FileMode::Out);
            EXPECT_TRUE(out.fIsWriting());
            EXPECT_FALSE(out.fIsReading());
            int32_t seed = c.seed;
            out.fSerialize(seed);
        }
        EXPECT_EQ(CTempFolder::fReadText("replay.dat"), c.bytes);

        Serializer in("replay.dat", FileMode::In);
        EXPECT_TRUE(in.fIsReading());
        EXPECT_FALSE(in.fIsWriting());
        int32_t back = 0;
        in.fSerialize(back);
        EXPECT_EQ(back, c.seed);
    }
}

TEST_F(SerializerTest, ShortFilesFillOnlyTheLowBytes) {
    struct Case {
        std::string bytes;
        int32_t before;
        int32_t after;
    };
    // Bytes missing from the file leave those of the variable as they were: 34 12 read over
    // 0xAABBCCDD gives 0xAABB1234, and an empty file leaves 777 alone. In a longer file only the
    // first four bytes count.
    const Case cases[] = {
        {fBytes({0x34, 0x12}), 0, 0x1234},
        {fBytes({0x34, 0x12}), static_cast<int32_t>(0xAABBCCDDu),
         static_cast<int32_t>(0xAABB1234u)},
        {"", 0, 0},
        {"", 777, 777},
        {fBytes({0x01}), -1, static_cast<int32_t>(0xFFFFFF01u)},
        {fBytes({1, 2, 3, 4, 5, 6}), 0, 0x04030201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        CTempFolder::fWriteText("short.dat", c.bytes);
        Serializer in("short.dat", FileMode::In);
        int32_t value = c.before;
        in.fSerialize(value);
        EXPECT_EQ(value, c.after);
    }
}

TEST_F(SerializerTest, OutWritesFromTheStartWithoutEmptying) {
    CTempFolder::fWriteText("keep.dat", fBytes({1, 2, 3, 4, 5, 6, 7, 8}));
    {
        Serializer out("keep.dat", FileMode::Out);
        int32_t value = 0x0A0B0C0D;
        out.fSerialize(value);
    }
    EXPECT_EQ(CTempFolder::fReadText("keep.dat"), fBytes({0x0D, 0x0C, 0x0B, 0x0A, 5, 6, 7, 8}));
}

TEST_F(SerializerTest, OutCreatesAMissingFile) {
    {
        Serializer out("new.dat", FileMode::Out);
        int32_t value = 5;
        out.fSerialize(value);
    }
    EXPECT_EQ(CTempFolder::fReadText("new.dat"), fBytes({5, 0, 0, 0}));
}

TEST_F(SerializerTest, ChainedCallsAndSkipMoveThroughTheFile) {
    CTempFolder::fWriteText("many.dat", fBytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}));
    {
        Serializer in("many.dat", FileMode::In);
        int32_t first = 0;
        int32_t third = 0;
        // Reads bytes 0 to 3, passes over 4 to 7 and reads 8 to 11, so the value -1 in the middle
        // is never seen.
        in.fSerialize(first).fSkip(4).fSerialize(third);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(third, 3);
    }
    {
        Serializer out("many.dat", FileMode::Out);
        int32_t a = 9;
        int32_t b = 0x01020304;
        out.fSkip(4).fSerialize(a).fSerialize(b);
    }
    EXPECT_EQ(CTempFolder::fReadText("many.dat"), fBytes({1, 0, 0, 0, 9, 0, 0, 0, 4, 3, 2, 1}));
}

TEST_F(SerializerTest, FilesThatCannotBeOpenedFailWithTheirName) {
    struct Case {
        const char* name;
        FileMode mode;
    };
    // What a person may put where a seed is read: refused at once, never waited on.
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo("fifo.dat", 0600), 0);
    // This link leads to a source of zeros without end, and opening a pipe for reading normally
    // waits for a writer. Both would hang a reader that did not look at the kind of file first.
    std::filesystem::create_symlink("/dev/zero", "zero.dat");
#endif
    std::filesystem::create_directory("folder.dat");
    CTempFolder::fWriteText("large.dat", "");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file("large.dat", kSerializerFileLimit + 1);
    const Case cases[] = {
        {"dat/replay/replay.dat", FileMode::In},
        {"no/such/folder/replay.dat", FileMode::Out},
#if defined(_WIN32)
        {"NUL", FileMode::In},
#else
        {"fifo.dat", FileMode::In},
        {"zero.dat", FileMode::In},
#endif
        {"folder.dat", FileMode::In},
        {"large.dat", FileMode::In},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Serializer s(c.name, c.mode);
            ADD_FAILURE() << "opened";
        } catch (const CError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Cannot open or create file '") + c.name + "'");
        }
    }
    EXPECT_FALSE(std::filesystem::exists("dat/replay/replay.dat"));
}

TEST_F(SerializerTest, OtherModesAreABrokenRule) {
    CTempFolder::fWriteText("x.dat", "1234");
    try {
        // The file exists, so the error can come only from the mode value. Its text starts with
        // the source file's name, unlike the plain message for a file that cannot be opened.
        Serializer s("x.dat", static_cast<FileMode>(3));
        ADD_FAILURE() << "opened";
    } catch (const CError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("serializer.cpp:", 0), 0u) << text;
        EXPECT_NE(text.find(": Serializer.open only works with FileMode.In and FileMode.Out"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
