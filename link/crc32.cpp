// CRC-32/ISO-HDLC of the datagrams, by libdeflate (its crc32 is this CRC).

#include "link/link_helpers.h"

#include <libdeflate.h>

uint32_t Crc32(const void* data, size_t length)
{
    if (length == 0)
        return 0;
    return libdeflate_crc32(0, data, length);
}
