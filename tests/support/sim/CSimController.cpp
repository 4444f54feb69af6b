/*
 * Plays the machine's half of the link protocol: each datagram from the host is turned into
 * answers and into changes of the machine's file and transfer state. Handle picks the step by the
 * datagram's code. An upload runs from OnHostHeader through OnHostBlock to a transfer end; a
 * download runs from OnFetch to the host's header answer and then block by block through
 * SendBlock, each driven by the answer to the one before. Answers go out through Send, which
 * applies the faults. The handlers share the transfer fields and expect the mutex to be held
 * already.
 */
#include "tests/support/sim/CSimController.h"

#include "link/link_helpers.h"
#include "link/packets.h"
#include "platform/core/codepage.h"
#include "shared/CMD5Checksum.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace {

// Low byte of the code first: Status(1101, 1) gives 4D 04 01 00.
std::array<uint8_t, 4> Status(uint16_t code, uint8_t status)
{
    return {uint8_t(code), uint8_t(code >> 8), status, 0};
}

Bytes ToBytes(const Packet& p)
{
    return Bytes(p.data, p.data + p.length);
}

} // namespace

// A steady clock never runs backwards, which the unsigned time differences in ReleaseHeld depend
// on.
uint64_t SimNowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint16_t SimCode(std::span<const uint8_t> d)
{
    return d.size() >= 2 ? Get16(d.data(), 0) : 0;
}

// Writes little-endian and grows a short datagram with zeros: at offset 2 a two-byte datagram
// becomes six bytes long. A longer one keeps its size and is overwritten in place.
void SimPut32(Bytes& d, size_t offset, uint32_t v)
{
    if (d.size() < offset + 4)
        d.resize(offset + 4);
    for (int i = 0; i < 4; ++i)
        d[offset + i] = uint8_t(v >> (8 * i));
}

// Call it last, since a later change from offset 6 on makes the checksum wrong. With nothing after
// offset 6 the field is 0.
void SimSeal(Bytes& d)
{
    SimPut32(d, 2, d.size() > 6 ? Crc32(d.data() + 6, d.size() - 6) : 0);
}

Bytes SimAnnounce(uint16_t code, uint32_t id, uint8_t letter, uint8_t number, uint8_t state)
{
    Bytes d{uint8_t(code), uint8_t(code >> 8)};
    SimPut32(d, 2, id);
    d.push_back(letter);
    d.push_back(number);
    d.push_back(state);
    return d;
}

// Reseeding makes the same draws come again for the same seed. The counted faults are used up in
// m_faults itself, so setting them again rearms them.
void CSimController::SetFaults(const SimFaults& faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
    m_random.seed(faults.seed);
}

void CSimController::SetEcho(bool echo)
{
    std::lock_guard lock(m_mutex);
    m_echo = echo;
}

// Needs no lock: the flag is atomic, and the loop reads it before it takes the mutex.
void CSimController::SetWaitInReceive(bool wait)
{
    m_waitInReceive = wait;
}

void CSimController::SetRecordBlocks(bool record)
{
    std::lock_guard lock(m_mutex);
    m_recordBlocks = record;
}

void CSimController::Announce(uint8_t state, uint16_t code)
{
    SendFromCaller(SimAnnounce(code, m_id, m_letter, m_number, state));
}

void CSimController::SendRaw(const Bytes& datagram)
{
    SendNow(datagram);
}

// The path starts at offset 34 and its length at 14 counts the closing zero. A path of 7
// characters gives length 8 and a datagram of 42 bytes.
void CSimController::Offer(const std::string& ansiPath)
{
    Bytes d{uint8_t(kCodeOffer), uint8_t(kCodeOffer >> 8)};
    SimPut32(d, 2, 0);
    SimPut32(d, 6, m_id);
    SimPut32(d, 10, 0);
    SimPut32(d, 14, static_cast<uint32_t>(ansiPath.size() + 1));
    d.resize(34, 0x5A);
    d.insert(d.end(), ansiPath.begin(), ansiPath.end());
    d.push_back(0);
    SimSeal(d);
    SendFromCaller(d);
}

void CSimController::CancelOffer()
{
    SendFromCaller(Bytes{uint8_t(kCodeOfferCancel), uint8_t(kCodeOfferCancel >> 8)});
}

void CSimController::PutFile(const std::string& path, const Bytes& content)
{
    std::lock_guard lock(m_mutex);
    m_files[path] = content;
}

