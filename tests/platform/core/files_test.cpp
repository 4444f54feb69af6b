/*
 * Exercises the file layer against a real file system: mapping Windows paths, querying, deleting,
 * renaming and listing files, and replacing a file as a whole. Input is mostly laid down with
 * WriteRaw and std::filesystem, and results are often read back with ReadAll and Names, so that an
 * error in the functions under test does not hide itself. The scratch files go straight into the
 * folder that ZORVA_HOME names. Several tests compare the complete listing of that folder, so each
 * of them has to start with it empty.
 */
#include "platform/core/files.h"

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ZORVA_HOME must be set before a test calls this, since a std::string cannot be built from a null
// pointer. The tests append "/name" to the value and compare the result with normalised paths, so
// it has to come without a trailing slash.
std::string Home()
{
    return getenv("ZORVA_HOME");
}

// Binary mode and stream buffer iterators keep zeros, blanks and line ends as they are. A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes it,
    // so the bytes are readable as soon as the function returns. Old content is truncated; a
    // missing parent folder is not made.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The iterator's order is unspecified, so only a sorted list can be compared with a fixed one.
    // Dot files are listed too, which is how a leftover temporary shows up in the tests below.
    std::sort(names.begin(), names.end());
    return names;
}

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : m_name(name)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive a change to the variable.
        if (const char* old = getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        // An empty m_old means the variable did not exist, so it is removed again and not left
        // behind as an empty string.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Kept as a bare pointer and used again in the destructor, so the name must outlive the
    // object; the callers here pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(DataRoot, FollowsEnvironment)
{
    // A nullopt cell makes EnvVar remove the variable. That is a different case from the "" row,
    // where ZORVA_HOME exists but is empty.
    const std::nullopt_t unset = std::nullopt;
    const struct {
        const char* name;
        std::optional<std::string> zorvaHome, xdgDataHome, home;
        const char* root;
    } kCases[] = {
        {"ZORVA_HOME wins", "/z/home", "/x/data", "/h", "/z/home"},
        {"ZORVA_HOME trailing slash", "/z/home/", unset, "/h", "/z/home"},
        {"empty ZORVA_HOME ignored", "", "/x/data", "/h", "/x/data/zorva"},
        {"XDG_DATA_HOME", unset, "/x/data", "/h", "/x/data/zorva"},
        {"relative XDG_DATA_HOME ignored", unset, "rel/data", "/h", "/h/.local/share/zorva"},
        {"home only", unset, unset, "/h", "/h/.local/share/zorva"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The guards last for one pass of the loop and restore their variables at its end, so no
        // row sees another's settings and later tests find ZORVA_HOME as it was.
        EnvVar a("ZORVA_HOME", c.zorvaHome), b("XDG_DATA_HOME", c.xdgDataHome), h("HOME", c.home);
        // The rows expect different roots within one process, so DataRoot has to follow the
        // environment on each call; a result cached from the first row would fail the later ones.
        EXPECT_EQ(DataRoot().ToUtf8(), c.root);
    }
}

TEST(MapWindowsPath, FixedLocationsLandUnderTheRoot)
{
    const std::string root = Home();
    // Paths from the root of the drive land under the data root whatever the program: the ToolTemp
    // row gives the same result for Draw and Link. Relative ones go below the program's own
    // folder, so "data" with Draw becomes root/zorvadraw/data and ".\\Data" with Link becomes
    // root/zorvalink/Data. A path that already starts at a Unix folder only has its backslashes
    // turned. The case of letters is kept throughout.
    const struct {
        const char* path;
        ZorvaProgram program;
        std::string mapped;
    } kCases[] = {
        {"C:\\zorvadraw", ZorvaProgram::Draw, root + "/zorvadraw"},
        {"C:\\zorvadraw\\ToolTemp\\001", ZorvaProgram::Draw, root + "/zorvadraw/ToolTemp/001"},
        {"c:/zorvadraw//ToolData/", ZorvaProgram::Draw, root + "/zorvadraw/ToolData"},
        {"C:\\zorvadraw\\ToolTemp\\001", ZorvaProgram::Link, root + "/zorvadraw/ToolTemp/001"},
        {"\\zorvadraw\\x", ZorvaProgram::Draw, root + "/zorvadraw/x"},
        {"data", ZorvaProgram::Draw, root + "/zorvadraw/data"},
        {"data\\config_back", ZorvaProgram::Draw, root + "/zorvadraw/data/config_back"},
        {"TempFile", ZorvaProgram::Draw, root + "/zorvadraw/TempFile"},
        {".\\Data", ZorvaProgram::Link, root + "/zorvalink/Data"},
        {".\\Data\\方案1.dat", ZorvaProgram::Link, root + "/zorvalink/Data/方案1.dat"},
        {".\\FileTemp", ZorvaProgram::Link, root + "/zorvalink/FileTemp"},
        {"/home/u/parts\\a.wcx", ZorvaProgram::Draw, "/home/u/parts/a.wcx"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MapWindowsPath(c.path, c.program).ToUtf8(), c.mapped);
    }
    EXPECT_EQ(ProgramFolder(ZorvaProgram::Link).ToUtf8(), root + "/zorvalink");
}

TEST(Files, AbsolutePathJoinsTheWorkingFolder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    const std::string here(cwd);
    // Absolute input is still tidied: "/tmp//x.wcx" loses its doubled slash although no folder is
    // put in front of it.
    const struct { const char* name; const char16_t* path; std::string want; } kCases[] = {
        {"relative name", u"part.wcx", here + "/part.wcx"},
        {"relative with a folder", u"a\\b.wcx", here + "/a/b.wcx"},
        {"absolute stays", u"/tmp//x.wcx", "/tmp/x.wcx"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsolutePath(CString(c.path)).ToUtf8(), c.want);
    }
}

TEST(Files, SafeRelativePathsStayInsideTheirFolder)
{
    // Only a component that is exactly ".." counts as a step upwards, so "..a\\b.." passes.
    // "a/../b" is refused even though it would end up inside the folder: the check goes by the
    // components and not by where the path leads. "C:x" has no separator at all and is still
    // refused for its drive.
    const struct {
        const char* path;
        bool safe;
    } kCases[] = {
        {"a.wcx", true},          {"sub\\a.3b", true},
        {"..a\\b..", true},       {"", false},
        {"..", false},            {"a\\..\\..\\b", false},
        {"a/../b", false},        {"/etc/passwd", false},
        {"\\x", false},           {"C:\\x", false},
        {"C:x", false},           {"a\tb", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsSafeRelativePath(c.path), c.safe);
    }
}

TEST(Files, FoldersFilesSizesAndTimes)
{
    const std::string root = Home();
    // Mixes both separators on purpose. The one CreateFolder call below has to make the missing
    // parents as well, down to 图纸/a/b.
    const CString folder = CString::FromUtf8(root) + u"\\图纸/a\\b";
    EXPECT_FALSE(FolderExists(folder));
    ASSERT_TRUE(CreateFolder(folder));
    EXPECT_TRUE(CreateFolder(folder)); // an existing folder is fine
    EXPECT_TRUE(fs::is_directory(root + "/图纸/a/b")); // UTF-8 on disk
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(FileExists(folder));

    const CString file = folder + u"\\零件.wcx";
    EXPECT_FALSE(FileExists(file));
    // -1 stands for "no such file" and, further down, for a folder, which keeps both apart from an
    // empty file's size of 0.
    EXPECT_EQ(GetFileSize(file), -1);
    const time_t before = time(nullptr);
    WriteRaw(root + "/图纸/a/b/零件.wcx", std::string(2500, 'x'));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_EQ(GetFileSize(file), 2500);
    EXPECT_EQ(GetFileSize(folder), -1);

    FileTimes times;
    ASSERT_TRUE(GetFileTimes(file, times));
    // Whole seconds, and the clock may tick between the write and the reads.
    EXPECT_GE(times.modified, before - 1);
    EXPECT_LE(times.modified, time(nullptr) + 1);
    EXPECT_GE(times.created, before - 1);
    EXPECT_LE(times.created, times.modified + 1);
    EXPECT_FALSE(GetFileTimes(folder + u"/missing", times));

    uint64_t free = 0;
    EXPECT_TRUE(GetFreeSpace(folder, free));
    EXPECT_GT(free, 0u);
}

TEST(Files, DeleteAndRenameRefuseWhatTheyMustNotTouch)
{
    const CString root = CString::FromUtf8(Home());
    ASSERT_TRUE(CreateFolder(root + u"/dir"));
    WriteRaw(Home() + "/a.txt", "A");
    WriteRaw(Home() + "/b.txt", "B");

    // The folder is empty at this point, so a plain remove() from the C library would have deleted
    // it; DeleteFile has to tell files from folders.
    EXPECT_FALSE(DeleteFile(root + u"/dir"));
    EXPECT_TRUE(FolderExists(root + u"/dir"));
    EXPECT_FALSE(DeleteFile(root + u"/missing"));

    // POSIX rename() silently replaces an existing target. RenameFile must refuse instead, and
    // both contents are read back to show that neither file was touched.
    EXPECT_FALSE(RenameFile(root + u"\\a.txt", root + u"\\b.txt"));
    EXPECT_EQ(ReadAll(Home() + "/a.txt"), "A");
    EXPECT_EQ(ReadAll(Home() + "/b.txt"), "B");
    EXPECT_FALSE(RenameFile(root + u"/missing", root + u"/c.txt"));

    EXPECT_TRUE(RenameFile(root + u"\\a.txt", root + u"\\dir\\c.txt"));
    EXPECT_FALSE(FileExists(root + u"/a.txt"));
    EXPECT_EQ(ReadAll(Home() + "/dir/c.txt"), "A");

    EXPECT_TRUE(DeleteFile(root + u"\\b.txt"));
    EXPECT_FALSE(FileExists(root + u"/b.txt"));

    // Folders: only an empty one goes; a fresh one is made only once.
    EXPECT_FALSE(RemoveFolder(root + u"/dir"));
    EXPECT_TRUE(FolderExists(root + u"/dir"));
    EXPECT_FALSE(RemoveFolder(root + u"/dir/c.txt"));
    // Unlike CreateFolder, success here means that this very call made the folder, so the second
    // attempt fails. It makes no parents either, as the "missing/new" case shows.
    EXPECT_TRUE(CreateNewFolder(root + u"/dir/new"));
    EXPECT_FALSE(CreateNewFolder(root + u"/dir/new"));
    EXPECT_FALSE(CreateNewFolder(root + u"/missing/new"));
    EXPECT_TRUE(RemoveFolder(root + u"\\dir\\new"));
    EXPECT_FALSE(FolderExists(root + u"/dir/new"));
    EXPECT_FALSE(RemoveFolder(root + u"/dir/new"));
}

TEST(Files, WildcardMatch)
{
    // Letters match without regard to case, and "?" takes one whole character: 方案?.DAT matches
    // 方案1.dat. "*.*" also takes a name without a dot, while "*." does not take "noext". In "aXbXb"
    // against "*a*b" the first b leaves "Xb" over, so the second star has to be stretched on to
    // the last b.
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } kCases[] = {
        {"a.dat", "*.dat", true},         {"A.DAT", "*.dat", true},
        {"a.dat.bak", "*.dat", false},    {"a.dat", "?.dat", true},
        {"ab.dat", "?.dat", false},       {".dat", "*.dat", true},
        {"noext", "*.*", true},           {"noext", "*.", false},
        {"", "*", true},                  {"", "?", false},
        {"aXbXb", "*a*b", true},          {"aXbXc", "*a*b", false},
        {"方案1.dat", "方案?.DAT", true}, {"abc", "abc", true},
        {"abc", "ab", false},             {"ab", "abc", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match);
    }
}

TEST(Files, ListFolderWithWildcard)
{
    const std::string home = Home();
    // Makes "d" and, inside it, a folder whose name looks like a data file, so the listings show
    // that folders are matched along with files.
    fs::create_directories(home + "/d/sub.dat");
    for (const char* name : {"a.dat", "B.DAT", "ab.txt", "abc.dat", "noext"})
        WriteRaw(home + "/d/" + name, "12345");

    // The names are compared in the order ListFolder returns them, which ignores case: "abc.dat"
    // comes before "B.DAT", where a byte order would put the capital first. An empty pattern
    // matches nothing, not everything.
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } kCases[] = {
        {"*.dat", {"a.dat", "abc.dat", "B.DAT", "sub.dat"}},
        {"?.DAT", {"a.dat", "B.DAT"}},
        {"a?.*", {"ab.txt"}},
        {"*.*", {"a.dat", "ab.txt", "abc.dat", "B.DAT", "noext", "sub.dat"}},
        {"noext", {"noext"}},
        {"x*", {}},
        {"", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::string> names;
        for (const FileEntry& e : ListFolder(CString::FromUtf8(home) + u"\\d\\" + CString(c.pattern)))
            names.push_back(e.name.ToUtf8());
        EXPECT_EQ(names, c.names);
    }

    // The six entries come as a.dat, ab.txt, abc.dat, B.DAT, noext and sub.dat, hence index 5 for
    // the folder.
    const std::vector<FileEntry> all = ListFolder(CString::FromUtf8(home + "/d/*"));
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].name, "a.dat");
    EXPECT_FALSE(all[0].isFolder);
    EXPECT_EQ(all[0].size, 5);
    EXPECT_EQ(all[5].name, "sub.dat");
    EXPECT_TRUE(all[5].isFolder);
    // A missing folder gives the same empty list as a pattern without matches, so a caller cannot
    // tell the two apart by the result.
    EXPECT_TRUE(ListFolder(CString::FromUtf8(home + "/missing/*")).empty());
}

