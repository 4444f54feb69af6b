/*
 * Checks file access against real files under the home folder and against memory buffers. Plain
 * CFile sets the expected behaviour for opening, seeking and failing; the read-ahead and
 * write-behind variants must then look the same to a caller although they hold blocks in memory.
 * Their tests keep a separate model of the position or contents and compare it after each step.
 * Results on disk are read back with a standard stream once the file is closed, because held bytes
 * may not be there earlier.
 */
#include "platform/core/CFile.h"

#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ZORVA_HOME must be set before these tests run, since a std::string cannot be built from a null
// pointer.
std::string Home()
{
    return std::getenv("ZORVA_HOME");
}

// Goes around the classes under test, so an error in their reading cannot hide one in their
// writing. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CFile, CreateTruncatesAndNoTruncateKeeps)
{
    // Each block below ends the life of its CFile, which closes the file before ReadAll looks at
    // it.
    const CString path = CString::FromUtf8(Home() + "/输出.dat");
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.Write("abcdef", 6);
    }
    EXPECT_EQ("abcdef", ReadAll(Home() + "/输出.dat"));
    {
        // With modeNoTruncate an existing file keeps its six bytes, and SeekToEnd places the g
        // behind them. Without that flag, as in the last block, modeCreate empties the file first.
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(6u, f.GetLength());
        f.SeekToEnd();
        f.Write("g", 1);
    }
    EXPECT_EQ("abcdefg", ReadAll(Home() + "/输出.dat"));
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.Write("x", 1);
    }
    EXPECT_EQ("x", ReadAll(Home() + "/输出.dat"));
}

TEST(CFile, ReadSeekLengthAndBackslashPaths)
{
    std::filesystem::create_directories(Home() + "/sub");
    std::ofstream(Home() + "/sub/data.bin", std::ios::binary) << "0123456789";
    CFile f;
    ASSERT_TRUE(f.Open(CString::FromUtf8(Home() + "\\sub\\data.bin"), CFile::modeRead | CFile::shareDenyNone));
    EXPECT_EQ(CString(u"data.bin"), f.GetFileName());
    EXPECT_EQ(10u, f.GetLength());
    char buf[8] = {};
    EXPECT_EQ(4u, f.Read(buf, 4));
    EXPECT_EQ(0, std::memcmp(buf, "0123", 4));
    // Relative to the position after the first read: 4 + 3 = 7. Three bytes remain, so asking for
    // 8 gives 3, and the next read gives 0 instead of throwing.
    EXPECT_EQ(7u, f.Seek(3, CFile::current));
    EXPECT_EQ(3u, f.Read(buf, 8));
    EXPECT_EQ(0, std::memcmp(buf, "789", 3));
    EXPECT_EQ(0u, f.Read(buf, 8));
    EXPECT_EQ(8u, f.Seek(-2, CFile::end));
    EXPECT_EQ(8u, f.GetPosition());
    // A target before the start of the file is an error, not a move to 0.
    EXPECT_THROW(f.Seek(-20, CFile::begin), CFileException);
    EXPECT_THROW(f.Write("x", 1), CFileException);   // opened for reading
}

TEST(CFile, OpenFailuresReportTheCause)
{
    std::filesystem::create_directories(Home() + "/folder");
    // A missing file and a missing folder on the way to it report the same cause; opening a folder
    // itself counts as denied access.
    const struct { const char* name; const char* path; int cause; } kCases[] = {
        {"missing file", "/missing.bin", CFileException::fileNotFound},
        {"missing folder", "/none/x.bin", CFileException::fileNotFound},
        {"a folder", "/folder", CFileException::accessDenied},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const CString path = CString::FromUtf8(Home() + c.path);
        CFile f;
        CFileException error;
        // Open tells of failure by its result and fills in the exception object passed to it. The
        // constructor has no result to return, so the same failure is thrown there.
        EXPECT_FALSE(f.Open(path, CFile::modeRead, &error));
        EXPECT_EQ(c.cause, error.m_cause);
        EXPECT_EQ(path, error.m_strFileName);
        EXPECT_FALSE(f.IsOpen());
        EXPECT_THROW(CFile(path, CFile::modeRead), CFileException);
    }
}

