/*
 * Maps Windows-style paths to places under a data root, wraps the system's file calls for CString
 * paths, and replaces whole files in one step. Paths are brought to one form by JoinParts before
 * they reach the system, and the root is worked out from the environment anew each time.
 * CAtomicFile is used in the order Open, Write, Commit: the bytes go to a locked temporary beside
 * the target, which is synced and then renamed over it. Its failing steps end in Fail, which keeps
 * the reason and drops the temporary, so a later Failure call can still report it.
 */
#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

#include "platform/core/exceptions.h"

namespace {

std::string StripTrailingSlashes(std::string s)
{
    // The size test spares the root: "/data//" becomes "/data", but "/" stays "/".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string HomeFolderUtf8()
{
    std::string home;
    // An empty HOME counts as unset. The passwd record lives in storage that a later getpwuid call
    // may overwrite, so the folder is copied into a string at once.
    if (const char* h = getenv("HOME"); h != nullptr && *h != '\0')
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        home = pw->pw_dir;
    else
        home = "/tmp";
    return StripTrailingSlashes(home);
}

std::string DataRootUtf8()
{
    if (const char* home = getenv("ZORVA_HOME"); home != nullptr && *home != '\0')
        return StripTrailingSlashes(home);
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return StripTrailingSlashes(xdg) + "/zorva";
    return HomeFolderUtf8() + "/.local/share/zorva";
}

bool IsDrivePath(std::string_view s)
{
    // A letter and a colon are enough, so "C:x" counts as well as "C:\x".
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Drops empty and "." parts; a leading '/' stays.
std::string JoinParts(std::string_view path, bool absolute)
{
    std::string out = absolute ? "/" : "";
    size_t i = 0;
    // The loop also runs with i equal to the size, where substr still works and gives an empty
    // part. "a//./b/" yields "a", "", ".", "b" and "", which join to "a/b".
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(i, end - i);
        if (!part.empty() && part != ".") {
            if (!out.empty() && out.back() != '/')
                out += '/';
            out += part;
        }
        i = end + 1;
    }
    // A relative path with no parts left becomes ".", since the system refuses an empty path.
    return out.empty() ? "." : out;
}

std::string Slashes(std::string_view utf8)
{
    std::string s(utf8);
    // Working byte by byte cannot damage UTF-8: the backslash byte does not occur inside a
    // multi-byte character. The length stays the same, which ListFolder relies on.
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A Windows-rooted path ("C:\x", "C:x", "\x") becomes the part below the root.
bool WindowsRooted(std::string_view original, std::string_view& rest)
{
    if (IsDrivePath(original)) {
        rest = original.substr(2);
        return true;
    }
    if (!original.empty() && original[0] == '\\') {
        rest = original;
        return true;
    }
    return false;
}

std::string MapUtf8(std::string_view original, const std::string& relativeBase)
{
    const std::string s = Slashes(original);
    std::string_view rest;
    // The original text is tested, not the converted one: after conversion "\x" and "/x" would
    // look alike, yet the first belongs under the data root and the second is already a system
    // path. "C:\a\b" leaves "\a\b", and the doubled slash from joining it to the root is dropped
    // by JoinParts.
    if (WindowsRooted(original, rest))
        return JoinParts(DataRootUtf8() + "/" + Slashes(rest), true);
    if (!s.empty() && s[0] == '/')
        return JoinParts(s, true);
    return JoinParts(relativeBase + "/" + s, relativeBase[0] == '/');
}

int64_t TimeOf(const statx_timestamp& t) { return static_cast<int64_t>(t.tv_sec); }

bool StatTimes(const std::string& path, FileTimes& times, bool& isFolder, int64_t& size)
{
    struct statx stx {};
    // Links are followed, so a link to a folder reports as a folder and a dangling link fails. The
    // output arguments are left alone on failure.
    if (statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return false;
    times.modified = TimeOf(stx.stx_mtime);
    // Some file systems report a birth time of 0 for files they did not see born.
    const bool born = (stx.stx_mask & STATX_BTIME) != 0 && stx.stx_btime.tv_sec != 0;
    times.created = born ? TimeOf(stx.stx_btime) : times.modified;
    isFolder = S_ISDIR(stx.stx_mode);
    size = isFolder ? 0 : static_cast<int64_t>(stx.stx_size);
    return true;
}

char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

mode_t ProcessUmask()
{
    // umask() cannot be read without setting it, which races other threads.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number after the six characters of "Umask:" is octal, so "0022" is read as 022. The
        // same value serves as the fallback when the line is not found.
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

} // namespace

CString DataRoot()
{
    return CString::FromUtf8(DataRootUtf8());
}

CString ProgramFolder(ZorvaProgram program)
{
    return CString::FromUtf8(DataRootUtf8() + (program == ZorvaProgram::Link ? "/zorvalink" : "/zorvadraw"));
}

CString MapWindowsPath(const CString& path, ZorvaProgram program)
{
    return CString::FromUtf8(MapUtf8(path.ToUtf8(), ProgramFolder(program).ToUtf8()));
}

std::string NativePathUtf8(std::string_view utf8Path)
{
    // Drive letters get no special treatment here: "C:\x" becomes the relative path "C:/x".
    // Windows locations have to pass through MapWindowsPath beforehand.
    const std::string s = Slashes(utf8Path);
    return JoinParts(s, !s.empty() && s[0] == '/');
}

std::string NativePath(const CString& path)
{
    return NativePathUtf8(path.ToUtf8());
}

CString AbsolutePath(const CString& path)
{
    std::string native = NativePath(path);
    if (!native.empty() && native[0] != '/') {
        char cwd[4096];
        // In "/home/u", "a/b" becomes "/home/u/a/b", and "." becomes "/home/u" because the second
        // pass drops the dot. If the working folder cannot be read, the path stays relative.
        if (getcwd(cwd, sizeof(cwd)) != nullptr)
            native = NativePathUtf8(std::string(cwd) + "/" + native);
    }
    return CString::FromUtf8(native);
}

bool IsSafeRelativePath(const CString& path)
{
    // Only the text is judged; the disk is not consulted. A colon is refused anywhere, not just
    // after a drive letter.
    const std::u16string_view p = path.View();
    if (p.empty() || p[0] == u'/' || p[0] == u'\\' || p.find(u':') != std::u16string_view::npos)
        return false;
    size_t start = 0;
    // Going one step past the end lets the last part be tested too. Both separators split, because
    // NativePath later turns '\' into '/': "a\..\b" is refused when i reaches 4, while "a..b"
    // passes as an ordinary name.
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i < p.size() && p[i] < 0x20)
            return false;
        if (i == p.size() || p[i] == u'/' || p[i] == u'\\') {
            if (p.substr(start, i - start) == u"..")
                return false;
            start = i + 1;
        }
    }
    return true;
}

bool FileExists(const CString& path)
{
    struct stat st {};
    // Devices, pipes and sockets count as files here. A dangling link counts as neither file nor
    // folder, since stat follows it.
    return stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const CString& path)
{
    struct stat st {};
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const CString& path)
{
    const std::string native = NativePath(path);
    std::error_code ec;
    // The error code is not examined; the stat below decides, so a folder that was there already,
    // or that another process made meanwhile, counts as success.
    std::filesystem::create_directories(native, ec);
    struct stat st {};
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DriveRoot> ListDriveRoots()
{
    std::vector<DriveRoot> roots = {{CString(u"/"), false}};
    const std::string home = HomeFolderUtf8();
    // A home folder of "/" would repeat the first entry, so it is left out.
    if (!home.empty() && home != "/")
        roots.push_back({CString::FromUtf8(home), false});
    std::string user;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
        user = pw->pw_name;
    // Where desktops mount removable media for the user.
    for (const std::string& base : {"/media/" + user, "/run/media/" + user}) {
        if (user.empty())
            break;
        // A mount base that does not exist gives an empty list and so adds nothing.
        for (const FileEntry& e : ListFolder(CString::FromUtf8(base) + u"/*"))
            if (e.isFolder)
                roots.push_back({CString::FromUtf8(base) + u"/" + e.name, true});
    }
    return roots;
}

bool CreateNewFolder(const CString& path)
{
    // The test for existence and the creation are one system call, so when two callers race for a
    // name, only one gets true. The process umask reduces the 0777.
    return mkdir(NativePath(path).c_str(), 0777) == 0;
}

bool RemoveFolder(const CString& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    // lstat looks at the name itself, so a link to a folder is refused instead of being followed.
    if (lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return rmdir(native.c_str()) == 0;
}

bool DeleteFile(const CString& path)
{
    const std::string native = NativePath(path);
    struct stat st {};
    // As lstat does not follow links, a link to a folder passes this test, and unlink then removes
    // the link and leaves the folder alone.
    if (lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(native.c_str()) == 0;
}

bool RenameFile(const CString& from, const CString& to)
{
    const std::string a = NativePath(from);
    const std::string b = NativePath(to);
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two numbers mean that the flag is not supported. Others, such as EEXIST for a
    // taken name, are final; falling through on them could overwrite the destination.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: check, then rename.
    struct stat st {};
    if (lstat(b.c_str(), &st) == 0) {
        // Set by hand so that errno reads the same as after a refused renameat2.
        errno = EEXIST;
        return false;
    }
    return rename(a.c_str(), b.c_str()) == 0;
}

int64_t GetFileSize(const CString& path)
{
    FileTimes times;
    bool isFolder = false;
    int64_t size = 0;
    if (!StatTimes(NativePath(path), times, isFolder, size) || isFolder)
        return -1;
    return size;
}

bool GetFileTimes(const CString& path, FileTimes& times)
{
    bool isFolder = false;
    int64_t size = 0;
    return StatTimes(NativePath(path), times, isFolder, size);
}

bool GetFreeSpace(const CString& path, uint64_t& bytes)
{
    struct statvfs vfs {};
    if (statvfs(NativePath(path).c_str(), &vfs) != 0)
        return false;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. It is widened first
    // so that the product is computed in 64 bits.
    bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return true;
}

bool WildcardMatch(const CString& name, const CString& pattern)
{
    const std::u16string_view n = name.View();
    // Only the whole pattern "*.*" is special, so it also matches "README"; "a.*" still needs the
    // dot.
    const std::u16string_view p = (pattern == u"*.*") ? std::u16string_view(u"*") : pattern.View();
    size_t ni = 0, pi = 0;
    // Remembering the last '*' is enough for backtracking, since an earlier one never needs to
    // take more. For "aab" against "*ab", the first 'a' matches, 'b' fails on the second 'a', the
    // star takes one character, and "ab" then fits.
    size_t starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size()) {
        // A '*' in the pattern is kept out of the literal comparison, so it stays a wildcard even
        // where the name itself holds a '*'. A '?' takes one UTF-16 unit, so a character stored as
        // a surrogate pair needs two.
        if (pi < p.size() && (p[pi] == u'?' || (p[pi] != u'*' && FoldAscii(p[pi]) == FoldAscii(n[ni])))) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u16string_view::npos) {
            // Let the last '*' swallow one more character and retry.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a"; other leftover pattern characters make
    // the match fail.
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

std::vector<FileEntry> ListFolder(const CString& pattern)
{
    std::vector<FileEntry> entries;
    const std::string original = pattern.ToUtf8();
    // The position is found in the converted copy but used on the original, which works because
    // both have the same length.
    const size_t slash = Slashes(original).rfind('/');
    const CString namePattern = CString::FromUtf8(slash == std::string::npos ? original : original.substr(slash + 1));
    // A slash at position 0 is kept as the folder: "/a*" lists "/" for "a*", and "dir\*" lists
    // "dir". A pattern without a separator lists the working folder.
    const std::string folder =
        NativePathUtf8(slash == std::string::npos ? std::string(".") : original.substr(0, slash == 0 ? 1 : slash));
    // A pattern that ends in a separator names no entries and gives an empty list.
    if (namePattern.IsEmpty())
        return entries;

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    while (const dirent* d = readdir(dir)) {
        const std::string_view raw = d->d_name;
        if (raw == "." || raw == "..")
            continue;
        FileEntry e;
        e.name = CString::FromUtf8(raw);
        if (!WildcardMatch(e.name, namePattern))
            continue;
        // The raw name is used for the lookup because the converted one may differ where the bytes
        // are not valid UTF-8. Entries that have vanished since readdir, and dangling links, are
        // skipped.
        if (!StatTimes(folder + "/" + std::string(raw), e.times, e.isFolder, e.size))
            continue;
        entries.push_back(std::move(e));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        const int c = a.name.CompareNoCase(b.name);
        // Names that differ only in case compare equal at first; the exact comparison then gives
        // them a fixed order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

namespace {

bool StillNamed(int fd, const std::string& path)
{
    struct stat byFd {}, byName {};
    // Inode numbers are unique only within one file system, so the device has to agree as well.
    return fstat(fd, &byFd) == 0 && stat(path.c_str(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
           byFd.st_dev == byName.st_dev;
}

} // namespace

CAtomicFile::~CAtomicFile()
{
    Abandon();
}

bool CAtomicFile::Open(const CString& target)
{
    // Opening again drops an unfinished earlier write, so one object can serve several files in
    // turn.
    Abandon();
    m_error.clear();
    m_reason.clear();
    m_errno = 0;
    m_target = NativePath(target);
    struct stat old {};
    const bool hadOld = stat(m_target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode))
        return Fail("target is a folder", EISDIR);

    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    // Keep the temporary name within the file system's 255-byte limit,
    // cutting at a UTF-8 character boundary.
    if (base.size() > 200) {
        // 200 bytes plus the leading dot and the 11 of ".tmp-XXXXXX" make 212. The cut moves back
        // while it stands on a UTF-8 continuation byte: a three-byte character at 199 to 201 moves
        // it from 200 to 199, dropping that character whole.
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    // A save killed half-way leaves its temporary (as large as the file): the
    // next save in the folder removes it.
    RemoveStaleTemporaries(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
    std::string tmpl;
    for (int attempt = 0;; ++attempt) {
        // Built afresh for each try, because mkostemp overwrites the X's in place.
        tmpl = folder + "." + base + ".tmp-XXXXXX";
        m_fd = mkostemp(tmpl.data(), O_CLOEXEC);
        if (m_fd < 0)
            return Fail("cannot create a temporary file", errno);
        // Held while the file is ours; a free lock marks a leftover.
        while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Between its creation and the lock the file looks like a leftover, so another writer may
        // remove it. The descriptor would still work, but Commit would have no name to rename.
        if (StillNamed(m_fd, tmpl))
            break;
        // Another writer's clean-up took it before it was locked.
        close(m_fd);
        m_fd = -1;
        // Attempts count from 0, so the fourth vanished file ends the search.
        if (attempt == 3)
            return Fail("the temporary file vanished", ENOENT);
    }
    // Set only once the name is known to be ours. Until then m_temp is empty, and Abandon closes
    // the descriptor without unlinking a name.
    m_temp = tmpl;
    m_tempPath = CString::FromUtf8(m_temp);
    // mkostemp creates the file for its owner alone, and fchmod ignores the umask, so the umask is
    // applied here: 0666 with 022 gives 0644. For an old file, 07777 strips the type bits and
    // keeps the permissions.
    const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~ProcessUmask());
    if (fchmod(m_fd, mode) != 0)
        return Fail("cannot set permissions", errno);
    return true;
}

bool CAtomicFile::Write(const void* data, std::size_t size)
{
    // After a failed step the descriptor is gone, so further writes return false and leave the
    // first reason in place.
    if (m_fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // The system may accept fewer bytes than asked, hence the loop. A result of 0 is treated
        // as an error, since retrying it could go on forever.
        if (n <= 0)
            return Fail("write failed", n < 0 ? errno : EIO);
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Sync()
{
    if (m_fd < 0) {
        // An earlier failure keeps its text; this one is for an object with nothing open and no
        // error recorded.
        if (m_error.empty())
            m_error = "nothing to commit";
        return false;
    }
    // fsync works on the file, not on one descriptor, so it also covers bytes that a CFile writer
    // put there through TempPath(), provided that writer has flushed its own buffers.
    return fsync(m_fd) == 0 || Fail("sync failed", errno);
}

bool CAtomicFile::Commit()
{
    if (!Sync())
        return false;
    // Renamed while still open and locked, so that no clean-up takes it
    // first; the data is synced, so closing cannot lose any.
    if (rename(m_temp.c_str(), m_target.c_str()) != 0)
        return Fail("cannot replace the file", errno);
    close(m_fd);
    m_fd = -1;
    // Forgetting the name matters: the destructor calls Abandon, which would otherwise try to
    // unlink it.
    m_temp.clear();
    m_tempPath.Empty();
    // Make the rename itself durable; the new file is in place either way.
    const size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_target.substr(0, slash));
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    m_error.clear();
    m_reason.clear();
    m_errno = 0;
    return true;
}

void CAtomicFile::Abandon()
{
    // Removed before its lock goes with the descriptor.
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_tempPath.Empty();
}

bool CAtomicFile::Fail(const std::string& what, int err)
{
    // The error number arrives by value, so the unlink and close in Abandon cannot change it. The
    // result is false throughout, which lets callers return this call directly.
    m_reason = SystemErrorText(err);
    m_errno = err;
    m_error = what + ": " + m_reason + " (" + m_target + ")";
    Abandon();
    return false;
}

WriteFailure CAtomicFile::Failure() const
{
    return {CString::FromUtf8(m_target), m_reason, m_errno};
}

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}

namespace {

// An exception without the system's error number stands for the number
// of its cause, so the user is told the same reason either way.
int ErrorNumberOf(const CException& e)
{
    // Tested first because this type carries neither a cause nor a system number.
    if (dynamic_cast<const CMemoryException*>(&e) != nullptr)
        return ENOMEM;
    const auto* file = dynamic_cast<const CFileException*>(&e);
    if (file == nullptr)
        return 0;
    // CFileException uses -1 when no number is known, so only positive values count.
    if (file->m_lOsError > 0)
        return static_cast<int>(file->m_lOsError);
    // The reverse of OsErrorToCause, for some causes only: a read-only file system that became
    // accessDenied comes back as EACCES. Causes such as badPath give 0.
    switch (file->m_cause) {
    case CFileException::fileNotFound: return ENOENT;
    case CFileException::accessDenied: return EACCES;
    case CFileException::tooManyOpenFiles: return EMFILE;
    case CFileException::hardIO: return EIO;
    case CFileException::diskFull: return ENOSPC;
    default: return 0;
    }
}

} // namespace

WriteFailure WriteFailureOf(const CString& path, int error)
{
    return {CString::FromUtf8(NativePath(path)), SystemErrorText(error), error};
}

WriteFailure WriteFailureOf(const CString& path, const CException& e)
{
    if (const int error = ErrorNumberOf(e); error != 0)
        return WriteFailureOf(path, error);
    // With no number to go by, the exception's own text is the reason and error keeps its default
    // of 0.
    return {CString::FromUtf8(NativePath(path)), e.What()};
}

bool WriteFileAtomic(const CString& path, const void* data, std::size_t size, WriteFailure* failure)
{
    CAtomicFile file;
    // The chain stops at the first step that fails, so the reason read below belongs to that step.
    const bool ok = file.Open(path) && file.Write(data, size) && file.Commit();
    if (!ok && failure != nullptr)
        *failure = file.Failure();
    return ok;
}

bool WriteFileAtomic(const CString& path, std::string_view bytes, WriteFailure* failure)
{
    return WriteFileAtomic(path, bytes.data(), bytes.size(), failure);
}

bool WriteFileAtomic(const CString& path, const std::vector<uint8_t>& bytes, WriteFailure* failure)
{
    return WriteFileAtomic(path, bytes.data(), bytes.size(), failure);
}
