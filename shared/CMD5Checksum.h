#pragma once

#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;

// MD5 message digest (RFC 1321) of a memory block or a file, by libcrypto.
// Callers use the raw 16-byte digest as an integrity tag.
class CMD5Checksum {
public:
    CMD5Checksum();
    virtual ~CMD5Checksum();
    CMD5Checksum(CMD5Checksum&& other) noexcept;
    CMD5Checksum& operator=(CMD5Checksum&& other) noexcept;
    CMD5Checksum(const CMD5Checksum&) = delete;
    CMD5Checksum& operator=(const CMD5Checksum&) = delete;

    void Update(const uint8_t* data, size_t length);
    // The digest of everything taken in; the object then starts anew.
    void Final(uint8_t digest[16]);

private:
    evp_md_ctx_st* m_context;
};

void MD5OfBuffer(uint8_t out[16], size_t length, const void* data);

// False, with out untouched, when the file cannot be opened. A read error
// after that throws CFileException.
bool MD5OfFile(const char16_t* path, uint8_t out[16]);
