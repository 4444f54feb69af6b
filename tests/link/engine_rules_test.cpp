/*
 * Checks the limits and refusals of the host's transfer engine: how often a header or block is
 * repeated, how long it waits, whose answers count and what happens to repeated offers and
 * unanswered listings. Tests move the engine by hand, with Tick for the timer, Pump for datagrams
 * up to a condition and Settle where nothing is expected to change. Its state is global, so tests
 * read or set values such as g_StepCountdown and g_BatchFileIndex between steps. Faults are set
 * after a machine has joined.
 */
#include "link/dispatch.h"

#include "link/machine_table.h"
#include "link/transfer.h"
#include "platform/core/files.h"
#include "tests/support/sim/LinkHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Keeps the order of arrival, so an index is the number of the attempt: headers[1] is the first
// repeat of headers[0].
std::vector<Bytes> OfCode(const std::vector<Bytes>& all, uint16_t code)
{
    std::vector<Bytes> out;
    for (const Bytes& d : all)
        if (d.size() >= 2 && Get16(d.data(), 0) == code)
            out.push_back(d);
    return out;
}

// Writes a file of the given size below the data root and returns its path. A failed write marks
// the test as failed, but the path is still returned.
CString LocalFile(const char* name, size_t size)
{
    CString path = DataRoot() + u"/" + CString(name);
    EXPECT_TRUE(WriteFileAtomic(path, std::string(size, 'z')));
    return path;
}

} // namespace

TEST(EngineRules, DeleteGoesToTheSelectedMachineAfterAResort)
{
    CLinkHarness host;
    CSimController b1(2, 0x22, 1, 1), a1(3, 0x11, 0, 1);
    host.Join(b1);
    SelectMachineRow(0, 0);
    host.Join(a1); // sorted in ahead of B1: B1 is row 1 now
    // Confirms that the resort took place. Row 0 is A1 now, so a delete sent by the old row number
    // would reach the wrong machine.
    ASSERT_EQ(GetMachineName(1), CString(u"端B1"));
    ASSERT_TRUE(SendRemoteDelete(u"C:\\data\\x.nc", 2, 7));
    ASSERT_TRUE(host.Pump([&] { return b1.CountReceived(kCodeRemoteDelete) == 1 && host.display.status == "提示：删除成功"; }));
    EXPECT_EQ(a1.CountReceived(kCodeRemoteDelete), 0);
    const Bytes request = OfCode(b1.Received(), kCodeRemoteDelete).at(0);
    // Bytes 6 to 11 carry the two numbers of the call, low byte first: 2 in two bytes, then 7 in
    // four.
    EXPECT_EQ(HexOf(Bytes(request.begin() + 6, request.begin() + 12)), "02 00 07 00 00 00");
}

TEST(EngineRules, MkdirResultAndProcessTableNotice)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    SelectMachineRow(0, 0);
    ASSERT_TRUE(SendRemoteMkdir(u"U:\\new", 0));
    ASSERT_TRUE(host.Pump([&] { return host.display.status == "提示：创建成功"; }));
    // The notice holds its code, the type in two bytes and the amount in four, low byte first: 03
    // 00 is type 3 and 0C 00 00 00 is 12.
    a1.SendRaw({0x7A, 0x05, 0x03, 0x00, 0x0C, 0x00, 0x00, 0x00});
    ASSERT_TRUE(host.Pump([&] { return host.display.HasLog("端A1  工艺数据表类型 3 更新完成..数量 12"); }));
}

TEST(EngineRules, DamagedHeaderIsSentAgainTwiceThenTheFileFails)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    // The machine answers each header with 0, which makes the host send it again.
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.headerAnswer = 0; }));
    StartSendBatch({LocalFile("a.nc", 50)}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\");
    ASSERT_TRUE(host.RunUntil([] { return g_TransferState == 0; }, 20));
    const auto headers = OfCode(a1.Received(), kCodeFileHeader);
    // One first try and two repeats. The repeats must equal the first byte for byte, and the
    // assertion guards the indexing below.
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[1], headers[0]);
    EXPECT_EQ(headers[2], headers[0]);
    EXPECT_TRUE(host.display.HasLog("端A1--完成：0/1  , 失败：1"));
}

