/*
 * Sends files from the host to a simulated machine and checks the datagrams byte by byte, the
 * stored copy, the display and the timing of waits and resends. SendSetup joins one machine,
 * StartSendBatch queues the files, and host ticks drive the batch until g_TransferState is 0
 * again. Tests of timing count ticks themselves and read the globals g_StepCountdown and
 * g_BatchFileIndex between them. The last test leaves the host engine out and feeds the simulator
 * by hand, because the others rely on its judgement of a file.
 */
#include "link/transfer.h"

#include "link/link_helpers.h"
#include "platform/core/files.h"
#include "platform/net/CUdpSocket.h"
#include "platform/net/ipv4.h"
#include "shared/CMD5Checksum.h"
#include "tests/support/sim/LinkHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Byte i is the low eight bits of i * 7 + 3, which repeats after 256 bytes. Blocks of 522 bytes do
// not line up with that: the second starts with 73, the first with 3, so swapped blocks show in
// the stored file.
Bytes Pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + 3);
    return b;
}

// A failed write is reported as a test failure, but the path is returned all the same.
CString WriteLocal(const char* name, const Bytes& content)
{
    CString path = DataRoot() + u"/" + CString(name);
    EXPECT_TRUE(WriteFileAtomic(path, content));
    return path;
}

// The result keeps the order of arrival, so blocks[0] is the first block that reached the machine.
std::vector<Bytes> OfCode(const std::vector<Bytes>& all, uint16_t code)
{
    std::vector<Bytes> out;
    for (const Bytes& d : all)
        if (d.size() >= 2 && Get16(d.data(), 0) == code)
            out.push_back(d);
    return out;
}

struct SendSetup {
    CLinkHarness host;
    CSimController sim{2, 0x04030201, 0, 1};
    SendSetup() { host.Join(sim); }
    // The local root is replaced by the remote one, so part.nc under DataRoot() arrives as
    // C:\data\part.nc. True means that the batch ended within 200 ticks, not that the file was
    // stored.
    bool Send(const CString& path)
    {
        StartSendBatch({path}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
        return host.RunUntil([] { return g_TransferState == 0; }, 200);
    }
};

} // namespace

TEST(TransferSend, SixHundredBytesGoAsExactHeaderAndTwoBlocks)
{
    SendSetup s;
    const Bytes content = Pattern(600);
    CString path = WriteLocal("part.nc", content);
    ASSERT_TRUE(s.Send(path));

    const auto received = s.sim.Received();
    const auto headers = OfCode(received, kCodeFileHeader);
    ASSERT_EQ(headers.size(), 1u);
    // The header written out field by field.
    Bytes expected(290, 0);
    // Numbers go low byte first: the code 0x044C as 4C 04, and the size 600 = 0x0258 as 58 02. The
    // checksum takes bytes 2 to 5, the size starts at 6, the digest at 14, the tick at 30 and the
    // path at 34. What is not set here must be zero.
    expected[0] = 0x4C;
    expected[1] = 0x04;
    expected[6] = 0x58; // 600
    expected[7] = 0x02;
    MD5OfBuffer(expected.data() + 14, content.size(), content.data());
    // The tick cannot be known beforehand, so it is taken from the received header. It must be in
    // place before the checksum is computed, which covers it.
    const uint32_t tick = Get32(headers[0].data(), 30);
    std::memcpy(expected.data() + 30, &tick, 4);
    // These are the 15 characters without a zero. The zero fill of the buffer ends the path.
    std::memcpy(expected.data() + 34, "C:\\data\\part.nc", 15);
    // Covers everything behind the checksum field, 290 - 6 = 284 bytes, so it has to come after
    // all other fields are set.
    const uint32_t crc = Crc32(expected.data() + 6, 284);
    std::memcpy(expected.data() + 2, &crc, 4);
    EXPECT_EQ(HexOf(headers[0]), HexOf(expected));

    const auto blocks = OfCode(received, kCodeDataBlock);
    ASSERT_EQ(blocks.size(), 2u);
    // A block has 18 bytes in front of its data: 18 + 522 = 540 and 18 + 78 = 96, and 522 + 78
    // gives the 600 bytes.
    EXPECT_EQ(blocks[0].size(), 540u);
    EXPECT_EQ(blocks[1].size(), 96u);
    // Offset, data length and last-block flag: 0, 0x020A = 522 and 0 here, then 522, 0x4E = 78 and
    // 1 in the second block.
    EXPECT_EQ(HexOf(Bytes(blocks[0].begin() + 6, blocks[0].begin() + 18)), "00 00 00 00 0A 02 00 00 00 00 00 00");
    EXPECT_EQ(HexOf(Bytes(blocks[1].begin() + 6, blocks[1].begin() + 18)), "0A 02 00 00 4E 00 00 00 01 00 00 00");

    Bytes stored;
    ASSERT_TRUE(s.sim.GetFile("C:\\data\\part.nc", stored));
    EXPECT_EQ(stored, content);
    EXPECT_TRUE(s.host.display.HasLog("端A1--完成：1/1"));
    EXPECT_TRUE(s.host.display.HasLog("传输完成"));
    EXPECT_TRUE(s.host.display.HasLog(std::string(44, '-')));
    EXPECT_EQ(s.host.display.status, "提示：传输完成");
    EXPECT_EQ(s.host.display.Cell(0, 3), "↑ 100％");
    EXPECT_EQ(s.host.display.Cell(0, 4), "part.nc");
    EXPECT_EQ(s.host.display.remoteFilesPut, std::vector<std::string>{"part.nc"});
    EXPECT_TRUE(s.host.display.schemeComboEnabled);
    EXPECT_FALSE(s.host.display.labelEnabled);
}