TEST(CMemFile, GrowsSeeksAndDetaches)
{
    // 100 ints of 4 bytes make 400, far past the 16 given here, so the buffer has to grow many
    // times while keeping its contents.
    CMemFile f(16);
    for (int i = 0; i < 100; ++i)
        f.Write(&i, sizeof i);
    EXPECT_EQ(400u, f.GetLength());
    // Offset 8 is the start of the third int, whose value is 2.
    f.Seek(8, CFile::begin);
    int v = 0;
    EXPECT_EQ(4u, f.Read(&v, 4));
    EXPECT_EQ(2, v);
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    // Cuts the file to three ints. The end is now offset 12, and nothing can be read from there.
    f.SetLength(12);
    f.SeekToEnd();
    EXPECT_EQ(0u, f.Read(&v, 4));
    // Detach passes the buffer to the caller, who must release it with std::free; the file is left
    // empty.
    uint8_t* data = f.Detach();
    int first = -1;
    std::memcpy(&first, data + 4, 4);
    EXPECT_EQ(1, first);
    std::free(data);
    EXPECT_EQ(0u, f.GetLength());
}

TEST(CMemFile, AttachedBufferIsTheWholeFileAndDoesNotGrow)
{
    uint8_t bytes[4] = {1, 2, 3, 4};
    CMemFile f(bytes, 4);
    EXPECT_EQ(4u, f.GetLength());
    f.Seek(2, CFile::begin);
    f.Write("\x09", 1);
    EXPECT_EQ(9, bytes[2]);
    f.Seek(0, CFile::end);
    // Caught by hand because the cause matters as well as the type: a fixed buffer that is full
    // reports diskFull.
    try {
        f.Write("x", 1);
        ADD_FAILURE() << "a write past a fixed buffer must throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(CFileException::diskFull, e.m_cause);
    }
}

TEST(CReadAheadFile, ReadsPositionsAndSeeksAsThePlainFile)
{
    // Two and a half blocks of numbered bytes, read in pieces that cross the
    // blocks' edges, a piece larger than a block, and seeks between them.
    const std::string path = Home() + "/ahead.bin";
    std::vector<char> bytes(CReadAheadFile::kBlock * 5 / 2 + 37);
    // i * 7 alone repeats every 256 bytes, so a read that is off by 256 would still compare equal.
    // The slowly rising i / 251 breaks that pattern.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    CReadAheadFile f;
    ASSERT_TRUE(f.Open(CString::FromUtf8(path), CFile::modeReadWrite));
    std::vector<char> got(CReadAheadFile::kBlock + 5000);
    uint64_t at = 0;
    // Reads count bytes, or what is left, and compares result, contents and position with the
    // model in at. A failed ASSERT leaves only this lambda, not the test.
    auto expectRead = [&](unsigned count) {
        const unsigned expected = static_cast<unsigned>(std::min<uint64_t>(count, bytes.size() - at));
        ASSERT_EQ(expected, f.Read(got.data(), count));
        EXPECT_EQ(0, std::memcmp(got.data(), bytes.data() + at, expected)) << "at " << at;
        at += expected;
        EXPECT_EQ(at, f.GetPosition());
    };
    while (at < bytes.size() * 3 / 4)
        expectRead(4093);
    // The step back counts from the caller's position, although the underlying file may already
    // stand further on.
    EXPECT_EQ(at - 1000, f.Seek(-1000, CFile::current));
    at -= 1000;
    expectRead(10);
    // At least three quarters of the file was read before the step back, so less than this count
    // remains. The first call comes back short at the end and the second returns 0.
    expectRead(CReadAheadFile::kBlock + 5000);
    expectRead(CReadAheadFile::kBlock + 5000);
    EXPECT_EQ(bytes.size(), at);
    expectRead(100);                    // at the end
    EXPECT_EQ(5u, f.Seek(5, CFile::begin));
    at = 5;
    expectRead(3);
    // An archive closed after a few values leaves the file just past them,
    // though it and the file both read further.
    {
        CArchive ar(&f, CArchive::load, 4096);
        uint8_t b = 0;
        ar >> b;
        EXPECT_EQ(static_cast<uint8_t>(bytes[at]), b);
        ar.Close();
    }
    at += 1;
    EXPECT_EQ(at, f.GetPosition());
    // A write goes where the reads stopped, not past what was read ahead.
    expectRead(3);
    f.Write("zz", 2);
    at += 2;
    expectRead(4);
    f.Close();
    const std::string written = ReadAll(path);
    // The write landed at 5 + 3 + 1 + 3 = 12: the seek, three bytes, the archive's one byte, and
    // three more.
    EXPECT_EQ("zz", written.substr(12, 2));
    EXPECT_EQ(bytes.size(), written.size());
}