TEST(EngineRules, BadBlockAnswersRepeatTheBlockThreeTimes)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    // Every block is damaged on the way: the machine asks again each time.
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.dropCode = kCodeBlockAnswer; }));
    // The simulator's own block answers are dropped, so the ones sent by hand below are the only
    // ones that reach the host.
    StartSendBatch({LocalFile("a.nc", 2000)}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\");
    host.Tick();
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeDataBlock) == 1; }));
    // Each answer to the block the host sent last: answers that all came
    // before the repetitions went would be copies of one.
    for (int i = 0; i < 4; ++i) {
        // A block answer with value 2 asks for the block again. For i = 0, 1 and 2 the host has
        // then sent 2, 3 and 4 blocks; for i = 3 it gives up and sends the end.
        a1.SendRaw({0x4F, 0x04, 0x02, 0x00});
        ASSERT_TRUE(host.Pump([&] {
            return a1.CountReceived(kCodeDataBlock) == i + 2 || a1.CountReceived(kCodeTransferEnd) == 1;
        }));
    }
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeTransferEnd) == 1; }));
    const auto blocks = OfCode(a1.Received(), kCodeDataBlock);
    ASSERT_EQ(blocks.size(), 4u);
    // Offset 6 of a block holds its position in the file. It stays 0, so the first block was
    // repeated and the file never advanced.
    for (const Bytes& b : blocks)
        EXPECT_EQ(Get32(b.data(), 6), 0u);
    EXPECT_EQ(HexOf(OfCode(a1.Received(), kCodeTransferEnd).at(0)), "52 04 00 00");
    // The batch has moved past the failed file.
    EXPECT_EQ(g_BatchFileIndex, 1);
}

TEST(EngineRules, LastBlockWaitsFiveHundredTicks)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.dropCode = kCodeTransferEnd; }));
    // The 100 bytes fit in one block, so the first block is also the last and the long wait starts
    // at once.
    StartSendBatch({LocalFile("a.nc", 100)}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\");
    host.Tick();
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeDataBlock) == 1; }));
    EXPECT_EQ(g_StepCountdown, 500);
}

TEST(EngineRules, ThreeFetchTimeoutsPutTheMachineOffline)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    CreateFolder(DataRoot() + u"/r");
    StartReceiveBatch({u"C:\\a", u"C:\\b", u"C:\\c", u"C:\\d"}, MachineIdAt(0), DataRoot() + u"/r/", u"C:\\");
    // Allows 401 ticks for each unanswered fetch, 1203 for three. The third timeout puts the
    // machine offline and sets its count back to 0.
    host.Tick(3 * 401);
    EXPECT_EQ(g_Machines[0].online, 0);
    EXPECT_EQ(g_Machines[0].receiveTimeouts, 0);
    EXPECT_EQ(host.display.Cell(0, 1), "-");
    // The fourth file fails within a few ticks, because an offline machine is not given another
    // full wait. All four count as failed.
    host.Tick(5);
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(host.display.HasLog("端A1--接收：0/4  , 失败：4"));
}

TEST(EngineRules, OfferOfAQueuedPathIsAnsweredTwo)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    // The offer stays queued while a batch runs.
    StartSendBatch({}, {}, DataRoot() + u"/", u"C:\\");
    // Holds the empty batch in its step, so both offers arrive while a transfer is running.
    g_StepCountdown = 50;
    a1.Offer("C:\\data\\o.nc");
    a1.Offer("C:\\data\\o.nc");
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeOfferAnswer) == 2; }));
    const auto answers = OfCode(a1.Received(), kCodeOfferAnswer);
    EXPECT_EQ(answers[0][2], 1);
    EXPECT_EQ(HexOf(answers[1]), "16 05 02 00 00 00 00 00 00 00 00 00 00 00");
    // The second offer was answered but not added, so the path waits once.
    EXPECT_EQ(g_OfferQueue.size(), 1u);
}