TEST(TransferSend, BlockSplitsAroundOneBlock)
{
    // Pairs of data length and last-block flag. Only a block shorter than 522 bytes carries the
    // flag, so a file that fills its blocks exactly, such as 522 or 1044 bytes, is closed by an
    // extra empty block.
    const struct { size_t size; std::vector<std::pair<uint32_t, uint8_t>> blocks; } kCases[] = {
        {521, {{521, 1}}},
        {522, {{522, 0}, {0, 1}}},
        {523, {{522, 0}, {1, 1}}},
        {1044, {{522, 0}, {522, 0}, {0, 1}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.size);
        SendSetup s;
        const Bytes content = Pattern(c.size);
        ASSERT_TRUE(s.Send(WriteLocal("f.bin", content)));
        const auto blocks = OfCode(s.sim.Received(), kCodeDataBlock);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(Get32(blocks[i].data(), 10), c.blocks[i].first);
            EXPECT_EQ(blocks[i][14], c.blocks[i].second);
            EXPECT_EQ(blocks[i].size(), 18 + c.blocks[i].first);
        }
        Bytes stored;
        ASSERT_TRUE(s.sim.GetFile("C:\\data\\f.bin", stored));
        EXPECT_EQ(stored, content);
    }
}

TEST(TransferSend, ProgressTextWhileWaiting)
{
    SendSetup s;
    s.sim.SetFaults(MakeFaults([&](SimFaults& f) { f.silent = true; }));
    StartSendBatch({WriteLocal("a.nc", Pattern(2000))}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
    // The silent machine has not answered the header, so the text must still show 0 bytes and
    // 0.0％.
    s.host.Tick(2);
    EXPECT_EQ(s.host.display.status, "端A1-- 传输第 1/1 个文件 0,   a.nc   ...  (0.0％)");
    EXPECT_EQ(s.host.display.Cell(0, 3), "↑ SEND...");
}

TEST(TransferSend, UnansweredHeaderGivesUpAfterOneHundredTicks)
{
    SendSetup s;
    s.sim.SetFaults(MakeFaults([&](SimFaults& f) { f.silent = true; }));
    StartSendBatch({WriteLocal("a.nc", Pattern(100))}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
    s.host.Tick(1); // header out, 100 ticks to wait
    EXPECT_EQ(g_StepCountdown, 100);
    // The first tick set the countdown to 100. These 99 leave it at 1 with the file still current,
    // and the next tick gives the file up.
    s.host.Tick(99);
    EXPECT_EQ(g_BatchFileIndex, 0);
    s.host.Tick(1);
    EXPECT_EQ(g_BatchFileIndex, 1);
    // The batch has no further file, and two more ticks are enough for it to finish and log the
    // failure.
    s.host.Tick(2);
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(s.host.display.HasLog("端A1--完成：0/1  , 失败：1"));
}

TEST(TransferSend, LastBlockIsResentThreeTicksApartTwice)
{
    SendSetup s;
    // The machine's end-of-file answers are lost.
    s.sim.SetFaults(MakeFaults([&](SimFaults& f) { f.dropCode = kCodeTransferEnd; }));
    // The 100 bytes fit in one block, which is therefore also the last one, and no other blocks
    // disturb the count.
    StartSendBatch({WriteLocal("a.nc", Pattern(100))}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
    s.host.Tick(1);
    ASSERT_TRUE(s.host.Pump([&] { return s.sim.CountReceived(kCodeDataBlock) == 1; }));
    s.host.Tick(2);
    // To show that nothing was resent, the test must give a stray block time to arrive before it
    // counts. Where a resend is due, WaitReceived waits for it instead.
    s.host.Settle();
    EXPECT_EQ(s.sim.CountReceived(kCodeDataBlock), 1);
    s.host.Tick(1);
    EXPECT_TRUE(s.sim.WaitReceived(kCodeDataBlock, 2, kHangMs));
    s.host.Tick(2);
    s.host.Settle();
    EXPECT_EQ(s.sim.CountReceived(kCodeDataBlock), 2);
    s.host.Tick(1);
    EXPECT_TRUE(s.sim.WaitReceived(kCodeDataBlock, 3, kHangMs));
    // Ten ticks would leave room for three more resends at three ticks apart, so a count still at
    // 3 shows that the host stops after two.
    s.host.Tick(10);
    s.host.Settle();
    EXPECT_EQ(s.sim.CountReceived(kCodeDataBlock), 3);
}

TEST(TransferSend, DiskFullSkipsTheRestForThatMachine)
{
    SendSetup s;
    SimFaults f;
    f.headerAnswer = 5;
    s.sim.SetFaults(f);
    std::vector<CString> files = {WriteLocal("a.nc", Pattern(10)), WriteLocal("b.nc", Pattern(20)), WriteLocal("c.nc", Pattern(30))};
    StartSendBatch(files, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
    ASSERT_TRUE(s.host.RunUntil([] { return g_TransferState == 0; }, 50));
    // Only the header of a.nc went out. b.nc and c.nc were skipped without asking the machine
    // again, but count as failed in the 0/3.
    EXPECT_EQ(s.sim.CountReceived(kCodeFileHeader), 1);
    EXPECT_TRUE(s.host.display.HasLog("*远程系统盘已满"));
    EXPECT_TRUE(s.host.display.HasLog("端A1--完成：0/3  , 失败：3"));
}

TEST(TransferSend, EchoOfAnOldLastBlockDoesNotEndTheNextFile)
{
    SendSetup s;
    std::vector<CString> files = {WriteLocal("a.nc", Pattern(100)), WriteLocal("b.nc", Pattern(3000))};
    // With a rate of 1.0 datagrams come twice, so a second answer to the end of a.nc can arrive
    // while b.nc is on its way. b.nc needs six blocks, 5 * 522 + 390, and ending it early would
    // leave it incomplete.
    s.sim.SetFaults(MakeFaults([&](SimFaults& f) { f.duplicateRate = 1.0; }));
    StartSendBatch(files, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\data\\");
    ASSERT_TRUE(s.host.RunUntil([] { return g_TransferState == 0; }, 300));
    Bytes stored;
    ASSERT_TRUE(s.sim.GetFile("C:\\data\\b.nc", stored));
    EXPECT_EQ(stored, Pattern(3000));
    EXPECT_TRUE(s.host.display.HasLog("端A1--完成：2/2"));
}

// The simulated controller keeps a file only when its blocks give the
// header's digest, whether they came in order (hashed as they arrive) or
// with a block repeated (hashed whole at the end): the send tests trust it.
TEST(TransferSend, TheSimulatedControllerKeepsOnlyAFileOfTheHeadersDigest)
{
    const Bytes content = Pattern(1500);
    uint8_t right[16];
    MD5OfBuffer(right, content.size(), content.data());
    uint8_t wrong[16];
    std::memcpy(wrong, right, 16);
    // One flipped bit is enough, as the whole digest has to match.
    wrong[15] ^= 1;
    const struct {
        const char* name;
        const uint8_t* md5;
        bool repeatFirstBlock;
        int end;
    } kCases[] = {
        {"in order, right digest", right, false, 1},
        {"in order, wrong digest", wrong, false, 0},
        {"a block twice, right digest", right, true, 1},
        {"a block twice, wrong digest", wrong, true, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CUdpSocket host;
        // Port 0 lets the system pick a free port. The socket must be open before the simulator
        // starts, because that is when its real port is passed on.
        ASSERT_EQ(host.Open(MakeIPv4(127, 0, 0, 1), 0), 1);
        CSimController sim{2, 0x11, 0, 1};
        ASSERT_TRUE(sim.Start(host.LocalAddress(), host.LocalPort()));
        auto send = [&](const Packet& p) { host.SendTo(p.data, size_t(p.length), sim.Address(), sim.Port()); };
        char path[kHeaderPathSize] = "C:\\x.nc";
        send(MakeFileHeader(uint32_t(content.size()), 0, c.md5, 0, path));
        // UDP does not promise order, so the blocks wait until the header, with the size and
        // digest they are judged by, has arrived.
        ASSERT_TRUE(sim.WaitReceived(kCodeFileHeader, 1, kHangMs));
        int blocks = 0;
        for (uint32_t at = 0; at < content.size(); at += kMaxBlockData) {
            const int n = int(std::min<size_t>(kMaxBlockData, content.size() - at));
            const Packet block = MakeDataBlock(at, content.data() + at, n, at + n >= content.size());
            send(block);
            if (at == 0 && c.repeatFirstBlock)
                send(block);
            // The expected count is a running total: 1, 2, 3 for the three blocks in order, or 2,
            // 3, 4 when the first is sent twice. Waiting for it keeps a later block from
            // overtaking an earlier one.
            blocks += at == 0 && c.repeatFirstBlock ? 2 : 1;
            ASSERT_TRUE(sim.WaitReceived(kCodeDataBlock, blocks, kHangMs));
        }
        // The last block can be recorded before the simulator has sent its end, so this polls
        // every 5 ms for up to kHangMs. If no end comes, the list stays empty and the next check
        // fails.
        for (int i = 0; i < kHangMs / 5 && sim.SentEnds().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(sim.SentEnds(), std::vector<int>{c.end});
        Bytes stored;
        EXPECT_EQ(sim.GetFile("C:\\x.nc", stored), c.end == 1);
        sim.Stop();
    }
}