TEST(CWriteBehindFile, WritesPositionsAndSeeksAsThePlainFile)
{
    const std::string path = Home() + "/behind.bin";
    std::vector<char> expected;
    CWriteBehindFile f;
    ASSERT_TRUE(f.Open(CString::FromUtf8(path), CFile::modeCreate | CFile::modeReadWrite));
    std::vector<char> piece(CWriteBehindFile::kBlock + 5000);
    // Appends to the file and to the model alike, so it is valid only while the position is at the
    // end. Position and length must include bytes that are still held in memory.
    auto write = [&](unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            piece[i] = static_cast<char>(expected.size() * 3 + i);
        f.Write(piece.data(), count);
        expected.insert(expected.end(), piece.begin(), piece.begin() + count);
        EXPECT_EQ(expected.size(), f.GetPosition());
        EXPECT_EQ(expected.size(), f.GetLength());
    };
    // Pieces that cross the blocks' edges, and one larger than a block.
    while (expected.size() < CWriteBehindFile::kBlock * 5 / 2)
        write(4093);
    write(CWriteBehindFile::kBlock + 5000);
    write(17);
    // Back over what is held, and over what was written.
    EXPECT_EQ(expected.size() - 10, f.Seek(-10, CFile::current));
    // Overwrites the tenth and ninth bytes from the end, so the length stays the same.
    f.Write("ab", 2);
    expected[expected.size() - 10] = 'a';
    expected[expected.size() - 9] = 'b';
    EXPECT_EQ(3u, f.Seek(3, CFile::begin));
    f.Write("xyz", 3);
    std::memcpy(expected.data() + 3, "xyz", 3);
    char back[4] = {};
    // The three bytes written at 3 leave the position at 6, so this returns bytes 6 to 9.
    EXPECT_EQ(4u, f.Read(back, 4));           // reads what was just held
    EXPECT_EQ(0, std::memcmp(back, expected.data() + 6, 4));
    EXPECT_EQ(expected.size(), f.GetLength());
    f.Close();
    EXPECT_EQ(std::string(expected.begin(), expected.end()), ReadAll(path));

    // Dropped by Abort and by the destructor: only Close keeps it.
    ASSERT_TRUE(f.Open(CString::FromUtf8(path), CFile::modeCreate | CFile::modeWrite));
    f.Write("lost", 4);
    f.Abort();
    EXPECT_EQ("", ReadAll(path));
}

TEST(CWriteBehindFile, AFailedWriteOfWhatIsHeldFailsTheClose)
{
    // The device that takes no byte: the held write fails at the close.
    CWriteBehindFile f;
    if (!f.Open(CString(u"/dev/full"), CFile::modeWrite))
        GTEST_SKIP() << "no /dev/full";
    // Ten bytes are only held, so this call succeeds and the device's error comes out later, at
    // Close or Flush.
    f.Write("0123456789", 10);
    EXPECT_THROW(f.Close(), CFileException);
    // Clears what the failed close left behind, so that the object can be opened again.
    f.Abort();
    ASSERT_TRUE(f.Open(CString(u"/dev/full"), CFile::modeWrite));
    f.Write("0123456789", 10);
    EXPECT_THROW(f.Flush(), CFileException);
}