void CSimController::ForgetFiles()
{
    std::lock_guard lock(m_mutex);
    // Each swap leaves the smaller room in the map, where clear frees it, so m_spare ends with the
    // largest.
    for (auto& [path, content] : m_files)
        if (content.capacity() > m_spare.capacity())
            m_spare.swap(content);
    m_files.clear();
}

bool CSimController::GetFile(const std::string& path, Bytes& content) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_files.find(path);
    if (it == m_files.end())
        return false;
    content = it->second;
    return true;
}

void CSimController::SetListing(const std::string& folder, const std::vector<Entry>& entries)
{
    std::lock_guard lock(m_mutex);
    m_listings[folder] = entries;
}

std::vector<Bytes> CSimController::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

int CSimController::CountReceived(uint16_t code) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Bytes& d : m_received)
        n += SimCode(d) == code ? 1 : 0;
    return n;
}

// Counts from the first datagram recorded, not from this call: to wait for one more, pass the
// present count plus one. Returns false when the time runs out first.
bool CSimController::WaitReceived(uint16_t code, int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int n = 0;
        for (const Bytes& d : m_received)
            n += SimCode(d) == code ? 1 : 0;
        return n >= count;
    });
}

std::vector<std::string> CSimController::Messages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Bytes& d : m_received)
        if (SimCode(d) == kCodeMachineMessage)
            texts.push_back(Utf16ToUtf8(GbkToUtf16(std::string(reinterpret_cast<const char*>(d.data() + 2), strnlen(reinterpret_cast<const char*>(d.data() + 2), d.size() - 2)))));
    return texts;
}

std::vector<int> CSimController::SentEnds() const
{
    std::lock_guard lock(m_mutex);
    return m_sentEnds;
}

// Runs under the mutex, so nothing called from here may use an accessor that locks; std::mutex
// can't be taken twice by one thread.
void CSimController::Handle(View d)
{
    switch (SimCode(d)) {
    case kCodePoll:
        Send(SimAnnounce(kCodeAnnounce, m_id, m_letter, m_number, 0));
        break;
    case kCodeFileHeader: OnHostHeader(d); break;
    case kCodeDataBlock: OnHostBlock(d); break;
    case kCodeFetchRequest: OnFetch(d); break;
    case kCodeListDir: OnListRequest(d); break;
    case kCodeHeaderAnswer:
        // OnFetch counts one here for each stray header, so that header's answer neither starts
        // the blocks nor stops the repeats of the real one.
        if (m_ignoreHeaderAnswers > 0) {
            --m_ignoreHeaderAnswers;
            break;
        }
        m_outHeaderWaiting = false;
        // The blocks start at the first answer; answers to a copy or a
        // repeat of the header change nothing after it.
        if (m_outStarted)
            break;
        m_outStarted = m_outActive && d.size() >= 3 && d[2] == 1;
        if (m_outStarted)
            SendBlock(0);
        else
            m_outActive = false;
        break;
    case kCodeBlockAnswer:
        // A block that went twice is answered twice; the next one goes
        // after the last answer, so one block is in flight.
        if (!m_outActive || d.size() < 3)
            break;
        // A refused block goes again from its own offset. Otherwise each answer lowers the count:
        // a block sent twice owes 2, the first answer leaves 1, and the second sends the block at
        // m_outDone.
        if (d[2] != 1)
            SendBlock(m_outOffset);
        else if (--m_outOwed <= 0 && !m_outLastSent)
            SendBlock(m_outDone);
        break;
    case kCodeTransferEnd:
        m_outHeaderWaiting = false;
        m_outActive = false;
        m_inFile = false;
        break;
    case kCodeSetNumber:
        if (d.size() >= 4) {
            m_letter = d[2];
            m_number = d[3];
            Send(Bytes{uint8_t(kCodeNameAnswer), uint8_t(kCodeNameAnswer >> 8), m_letter, m_number});
        }
        break;
    // Only answers: m_files stays as it is. The value at offset 8 of the request comes back at
    // offset 4.
    case kCodeRemoteDelete:
        if (d.size() >= 12) {
            const auto status = Status(kCodeRemoteDelete, 1);
            Bytes r(status.begin(), status.end());
            SimPut32(r, 4, Get32(d.data(), 8));
            Send(r);
        }
        break;
    case kCodeRemoteMkdir:
        Send(Bytes{uint8_t(kCodeRemoteMkdir), uint8_t(kCodeRemoteMkdir >> 8), 1});
        break;
    default:
        if (m_echo)
            SendNow(d);
        break;
    }
}

