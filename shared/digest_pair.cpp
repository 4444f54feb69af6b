#include "shared/digest_pair.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "shared/CMD5Checksum.h"

namespace {

constexpr std::size_t kDigestSize = 16;
using Digest = std::array<std::uint8_t, kDigestSize>;

std::optional<Digest> DigestOf(const CString& path)
{
    Digest digest{};
    try {
        if (FileExists(path) && MD5OfFile(path.GetString(), digest.data()))
            return digest;
    } catch (const CException&) {
    }
    return std::nullopt;
}

// The digest a whole companion temporary holds: exactly 16 bytes.
std::optional<Digest> DigestIn(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char bytes[kDigestSize + 1];
    in.read(bytes, sizeof bytes);
    if (in.gcount() != std::streamsize(kDigestSize))
        return std::nullopt;
    Digest digest;
    std::memcpy(digest.data(), bytes, kDigestSize);
    return digest;
}

} // namespace

// The file is hashed only for a temporary that could complete the pair: a
// file of gigabytes beside a torn temporary costs no read of the file.
void FinishDigestPair(const CString& path)
{
    const CString companion = path + u"MD5";
    std::optional<Digest> digest;
    bool digestTaken = false;
    SettleStaleTemporaries(companion, [&](const std::string& temp) {
        const std::optional<Digest> held = DigestIn(temp);
        if (held && !digestTaken) {
            digest = DigestOf(path);
            digestTaken = true;
        }
        if (held && digest && *held == *digest && std::rename(temp.c_str(), NativePath(companion).c_str()) == 0)
            return;
        std::remove(temp.c_str());
    });
}
