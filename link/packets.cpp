/*
 * Translates between raw datagrams and the structures the handlers use, and builds the outgoing
 * packets. A packet starts with a 16-bit code; sealed kinds hold a CRC in bytes 2 to 5 that covers
 * everything from byte 6 on. For an incoming datagram ReadableCode has to come first, because the
 * decoders read their fixed fields without checking the length. Decoders report a bad checksum in
 * their sealed field rather than refusing the data, so the caller has to look at it.
 */
#include "link/packets.h"

#include "link/link_helpers.h"

#include <utility>

// Has to be the last write to a packet, since a later change would no longer match. A packet of 20
// bytes is summed over its bytes 6 to 19.
void SealChecksum(Packet& packet)
{
    uint32_t crc = packet.length > 6 ? Crc32(packet.data + 6, static_cast<size_t>(packet.length - 6)) : 0;
    packet.Put32(2, crc);
}

bool ChecksumMatches(const uint8_t* data, int length)
{
    // Below 6 bytes the checksum field itself is incomplete. At exactly 6 the range is empty and
    // the stored value must be 0.
    if (length < 6)
        return false;
    return Get32(data, 2) == Crc32(data + 6, static_cast<size_t>(length - 6));
}

// Covers the bytes a decoder reads unconditionally; when a decoder starts to read further, its
// minimum has to grow too. The result 0 stands for an unknown code, so a new incoming code needs a
// case here before ReadableCode lets it through.
int MinimumLength(uint16_t code)
{
    switch (code) {
    case kCodeAnnounce:
    case kCodeLeave:
        return 9;
    case kCodeRemoteDelete:
        return 8;
    case kCodeRemoteMkdir:
    case kCodeProcessTable:
        return 3;
    case kCodeFileHeader:
        return kHeaderSize;
    case kCodeHeaderAnswer:
    case kCodeBlockAnswer:
    case kCodeTransferEnd:
    case kCodeNameAnswer:
        return 4;
    case kCodeDataBlock:
        return kBlockHead;
    case kCodeListDir:
        return 6;
    case kCodeListPage:
        return 10;
    case kCodeListEnd:
    case kCodeOfferCancel:
        return 2;
    case kCodeOffer:
        return kOfferPathOffset;
    default:
        return 0;
    }
}

// The result 0 means there is nothing to handle: an announcement of 8 bytes gives 0, one of 9
// gives its code.
uint16_t ReadableCode(const Datagram& d)
{
    if (d.length < 2)
        return 0;
    const uint16_t code = Get16(d.data, 0);
    const int minimum = MinimumLength(code);
    return minimum != 0 && d.length >= minimum ? code : 0;
}

namespace {

DatagramOrigin OriginOf(const Datagram& d)
{
    return {d.address, d.port, d.arrival};
}

bool Sealed(const Datagram& d)
{
    return ChecksumMatches(d.data, d.length);
}

} // namespace

MachineHello DecodeMachineHello(const Datagram& d)
{
    MachineHello hello;
    hello.from = OriginOf(d);
    std::memcpy(hello.id, d.data + 2, sizeof hello.id);
    hello.letter = d.data[6];
    hello.number = d.data[7];
    hello.state = d.data[8];
    return hello;
}

MachineName DecodeMachineName(const Datagram& d)
{
    return {OriginOf(d), d.data[2], d.data[3]};
}

ProcessTableNotice DecodeProcessTableNotice(const Datagram& d)
{
    // The count is optional: a datagram of 3 to 7 bytes is accepted and gives 0.
    return {d.data[2], d.length >= 8 ? Get32(d.data, 4) : 0};
}

RemoteResult DecodeRemoteResult(const Datagram& d)
{
    return {d.data[2] == 1, d.length >= 8 ? Get32(d.data, 4) : 0};
}

StatusAnswer DecodeStatusAnswer(const Datagram& d)
{
    return {OriginOf(d), d.data[2]};
}

