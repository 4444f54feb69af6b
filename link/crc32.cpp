// CRC-32/ISO-HDLC of the datagrams, by zlib (its crc32 is this CRC).

#include "link/link_helpers.h"

#include <zlib.h>

uint32_t Crc32(const void* data, size_t length)
{
    if (length == 0)
        return 0;
    return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), length));
}