void CSimController::OnHostHeader(View d)
{
    if (d.size() != size_t(kHeaderSize) || !ChecksumMatches(d.data(), kHeaderSize)) {
        Send(Status(kCodeHeaderAnswer, 0));
        return;
    }
    const char* path = reinterpret_cast<const char*>(d.data() + kHeaderPathOffset);
    m_inPath.assign(path, strnlen(path, kHeaderPathSize));
    std::memcpy(m_inMd5, d.data() + 14, 16);
    auto it = m_files.find(m_inPath);
    // A file already held with the same digest needs no blocks: the end goes at once, and SentEnds
    // gets no entry for it.
    if (it != m_files.end()) {
        uint8_t md5[16];
        MD5OfBuffer(md5, it->second.size(), it->second.data());
        if (std::memcmp(md5, m_inMd5, 16) == 0) {
            Send(Status(kCodeTransferEnd, 1));
            return;
        }
    }
    if (m_faults.headerAnswer != 1) {
        Send(Status(kCodeHeaderAnswer, uint8_t(m_faults.headerAnswer)));
        return;
    }
    m_inFile = true;
    // A finished upload moved its buffer into m_files, so the room kept by ForgetFiles saves a new
    // allocation here.
    if (m_inData.capacity() < m_spare.capacity())
        m_inData.swap(m_spare);
    // Bytes of an earlier file may stay until blocks cover them: the digest
    // decides, and a kept room is not cleared for every file.
    m_inData.resize(Get32(d.data(), 6));
    m_inHash = CMD5Checksum();
    m_inHashed = m_inArrived = 0;
    m_inInOrder = true;
    Send(Status(kCodeHeaderAnswer, 1));
}

void CSimController::OnHostBlock(View d)
{
    if (!m_inFile)
        return;
    // 64 bits keep the range check below from wrapping: offset 0xFFFFFFF0 plus 0x20 would be 0x10
    // in 32 bits and pass.
    const uint64_t offset = Get32(d.data(), 6);
    const uint32_t n = Get32(d.data(), 10);
    if (!ChecksumMatches(d.data(), int(d.size())) || n > kMaxBlockData || kBlockHead + n > d.size() ||
        offset + n > m_inData.size()) {
        Send(Status(kCodeBlockAnswer, 2));
        return;
    }
    std::memcpy(m_inData.data() + offset, d.data() + kBlockHead, n);
    // The answer goes before the hashing, so the host need not wait for the digest. The last block
    // gets no block answer; the transfer end takes its place.
    if (d[14] != 1) {
        Send(Status(kCodeBlockAnswer, 1));
        HashReceived(static_cast<uint32_t>(offset), n);
        return;
    }
    HashReceived(static_cast<uint32_t>(offset), n);
    uint8_t md5[16];
    // The running digest counts only if it covered the whole file in order. After a gap or a
    // repeat the buffer is hashed afresh, and bytes never received normally show as a mismatch.
    if (m_inInOrder && m_inHashed == m_inData.size())
        m_inHash.Final(md5);
    else
        MD5OfBuffer(md5, m_inData.size(), m_inData.data());
    const bool ok = std::memcmp(md5, m_inMd5, 16) == 0;
    // On a mismatch nothing is stored, and an earlier file of that path stays.
    if (ok)
        m_files[m_inPath] = std::move(m_inData);
    m_inFile = false;
    m_sentEnds.push_back(ok ? 1 : 0);
    Send(Status(kCodeTransferEnd, ok ? 1 : 0));
}

void CSimController::HashReceived(uint32_t offset, uint32_t n)
{
    if (!m_inInOrder)
        return;
    if (offset != m_inArrived) {
        m_inInOrder = false; // a repeated block: the end hashes the whole file
        return;
    }
    m_inArrived += n;
    // Whole 64-byte steps only, read where they lie: a block's length is
    // no multiple of 64, and a digest fed block by block copied every tail.
    const uint32_t whole = m_inArrived == m_inData.size() ? m_inArrived : m_inArrived & ~63u;
    if (whole > m_inHashed) {
        m_inHash.Update(m_inData.data() + m_inHashed, whole - m_inHashed);
        m_inHashed = whole;
    }
}