TEST(AtomicReplace, ReplacesWholeFileKeepingPermissions)
{
    const std::string path = Home() + "/config";
    // Longer than the new content, so that writing over the old bytes without cutting the file
    // would leave a visible tail.
    WriteRaw(path, "old content, longer than the new");
    // 0640 differs from the 0600 that mkstemp gives a temporary, so the check below passes only if
    // the old file's mode is carried over.
    chmod(path.c_str(), 0640);
    WriteFailure failure;
    ASSERT_TRUE(WriteFileAtomic(CString::FromUtf8(path), std::string_view("new"), &failure));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"config"});

    // A new file, a binary buffer with zero bytes.
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x00, 0x41};
    ASSERT_TRUE(WriteFileAtomic(CString::FromUtf8(Home()) + u"\\新.bin", bytes));
    // The explicit length of 4 is needed: without it the string would end at the leading zero byte
    // and be empty.
    EXPECT_EQ(ReadAll(Home() + "/新.bin"), std::string("\0\xFF\0A", 4));
}

TEST(AtomicReplace, FailureLeavesOldFileAndNoTemporary)
{
    const std::string home = Home();
    WriteFailure failure;
    // The folder does not exist: nothing is created, the file and the
    // system's reason are reported.
    EXPECT_FALSE(WriteFileAtomic(CString::FromUtf8(home + "/none/config"), std::string_view("x"), &failure));
    EXPECT_EQ(failure.path, CString::FromUtf8(home + "/none/config"));
    EXPECT_EQ(failure.reason, std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(home + "/none"));

    // The target is a folder: it stays as it is.
    fs::create_directories(home + "/folder");
    // Cleared so that the path and reason of the case before cannot pass for those of this one.
    failure = {};
    EXPECT_FALSE(WriteFileAtomic(CString::FromUtf8(home + "\\folder"), std::string_view("x"), &failure));
    EXPECT_EQ(failure.path, CString::FromUtf8(home + "/folder")) << "in the system's form";
    EXPECT_EQ(failure.reason, std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(home + "/folder"));
    fs::remove(home + "/folder");

    // A write that fails halfway (a file size limit, which binds root too).
    const std::string path = home + "/config";
    WriteRaw(path, "old");
    // The size limit holds for a whole process and a lowered hard limit cannot normally be raised
    // again, so the failing write runs in a child and the test process stays unlimited.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which
        // is the error the child wants to see reported.
        signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes against 100000 to be written: the beginning still fits, so the failure comes
        // with part of the new content already on disk.
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteFailure childFailure;
        const bool ok = WriteFileAtomic(CString::FromUtf8(path), std::string(100000, 'n'), &childFailure);
        // _exit leaves without running the exit handlers and flushing the stream buffers that the
        // child inherited from the test process.
        _exit(ok ? 1 : (childFailure.reason != std::strerror(EFBIG) ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: not the system's reason";
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Names(home), std::vector<std::string>{"config"});
}

TEST(AtomicReplace, ArchiveWriterCommitsOrAbandons)
{
    const std::string path = Home() + "/drawing.wcx";
    WriteRaw(path, "old");
    try {
        // The exception destroys the CFile first and then the CAtomicFile, so the temporary is
        // closed before its owner drops it. No Commit has run, and the target must still hold
        // "old".
        CAtomicFile out;
        ASSERT_TRUE(out.Open(CString::FromUtf8(path)));
        CFile file(out.TempPath(), CFile::modeCreate | CFile::modeWrite);
        file.Write("half", 4);
        throw std::runtime_error("writer failed"); // before Commit
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"drawing.wcx"});

    CAtomicFile out;
    ASSERT_TRUE(out.Open(CString::FromUtf8(path)));
    // The temporary has to lie in the target's own folder, because a rename replaces a file in one
    // step only within one file system.
    EXPECT_EQ(out.TempPath().Left(static_cast<int>(Home().size()) + 1).ToUtf8(), Home() + "/");
    {
        CFile file(out.TempPath(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << int32_t{100052} << int32_t{1078};
        // The order matters: the archive is closed before the file it writes through, and both
        // before Commit puts the temporary in the target's place.
        ar.Close();
        file.Close();
    }
    ASSERT_TRUE(out.Commit()) << out.Error();
    // Both numbers are stored as four bytes, lowest first: 100052 is 0x000186D4 and gives D4 86 01
    // 00, 1078 is 0x00000436 and gives 36 04 00 00.
    EXPECT_EQ(ReadAll(path), std::string("\xD4\x86\x01\x00\x36\x04\x00\x00", 8));
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"drawing.wcx"});
    EXPECT_FALSE(out.Commit()); // only once
}