FileHeader DecodeFileHeader(const Datagram& d)
{
    FileHeader h;
    h.from = OriginOf(d);
    // Summed over the fixed header size, not the datagram's length, so extra bytes behind the
    // header do not matter.
    h.sealed = ChecksumMatches(d.data, kHeaderSize);
    // image, md5 and path point into the datagram and are valid only as long as its bytes are.
    h.image = d.data + 2;
    h.size = Get32(d.data, 6);
    h.md5 = d.data + 14;
    const char* path = reinterpret_cast<const char*>(d.data + kHeaderPathOffset);
    // strnlen stops at the end of the area, so a path that fills it without a zero byte is taken
    // whole.
    h.path = std::string_view(path, strnlen(path, kHeaderPathSize));
    return h;
}

DataBlock DecodeDataBlock(const Datagram& d)
{
    DataBlock b;
    b.from = OriginOf(d);
    b.sealed = Sealed(d);
    b.offset = Get32(d.data, 6);
    // Tested against kMaxBlockData first, because a length near the 32-bit limit would wrap in the
    // sum that follows. When a test fails, bytes is not set, so the caller has to check it.
    b.length = Get32(d.data, 10);
    b.last = d.data[14] == 1;
    // The length comes from the datagram: the bytes only when they are there.
    if (b.length <= kMaxBlockData && kBlockHead + b.length <= uint32_t(d.length))
        b.bytes = d.data + kBlockHead;
    return b;
}

ListingFolder DecodeListFolder(const Datagram& d)
{
    return {Sealed(d), AnsiBytesToText(d.data + 6, static_cast<size_t>(d.length - 6))};
}

ListingPage DecodeListPage(const Datagram& d)
{
    ListingPage page;
    page.sealed = Sealed(d);
    page.bytes = std::span<const uint8_t>(d.data, static_cast<size_t>(d.length));
    const uint32_t count = Get32(d.data, 6);
    int pos = 10;
    // Stops at the announced count or when the next entry head would pass the end, so a count that
    // is too large does no harm.
    for (uint32_t i = 0; i < count && pos + kListEntryHead <= d.length; ++i) {
        const uint8_t kind = d.data[pos];
        const int n = d.data[pos + 16];
        if (kind == 0 || pos + kListEntryHead + n > d.length)
            break; // the end of the entries, or a name past the datagram
        ListingEntry e;
        e.kind = kind;
        e.size = Get32(d.data, pos + 4);
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. Low 1 and high 2 give 0x200000001.
        e.time = Get32(d.data, pos + 8) | uint64_t(Get32(d.data, pos + 12)) << 32;
        e.name = AnsiBytesToText(d.data + pos + kListEntryHead, static_cast<size_t>(n));
        page.entries.push_back(std::move(e));
        pos += kListEntryHead + n;
    }
    return page;
}

FileOffer DecodeFileOffer(const Datagram& d)
{
    FileOffer offer;
    offer.sealed = Sealed(d);
    std::memcpy(offer.id, d.data + 6, sizeof offer.id);
    offer.pathLength = Get32(d.data, 14);
    std::memcpy(offer.value, d.data + 18, sizeof offer.value);
    // Added in 64 bits so that a huge path length cannot wrap. The path points into the datagram,
    // and its end is given by pathLength, not by a zero byte.
    if (kOfferPathOffset + uint64_t(offer.pathLength) <= uint64_t(d.length))
        offer.path = reinterpret_cast<const char*>(d.data + kOfferPathOffset);
    return offer;
}

Packet MakeCodeOnly(uint16_t code)
{
    Packet p;
    p.Put16(0, code);
    return p;
}

Packet MakeStatusPacket(uint16_t code, uint8_t status)
{
    Packet p;
    p.Put16(0, code);
    p.Put8(2, status);
    p.Put8(3, 0);
    return p;
}

Packet MakeListAck(uint8_t status)
{
    Packet p;
    p.Put16(0, kCodeListAck);
    p.Put8(2, status);
    return p;
}

