#pragma once

#include "platform/core/CString.h"

#include <cstdint>
#include <memory>

class CFileException;

// A binary file. Paths are UTF-8 on disk; '\' is taken as '/'. Share modes
// are accepted and not enforced: files are never locked against others.
class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const CString& path, unsigned flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False (and the cause in error when given) when the file cannot be opened.
    // Folders are refused.
    virtual bool Open(const CString& path, unsigned flags, CFileException* error = nullptr);
    // Reads up to count bytes; fewer only at the end of the file. Errors throw.
    virtual unsigned Read(void* data, unsigned count);
    virtual void Write(const void* data, unsigned count);
    virtual uint64_t Seek(int64_t offset, unsigned from);
    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual uint64_t GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

    // The UTF-8 form of a program path, with '\' turned into '/'.
    static std::string NativePath(const CString& path);

protected:
    [[noreturn]] void ThrowOsError(int error) const;

    int m_fd = -1;
    CString m_path;
};

// A file read front to back in blocks of 128 KiB: the archive's small reads
// of a whole drawing come from memory instead of a system call each. The
// block stays in the processor's second-level cache while it is taken
// apart (blocks of 1 MiB made a drawing's open a tenth slower). Seeks and
// writes drop what was read ahead.
class CReadAheadFile : public CFile {
public:
    static constexpr unsigned kBlock = 128u << 10;

    unsigned Read(void* data, unsigned count) override;
    void Write(const void* data, unsigned count) override;
    uint64_t Seek(int64_t offset, unsigned from) override;
    uint64_t GetPosition() const override;
    void Close() override;
    void Abort() override;

private:
    void Drop();

    std::unique_ptr<char[]> m_block;
    unsigned m_next = 0;    // first unread byte of the block
    unsigned m_end = 0;     // bytes in the block
};

// A file written front to back in blocks of 128 KiB: the archive's
// 4096-byte writes of a whole drawing go out a block at a time, not as a
// system call each (and the system keeps the file in larger pieces, which
// read back faster). Close and Flush write what is held, and fail as a
// write would; Seek, Read and SetLength write it first. Abort drops it, and
// so does the destructor: close the file to keep what was written.
class CWriteBehindFile : public CFile {
public:
    static constexpr unsigned kBlock = 128u << 10;

    unsigned Read(void* data, unsigned count) override;
    void Write(const void* data, unsigned count) override;
    uint64_t Seek(int64_t offset, unsigned from) override;
    uint64_t GetLength() const override;
    void SetLength(uint64_t length) override;
    uint64_t GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    void WriteHeld();

    std::unique_ptr<char[]> m_block;
    unsigned m_held = 0;
};