TEST(AtomicReplace, TemporaryNamesAreOursOnly)
{
    // The target is what stands between the leading dot and ".tmp-", so ".a.wcx.tmp-AbC123"
    // belongs to "a.wcx". A name that is not ours has an empty target.
    const struct {
        const char* name;
        bool ours;
        const char* target;
    } kCases[] = {
        {".a.wcx.tmp-AbC123", true, "a.wcx"},
        {".config.tmp-000000", true, "config"},
        {".001MD5.tmp-zZ9aA0", true, "001MD5"},
        {"a.wcx.tmp-AbC123", false, ""},   // no leading dot
        {".a.wcx.tmp-AbC12", false, ""},   // five random characters
        {".a.wcx.tmp-AbC1_3", false, ""},  // not mkstemp's alphabet
        {".a.wcx.tmp-AbC1234", false, ""}, // seven
        {".tmp-AbC123", false, ""},        // no target
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAtomicTemporaryName(c.name), c.ours);
        EXPECT_EQ(AtomicTemporaryTarget(c.name), c.target);
    }
}

// Before, a save killed half-way left its temporary, as large as the file,
// beside the target for good.
TEST(AtomicReplace, LeftoversOfDeadWritersGoWithTheNextWriteInTheFolder)
{
    const std::string home = Home();
    const std::vector<std::string> kept = {
        ".001MD5.tmp-Qq1234", // a digest companion's: its reader settles it
        ".x.tmp-ab",          // not a name we make
        "notes.tmp-abcdef",
    };
    for (const std::string& name : kept)
        WriteRaw(home + "/" + name, "keep");
    // A complete name of ours with no writer behind it: the one file that the next write must
    // clear away.
    WriteRaw(home + "/.a.wcx.tmp-AbC123", std::string(10000, 'h'));
    // A writer still at work in the same folder. Its temporary has a name of the same form as the
    // dead one, but must survive the cleanup and still commit afterwards.
    CAtomicFile live;
    ASSERT_TRUE(live.Open(CString::FromUtf8(home + "/b.wcx")));
    ASSERT_TRUE(live.Write("new", 3));

    // Writes "c", not "a.wcx": the cleanup covers the folder and not just leftovers of the file
    // being written.
    ASSERT_TRUE(WriteFileAtomic(CString::FromUtf8(home + "/c"), std::string_view("x")));
    std::vector<std::string> expected = kept;
    // The name has a random part, so it is taken from the live writer; the list is then sorted to
    // match the order of Names.
    expected.push_back(fs::path(live.TempPath().ToUtf8()).filename().string());
    expected.push_back("c");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(home), expected);
    ASSERT_TRUE(live.Commit()) << live.Error();
    EXPECT_EQ(ReadAll(home + "/b.wcx"), "new");
}
