/*
 * Binary file access on POSIX descriptors, with a reading and a writing variant that each keep one
 * block in memory. The plain class repeats system calls until a request is met and turns errno
 * into CFileException. In the variants the system's offset differs from the caller's: it is ahead
 * by the unread bytes or behind by the held ones. Positions are corrected by that difference, and
 * a seek or a change between reading and writing first brings the two back in step.
 */
#include "platform/core/CFile.h"

#include "platform/core/exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile(const CString& path, unsigned flags)
{
    CFileException error;
    if (!Open(path, flags, &error))
        throw error;
}

CFile::~CFile()
{
    // In a destructor this virtual call reaches CFile::Abort and no override, so bytes a subclass
    // still holds are not written.
    Abort();
}

std::string CFile::NativePath(const CString& path)
{
    std::string native = path.ToUtf8();
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    return native;
}

CString CFile::GetFileName() const
{
    // Either separator ends the folder part, so dir\sub/a.txt gives a.txt.
    const std::u16string& s = m_path.Str();
    size_t slash = s.find_last_of(u"/\\");
    return slash == std::u16string::npos ? m_path : CString(s.substr(slash + 1));
}

bool CFile::Open(const CString& path, unsigned flags, CFileException* error)
{
    // Virtual, so a subclass also clears its block counts and nothing buffered for the old file
    // reaches the new one. The old file is closed even when this open fails.
    Abort();
    // modeRead is 0 and cannot be tested as a flag, so reading is the default; both low bits set
    // also end up here.
    int access = O_RDONLY;
    if ((flags & 3) == modeWrite)
        access = O_WRONLY;
    else if ((flags & 3) == modeReadWrite)
        access = O_RDWR;
    int oflags = access | O_CLOEXEC;
    if (flags & modeCreate) {
        // 0x1001 writes to a new or emptied file; 0x3001 adds modeNoTruncate and keeps the
        // contents.
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd = ::open(NativePath(path).c_str(), oflags, 0666);
    // Saved at once, because later calls may change errno.
    int osError = errno;
    if (fd >= 0) {
        // The system opens a folder for reading without complaint, so the type is checked on the
        // open descriptor.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            osError = EISDIR;
        }
    }
    if (fd < 0) {
        if (error != nullptr)
            *error = CFileException(CFileException::OsErrorToCause(osError), osError, path);
        return false;
    }
    // Set only on success: after a failure m_fd is -1 from the Abort above and m_path still names
    // the former file.
    m_fd = fd;
    m_path = path;
    return true;
}

void CFile::ThrowOsError(int error) const
{
    throw CFileException(CFileException::OsErrorToCause(error), error, m_path);
}

unsigned CFile::Read(void* data, unsigned count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    auto* out = static_cast<char*>(data);
    unsigned done = 0;
    while (done < count) {
        // The system may deliver less than asked: if 4 of 10 bytes come, the next call asks for 6
        // at out + 4.
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::hardIO, errno, m_path);
        }
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* data, unsigned count)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    const auto* in = static_cast<const char*>(data);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        done += static_cast<unsigned>(n);
    }
}

uint64_t CFile::Seek(int64_t offset, unsigned from)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    // Any value other than current and end counts from the beginning.
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowOsError(errno);
    return static_cast<uint64_t>(st.st_size);
}

void CFile::SetLength(uint64_t length)
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowOsError(errno);
}

uint64_t CFile::GetPosition() const
{
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<uint64_t>(pos);
}