// A malformed request gets no answer at all, a missing file a transfer end with status 0. The
// source path takes the first length's bytes from offset 14, and the target path follows it.
void CSimController::OnFetch(View d)
{
    if (d.size() < 14 || !ChecksumMatches(d.data(), int(d.size())))
        return;
    const uint32_t a = Get32(d.data(), 6);
    const uint32_t b = Get32(d.data(), 10);
    if (14 + size_t(a) + b > d.size() || b > kHeaderPathSize)
        return;
    const char* source = reinterpret_cast<const char*>(d.data() + 14);
    auto it = m_files.find(std::string(source, strnlen(source, a)));
    if (it == m_files.end()) {
        Send(Status(kCodeTransferEnd, 0));
        return;
    }
    char target[kHeaderPathSize] = {};
    std::memcpy(target, d.data() + 14 + a, b);
    if (!m_faults.headerPath.empty()) {
        std::memset(target, 0, sizeof target);
        std::memcpy(target, m_faults.headerPath.data(), std::min<size_t>(m_faults.headerPath.size(), 255));
    }
    uint8_t md5[16];
    MD5OfBuffer(md5, it->second.size(), it->second.data());
    // One flipped bit is enough: size and blocks stay right, and only the digest check can fail.
    if (m_faults.wrongMd5)
        md5[0] ^= 1;
    // A copy, so PutFile or ForgetFiles during the transfer can't change what is being sent.
    m_outData = it->second;
    m_outDone = m_outOffset = 0;
    m_outActive = true;
    m_outStarted = false;
    m_outLastSent = false;
    if (!m_faults.strayHeaderPath.empty()) {
        char stray[kHeaderPathSize] = {};
        std::memcpy(stray, m_faults.strayHeaderPath.data(), std::min<size_t>(m_faults.strayHeaderPath.size(), 255));
        ++m_ignoreHeaderAnswers;
        Send(ToBytes(MakeFileHeader(static_cast<uint32_t>(m_outData.size()), 0, md5, 0, stray)));
    }
    m_outHeader = ToBytes(MakeFileHeader(static_cast<uint32_t>(m_outData.size()), 0, md5, 0, target));
    // TimedWork sends the kept header again until an answer or a transfer end clears this flag.
    m_outHeaderWaiting = true;
    m_outHeaderRepeats = 0;
    m_outHeaderDue = SimNowMs() + uint64_t(m_faults.headerRepeatMs);
    Send(m_outHeader);
}

// A block shorter than kMaxBlockData marks the end. A file of exactly two full blocks therefore
// gets a third, empty one at offset equal to its size, which the check below lets through.
void CSimController::SendBlock(uint32_t offset)
{
    if (offset > m_outData.size())
        return;
    const uint32_t n = std::min<uint32_t>(kMaxBlockData, static_cast<uint32_t>(m_outData.size()) - offset);
    m_outOffset = offset;
    m_outDone = offset + n;
    m_outOwed = Send(ToBytes(MakeDataBlock(offset, m_outData.data() + offset, static_cast<int>(n), n < uint32_t(kMaxBlockData))));
    m_outLastSent = n < uint32_t(kMaxBlockData);
}

// Answers with three datagrams in order: the folder's name, one page holding all the entries, and
// the end.
void CSimController::OnListRequest(View d)
{
    if (d.size() < 5)
        return;
    const char* folderText = reinterpret_cast<const char*>(d.data() + 4);
    std::string folder(folderText, strnlen(folderText, d.size() - 4));
    Bytes header(6 + folder.size() + 1, 0);
    header[0] = uint8_t(kCodeListDir);
    header[1] = uint8_t(kCodeListDir >> 8);
    std::copy(folder.begin(), folder.end(), header.begin() + 6);
    SimSeal(header);
    Send(header);
    Bytes page{uint8_t(kCodeListPage), uint8_t(kCodeListPage >> 8), 0, 0, 0, 0};
    // An unknown folder gets an empty listing here, so its page goes out with count 0.
    const auto& entries = m_listings[folder];
    SimPut32(page, 6, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        Bytes head(20, 0);
        head[0] = e.kind;
        SimPut32(head, 4, e.size);
        SimPut32(head, 8, 0xD53E8000u); // 2000-01-01 as a FILETIME
        SimPut32(head, 12, 0x01BF53EBu);
        // The name follows its 20-byte head without a closing zero, so this length alone tells
        // where the next entry starts: a name of 4 characters makes an entry of 24 bytes. One byte
        // holds lengths up to 255.
        head[16] = static_cast<uint8_t>(e.name.size());
        page.insert(page.end(), head.begin(), head.end());
        page.insert(page.end(), e.name.begin(), e.name.end());
    }
    SimSeal(page);
    Send(page);
    Send(Bytes{uint8_t(kCodeListEnd), uint8_t(kCodeListEnd >> 8)});
}
