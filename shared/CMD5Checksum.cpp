#include "shared/CMD5Checksum.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <stdexcept>
#include <utility>

namespace {

// MD5 from the default provider in a library context of our own: a system
// whose OpenSSL configuration loads only approved algorithms would refuse
// it, and the digest here is an integrity tag, not a security measure.
const EVP_MD* Md5()
{
    static const EVP_MD* const md5 = [] {
        OSSL_LIB_CTX* const library = OSSL_LIB_CTX_new();
        if (library == nullptr || OSSL_PROVIDER_load(library, "default") == nullptr)
            return static_cast<EVP_MD*>(nullptr);
        return EVP_MD_fetch(library, "MD5", nullptr);
    }();
    if (md5 == nullptr)
        throw std::runtime_error("libcrypto offers no MD5");
    return md5;
}

void Check(int result)
{
    if (result != 1)
        throw std::runtime_error("libcrypto failed in an MD5 digest");
}

void Start(EVP_MD_CTX* context)
{
    Check(context != nullptr ? EVP_DigestInit_ex(context, Md5(), nullptr) : 0);
}

} // namespace

CMD5Checksum::CMD5Checksum() : m_context(EVP_MD_CTX_new())
{
    try {
        Start(m_context);
    } catch (...) {
        EVP_MD_CTX_free(m_context);
        throw;
    }
}

CMD5Checksum::~CMD5Checksum()
{
    EVP_MD_CTX_free(m_context);
}

CMD5Checksum::CMD5Checksum(CMD5Checksum&& other) noexcept : m_context(std::exchange(other.m_context, nullptr)) {}

CMD5Checksum& CMD5Checksum::operator=(CMD5Checksum&& other) noexcept
{
    std::swap(m_context, other.m_context);
    return *this;
}

void CMD5Checksum::Update(const uint8_t* data, size_t length)
{
    // An empty file's bytes may be a null pointer.
    if (length != 0)
        Check(EVP_DigestUpdate(m_context, data, length));
}

void CMD5Checksum::Final(uint8_t digest[16])
{
    unsigned int size = 0;
    Check(EVP_DigestFinal_ex(m_context, digest, &size));
    Start(m_context);
}

void MD5OfBuffer(uint8_t out[16], size_t length, const void* data)
{
    CMD5Checksum md5;
    md5.Update(static_cast<const uint8_t*>(data), length);
    md5.Final(out);
}