TEST(EngineRules, AnswersFromOtherMachinesOrOutsideATransferAreNotTaken)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    StartSendBatch({LocalFile("a.nc", 2000)}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\");
    host.Tick();
    ASSERT_TRUE(g_SendFileOpen);
    // B1 answers for A1's file: nothing moves.
    b1.SendRaw({0x4D, 0x04, 0x01, 0x00});
    b1.SendRaw({0x52, 0x04, 0x01, 0x00});
    // Nothing is expected to change, so there is no condition to wait for; the line must fall
    // quiet before the values are read.
    host.Settle();
    EXPECT_FALSE(g_HeaderAnswered);
    EXPECT_EQ(g_BatchFileIndex, 0);
    EXPECT_EQ(g_BatchOkCount, 0);
    EXPECT_EQ(b1.CountReceived(kCodeDataBlock), 0);
    // A 1106 while nothing is in transfer counts for nothing either; an
    // answer after the host stopped is told the transfer is over.
    StopTransfer();
    a1.SendRaw({0x52, 0x04, 0x01, 0x00});
    a1.SendRaw({0x4F, 0x04, 0x01, 0x00});
    host.Settle();
    EXPECT_EQ(g_BatchOkCount, 0);
    // One end with value 0 is expected in all, although two late datagrams were sent.
    ASSERT_EQ(a1.CountReceived(kCodeTransferEnd), 1);
    EXPECT_EQ(HexOf(OfCode(a1.Received(), kCodeTransferEnd).at(0)), "52 04 00 00");
}

TEST(EngineRules, NumberDialogRequestSendsTheNewName)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    SelectMachineRow(0, 0);
    host.display.askAnswer = true;
    // Letters count from 0, so 3 is D. Together with the number 9 this gives the name D9 and the
    // last two bytes of the request, 03 09.
    host.display.askLetter = 3;
    host.display.askNumber = 9;
    g_NumberDialogRequest = 100;
    host.Tick();
    ASSERT_TRUE(host.Pump([] { return GetMachineName(0) == CString(u"端D9"); }));
    EXPECT_EQ(HexOf(OfCode(a1.Received(), kCodeSetNumber).at(0)), "15 05 03 09");
}

TEST(EngineRules, RelayWithNoOtherCheckedMachineEndsAtOnce)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    // A1 made the offer and B1 is unchecked, which leaves no target. The texts therefore go from
    // the start of the relay straight to its end, with no line for a machine.
    host.display.SetMachineRowChecked(1, false);
    a1.PutFile("C:\\x.nc", Bytes(10, 1));
    a1.Offer("C:\\x.nc");
    ASSERT_TRUE(host.RunUntil([&] { return a1.Messages().size() >= 4; }, 60));
    EXPECT_EQ(a1.Messages(), (std::vector<std::string>{"端A1--上传：1/1   文件：x.nc", "文件上传完成,等待主控传输......",
                                                       "开始传输文件到其它机器.......", "传输完成"}));
    EXPECT_EQ(b1.CountReceived(kCodeFileHeader), 0);
}

TEST(EngineRules, AnExceptionInAHandlerIsLoggedAndTheDialogGoesOn)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    a1.SetListing("C:\\d", {{2, 1, "a.nc"}});
    std::strcpy(g_Machines[0].rememberedFolder, "C:\\d");
    // Makes the display throw when rows are added. The listing must still end, and the exception's
    // text must reach the log.
    host.display.failRemoteEntries = true;
    SelectMachineRow(0, 0);
    ASSERT_TRUE(host.Pump([&] { return host.display.listingsEnded == 1; }));
    EXPECT_TRUE(host.display.HasLog("错误：code:-2  list view is gone"));
}

TEST(EngineRules, UnansweredListingIsAskedOnceMoreByTheTimer)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    SelectMachineRow(0, 0);
    g_RelistCount = 1;
    host.Tick(5);
    host.Settle();
    // This one is the request sent by selecting the row; five ticks have not repeated it. The
    // sixth does, and the twenty after that must not add a third.
    EXPECT_EQ(a1.CountReceived(kCodeListDir), 1);
    host.Tick(1);
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeListDir) == 2; }));
    host.Tick(20);
    host.Settle();
    EXPECT_EQ(a1.CountReceived(kCodeListDir), 2);
}
