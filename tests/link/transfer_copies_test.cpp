// The copy rules, with the test playing the machine: it hands the engine
// datagrams with the arrival times it chooses, and a silent simulated
// controller records what the host sends.

#include "link/dispatch.h"
#include "link/transfer.h"
#include "link/transfer_lane.h"

#include "link/link_helpers.h"
#include "platform/core/files.h"
#include "platform/net/CUdpSocket.h"
#include "shared/CMD5Checksum.h"
#include "tests/support/sim/LinkHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

Bytes Pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 11 + 5);
    return b;
}

struct PlayedMachine {
    CLinkHarness host;
    CSimController sim{2, 0x21, 0, 1};

    PlayedMachine()
    {
        host.Join(sim);
        sim.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    }
    void Hand(const Packet& p, int64_t arrival)
    {
        Datagram d;
        std::memcpy(d.data, p.data, size_t(p.length));
        d.length = p.length;
        d.address = sim.Address();
        d.port = sim.Port();
        d.arrival = arrival;
        OnPacket(d);
    }
    void Answer(uint16_t code, uint8_t status, int64_t arrival) { Hand(MakeStatusPacket(code, status), arrival); }
    bool Sent(uint16_t code, int count) { return sim.WaitReceived(code, count, kHangMs) && sim.CountReceived(code) == count; }
    // What the host sent of a code, after the line was quiet a while.
    int Settled(uint16_t code)
    {
        host.Settle(20);
        return sim.CountReceived(code);
    }
    std::vector<uint32_t> BlockOffsets()
    {
        std::vector<uint32_t> offsets;
        for (const Bytes& d : sim.Received())
            if (d.size() >= 10 && Get16(d.data(), 0) == kCodeDataBlock)
                offsets.push_back(Get32(d.data(), 6));
        return offsets;
    }
};

} // namespace