void CFile::Flush()
{
    // fsync gives EINVAL for descriptors that cannot be synced, such as pipes; that is not a
    // failure. A closed file is passed over silently.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        ThrowOsError(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    int fd = m_fd;
    // Cleared before closing, so that after an exception neither Abort nor the destructor closes
    // the same number again, when it may already belong to another file.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

unsigned CReadAheadFile::Read(void* data, unsigned count)
{
    auto* out = static_cast<char*>(data);
    unsigned done = 0;
    while (done < count) {
        // The block is used up before the file is read again, which keeps the bytes in order. With
        // 100 unread and 300 wanted, one pass copies 100, a refill follows and the next copies
        // 200.
        if (m_next == m_end) {
            // Large reads skip the block.
            if (count - done >= kBlock)
                return done + CFile::Read(out + done, count - done);
            if (m_block == nullptr)
                m_block.reset(new char[kBlock]);
            m_next = 0;
            m_end = CFile::Read(m_block.get(), kBlock);
            if (m_end == 0)
                break;
        }
        const unsigned n = std::min(count - done, m_end - m_next);
        std::memcpy(out + done, m_block.get() + m_next, n);
        m_next += n;
        done += n;
    }
    return done;
}

void CReadAheadFile::Write(const void* data, unsigned count)
{
    // The system's offset lies past the unread bytes; without moving it back the data would land
    // too far on.
    Drop();
    CFile::Write(data, count);
}

uint64_t CReadAheadFile::Seek(int64_t offset, unsigned from)
{
    // The system's position is past what was read ahead.
    if (from == current)
        offset -= static_cast<int64_t>(m_end - m_next);
    // Cleared only after the correction above has used the counts. With 1000 of 131072 bytes
    // taken, a seek by 50 from current becomes -130022 and lands at 1050.
    m_next = m_end = 0;
    return CFile::Seek(offset, from);
}

uint64_t CReadAheadFile::GetPosition() const
{
    return CFile::GetPosition() - (m_end - m_next);
}

void CReadAheadFile::Close()
{
    m_next = m_end = 0;
    CFile::Close();
}

void CReadAheadFile::Abort()
{
    m_next = m_end = 0;
    CFile::Abort();
}

void CReadAheadFile::Drop()
{
    // A relative seek by 0 applies the correction; with nothing unread the two offsets already
    // agree.
    if (m_next != m_end)
        Seek(0, current);
}

unsigned CWriteBehindFile::Read(void* data, unsigned count)
{
    WriteHeld();
    return CFile::Read(data, count);
}

void CWriteBehindFile::Write(const void* data, unsigned count)
{
    // Held bytes make no system call, so a closed file has to be caught here.
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, -1, m_path);
    // m_held never exceeds kBlock, so the subtraction cannot wrap. With 131000 held, 72 bytes are
    // free, and a write of 100 sends the held ones out first.
    if (count > kBlock - m_held)
        WriteHeld();
    // Large writes skip the block.
    if (count >= kBlock) {
        // Nothing is held at this point, since a count this large exceeds the room left beside any
        // held byte; the order of the data is kept.
        CFile::Write(data, count);
        return;
    }
    if (m_block == nullptr)
        m_block.reset(new char[kBlock]);
    std::memcpy(m_block.get() + m_held, data, count);
    m_held += count;
}

uint64_t CWriteBehindFile::Seek(int64_t offset, unsigned from)
{
    WriteHeld();
    return CFile::Seek(offset, from);
}

uint64_t CWriteBehindFile::GetLength() const
{
    // Held bytes may reach past the end on disk or lie within it: 1000 bytes on disk and 200 held
    // from offset 900 give 1100.
    return std::max(CFile::GetLength(), GetPosition());
}

void CWriteBehindFile::SetLength(uint64_t length)
{
    WriteHeld();
    CFile::SetLength(length);
}

uint64_t CWriteBehindFile::GetPosition() const
{
    return CFile::GetPosition() + m_held;
}

void CWriteBehindFile::Flush()
{
    WriteHeld();
    CFile::Flush();
}

void CWriteBehindFile::Close()
{
    // If this write throws, the descriptor stays open with nothing held, and a later Close or the
    // destructor closes it.
    if (m_fd >= 0)
        WriteHeld();
    CFile::Close();
}

void CWriteBehindFile::Abort()
{
    m_held = 0;
    CFile::Abort();
}

void CWriteBehindFile::WriteHeld()
{
    if (m_held == 0)
        return;
    // Dropped even when the write fails: the failure is reported once.
    const unsigned held = m_held;
    m_held = 0;
    CFile::Write(m_block.get(), held);
}