// Bytes 2 to 5 are left for SealChecksum. The row fills bytes 8 to 11, so the path starts at 12,
// while MakeRemoteMkdir has no row and starts it at 8.
Packet MakeRemoteDelete(const char* path, int n, uint8_t kind, uint32_t row)
{
    Packet p;
    p.Put16(0, kCodeRemoteDelete);
    p.Put8(6, kind);
    p.Put8(7, 0);
    p.Put32(8, row);
    p.PutBytes(12, path, n);
    SealChecksum(p);
    return p;
}

Packet MakeRemoteMkdir(const char* path, int n)
{
    Packet p;
    p.Put16(0, kCodeRemoteMkdir);
    p.Put8(6, 0);
    p.Put8(7, 0);
    p.PutBytes(8, path, n);
    SealChecksum(p);
    return p;
}

Packet MakeMachineMessage(const char* text, int n)
{
    Packet p;
    p.Put16(0, kCodeMachineMessage);
    p.PutBytes(2, text, n);
    return p;
}

// This kind is not sealed: the filter is in byte 2, where sealed packets keep their checksum.
Packet MakeListRequest(uint8_t filter, const char* path, int n)
{
    Packet p;
    p.Put16(0, kCodeListDir);
    p.Put8(2, filter);
    p.Put8(3, 0);
    p.PutBytes(4, path, n);
    return p;
}

Packet MakeFetchRequest(const char* source, int a, const char* target, int b)
{
    Packet p;
    p.Put16(0, kCodeFetchRequest);
    p.Put32(6, static_cast<uint32_t>(a));
    p.Put32(10, static_cast<uint32_t>(b));
    p.PutBytes(14, source, a);
    // The texts follow each other without a gap, and the two lengths tell them apart: with a = 5
    // and b = 7 the source fills 14 to 18 and the target 19 to 25.
    p.PutBytes(14 + a, target, b);
    SealChecksum(p);
    return p;
}

Packet MakeFileHeader(uint32_t size, uint8_t replace, const uint8_t md5[16], uint32_t tick, const char path[kHeaderPathSize])
{
    Packet p;
    p.Put16(0, kCodeFileHeader);
    p.Put32(6, size);
    p.Put8(10, replace);
    p.Put8(11, 0);
    p.Put8(12, 0);
    p.Put8(13, 0);
    p.PutBytes(14, md5, 16);
    p.Put32(30, tick);
    // The whole path area is sent whatever the text's length, so the caller must supply all
    // kHeaderPathSize bytes.
    p.PutBytes(kHeaderPathOffset, path, kHeaderPathSize);
    SealChecksum(p);
    return p;
}

Packet MakeDataBlock(uint32_t offset, const void* bytes, int n, bool last)
{
    Packet p;
    FillDataBlock(p, offset, bytes, n, last);
    return p;
}

void FillDataBlock(Packet& p, uint32_t offset, const void* bytes, int n, bool last)
{
    // Lets one packet be refilled block after block; otherwise a short last block would keep the
    // length of the longer one before it, and the checksum would cover stale bytes.
    p.length = 0;
    p.Put16(0, kCodeDataBlock);
    p.Put32(6, offset);
    p.Put32(10, static_cast<uint32_t>(n));
    p.Put8(14, last ? 1 : 0);
    p.Put8(15, 0);
    p.Put8(16, 0);
    p.Put8(17, 0);
    p.PutBytes(kBlockHead, bytes, n);
    SealChecksum(p);
}

Packet MakeSetNumber(uint8_t letter, uint8_t number)
{
    Packet p;
    p.Put16(0, kCodeSetNumber);
    p.Put8(2, letter);
    p.Put8(3, number);
    return p;
}

Packet MakeOfferAnswer(uint8_t status, uint32_t targets, uint32_t queued)
{
    Packet p;
    p.Put16(0, kCodeOfferAnswer);
    p.Put8(2, status);
    p.Put8(3, 0);
    p.Put32(4, targets);
    p.Put32(8, queued);
    // Two closing zero bytes bring the packet to 14 bytes.
    p.Put16(12, 0);
    return p;
}