TEST(TransferCopies, CopiesOfABlockAnswerMoveTheSendOnOnce)
{
    PlayedMachine m;
    const CString path = DataRoot() + u"/a.nc";
    ASSERT_TRUE(WriteFileAtomic(path, Pattern(5 * kMaxBlockData + 100)));
    StartSendBatch({path}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\d\\");
    m.host.Tick();
    ASSERT_TRUE(m.Sent(kCodeFileHeader, 1));
    m.Answer(kCodeHeaderAnswer, 1, WallClockNs());
    ASSERT_TRUE(m.Sent(kCodeDataBlock, 1));

    // The answer to block 0 and its copy, which came before block 1 went.
    const int64_t first = WallClockNs();
    m.Answer(kCodeBlockAnswer, 1, first);
    ASSERT_TRUE(m.Sent(kCodeDataBlock, 2));
    m.Answer(kCodeBlockAnswer, 1, first);
    EXPECT_EQ(m.Settled(kCodeDataBlock), 2);

    // The answer to block 1 and a copy a microsecond behind it: on a line
    // that doubles, answers count once the line is quiet, both as one (or,
    // should the host be slower than the quiet spell, the copy came before
    // the next block went).
    const int64_t second = WallClockNs();
    m.Answer(kCodeBlockAnswer, 1, second);
    m.Answer(kCodeBlockAnswer, 1, second + 1000);
    ASSERT_TRUE(m.Sent(kCodeDataBlock, 3));
    EXPECT_EQ(m.Settled(kCodeDataBlock), 3);
    // A copy of the header answer changes nothing either.
    m.Answer(kCodeHeaderAnswer, 1, WallClockNs());
    EXPECT_EQ(m.Settled(kCodeDataBlock), 3);

    // Each block went once, in order.
    EXPECT_EQ(m.BlockOffsets(), (std::vector<uint32_t>{0, 522, 1044}));
}

// A line that doubles nothing: past the first blocks of the batch, each
// answer sends the next block at once, as before.
TEST(TransferCopies, OnALineThatDoublesNothingEachAnswerSendsAtOnce)
{
    PlayedMachine m;
    constexpr int kTrial = 64, kBlocks = 80;
    // The shortest quiet spell a held answer waits for.
    constexpr int64_t kQuietNs = 20000;
    const CString path = DataRoot() + u"/b.nc";
    const uint32_t size = kBlocks * kMaxBlockData + 1;
    ASSERT_TRUE(WriteFileAtomic(path, Pattern(size)));
    StartSendBatch({path}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\d\\");
    m.host.Tick();
    ASSERT_TRUE(m.Sent(kCodeFileHeader, 1));
    m.Answer(kCodeHeaderAnswer, 1, WallClockNs());
    // The first blocks of the batch wait for a quiet line: they show whether
    // the line doubles before a copy could put a second block in flight.
    for (int block = 1; block <= kTrial; ++block) {
        ASSERT_TRUE(m.Sent(kCodeDataBlock, block));
        const int64_t arrival = WallClockNs();
        m.Answer(kCodeBlockAnswer, 1, arrival);
        ASSERT_TRUE(m.Sent(kCodeDataBlock, block + 1));
        EngineTurn turn; // the block may have gone from the receive thread
        EXPECT_GE(g_ExchangeSentAt - arrival, kQuietNs) << block;
    }
    // Past them, an answer sends the next block before the handler returns,
    // though it is stamped as arriving a minute ahead: had it been held, the
    // line would have had to stay quiet until then.
    constexpr int64_t kAhead = 60000000000;
    for (int block = kTrial + 1; block <= kBlocks; ++block) {
        ASSERT_TRUE(m.Sent(kCodeDataBlock, block));
        m.Answer(kCodeBlockAnswer, 1, WallClockNs() + kAhead);
        EngineTurn turn;
        EXPECT_EQ(g_BytesDone, std::min<uint32_t>(uint32_t(block + 1) * kMaxBlockData, size)) << block;
    }
}

// Fetching, a block names its offset: a copy or a repeat of a block writes
// the same bytes again and is answered again, as every good block is, so a
// machine that sent a block twice hears two answers. No time decides it.
TEST(TransferCopies, EveryGoodBlockIsAnsweredAndItsCopiesChangeNothing)
{
    PlayedMachine m;
    const CString folder = DataRoot() + u"/in";
    CreateFolder(folder);
    const Bytes content = Pattern(2 * kMaxBlockData + 300);
    StartReceiveBatch({u"C:\\d\\f.nc"}, MachineIdAt(0), folder + u"/", u"C:\\d\\");
    m.host.Tick();
    ASSERT_TRUE(m.Sent(kCodeFetchRequest, 1));
    uint8_t md5[16];
    MD5OfBuffer(md5, content.size(), content.data());
    char target[kHeaderPathSize] = {};
    const std::string local = Utf16ToGbkPath(folder + u"/f.nc");
    std::memcpy(target, local.data(), local.size());
    const Packet header = MakeFileHeader(uint32_t(content.size()), 0, md5, 0, target);
    m.Hand(header, 0);
    m.Hand(header, 0);
    ASSERT_TRUE(m.Sent(kCodeHeaderAnswer, 2));

    auto block = [&](int i) {
        const uint32_t at = uint32_t(i) * kMaxBlockData;
        const int n = int(std::min<size_t>(kMaxBlockData, content.size() - at));
        return MakeDataBlock(at, content.data() + at, n, at + uint32_t(n) >= content.size());
    };
    m.Hand(block(0), 0);
    m.Hand(block(0), 0);
    m.Hand(block(1), 0);
    m.Hand(block(0), 0); // older than the block in flight
    m.Hand(block(1), 0);
    ASSERT_TRUE(m.Sent(kCodeBlockAnswer, 5));

    // The last block ends the file well; its copies get that end again, a
    // late copy of an earlier block nothing: never a failure after it.
    m.Hand(block(2), 0);
    m.Hand(block(2), 0);
    m.Hand(block(1), 0);
    ASSERT_TRUE(m.Sent(kCodeTransferEnd, 2));
    EXPECT_EQ(m.Settled(kCodeTransferEnd), 2);
    for (const Bytes& d : m.sim.Received()) {
        if (Get16(d.data(), 0) == kCodeBlockAnswer) {
            EXPECT_EQ(HexOf(d), "4F 04 01 00");
        } else if (Get16(d.data(), 0) == kCodeTransferEnd) {
            EXPECT_EQ(HexOf(d), "52 04 01 00");
        }
    }
    ASSERT_TRUE(m.host.RunUntil([] { return g_TransferState == 0; }, 10));
    EXPECT_TRUE(m.host.display.HasLog("端A1--接收：1/1 "));
    std::ifstream in(NativePath(folder + u"/f.nc"), std::ios::binary);
    EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == content);
}
