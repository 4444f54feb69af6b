/*
 * Drives the host's link code against simulated controllers and checks listings and offered files
 * from both ends: the datagrams a controller received, and the rows, log lines and files the host
 * produced. A test joins its controllers to a CLinkHarness, gives them files, listings or faults,
 * then triggers one exchange and waits for its result. Joining comes first, because selecting and
 * addressing a machine goes by its row. A relay is a fetch into the staging folder followed by a
 * send to the other machines, tracked through the globals g_TransferState and g_OfferQueue.
 */
#include "link/dispatch.h"

#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "link/transfer.h"
#include "platform/core/files.h"
#include "tests/support/sim/LinkHarness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Keeps the order of its input, so .at(0) on the result is the first datagram with that code and
// throws when none came. The size is tested before the two code bytes are read.
std::vector<Bytes> OfCode(const std::vector<Bytes>& all, uint16_t code)
{
    std::vector<Bytes> out;
    for (const Bytes& d : all)
        if (d.size() >= 2 && Get16(d.data(), 0) == code)
            out.push_back(d);
    return out;
}

// Returns whole acknowledgements as hex, in order, so one comparison covers their number, their
// sequence and the last byte: 01 for a part taken, 00 for a damaged one.
std::vector<std::string> ListAcks(const CSimController& sim)
{
    std::vector<std::string> acks;
    for (const Bytes& d : sim.Received())
        if (Get16(d.data(), 0) == kCodeListAck)
            acks.push_back(HexOf(d));
    return acks;
}

} // namespace

TEST(Listing, HeaderAndPageAreAnsweredAndEntriesShown)
{
    CLinkHarness host;
    CSimController sim(2, 0x11, 0, 1);
    host.Join(sim);
    sim.SetListing("C:\\data", {{1, 0, "sub"}, {2, 100, "a.nc"}, {2, 5, ".."}, {2, 7, "..\\x"}});
    // Must be set before the row is selected: selecting asks for this folder, as the request
    // checked below shows.
    std::strcpy(g_Machines[0].rememberedFolder, "C:\\data");
    SelectMachineRow(0, 3);
    ASSERT_TRUE(host.Pump([&] { return host.display.listingsEnded == 1 && sim.CountReceived(kCodeListAck) == 2; }));
    Bytes request;
    // Leaves the last listing request in the variable. If none was sent it stays empty and the hex
    // comparison fails.
    for (const Bytes& d : sim.Received())
        if (Get16(d.data(), 0) == kCodeListDir)
            request = d;
    // Code 0x04B1 with its low byte first, then the 3 passed to SelectMachineRow as two bytes,
    // then the folder as text with its closing null.
    EXPECT_EQ(HexOf(request), "B1 04 03 00 43 3A 5C 64 61 74 61 00");
    EXPECT_EQ(host.display.remoteFolder, "C:\\data");
    // Four entries were served and two remain: ".." and "..\x" must not become rows.
    ASSERT_EQ(host.display.remote.size(), 2u);
    EXPECT_EQ(host.display.remote[0].name, CString(u"sub"));
    EXPECT_EQ(host.display.remote[1].name, CString(u"a.nc"));
    EXPECT_EQ(host.display.remote[1].size, 100u);
    EXPECT_EQ(ListAcks(sim), (std::vector<std::string>{"B3 04 01", "B3 04 01"}));
    // A listing that was answered must leave no repeat of its request pending.
    EXPECT_EQ(g_RelistCount, 0);
}

TEST(Listing, CorruptedPageIsAnsweredZeroAndAddsNoRow)
{
    CLinkHarness host;
    CSimController sim(2, 0x11, 0, 1);
    host.Join(sim);
    sim.SetListing("C:\\data", {{2, 100, "a.nc"}});
    // Damages one page only; the header before it arrives intact, which is why the two
    // acknowledgements below differ.
    sim.SetFaults(MakeFaults([](SimFaults& f) { f.corruptCode = kCodeListPage; f.corruptCount = 1; }));
    std::strcpy(g_Machines[0].rememberedFolder, "C:\\data");
    SelectMachineRow(0, 0);
    // The listing has to end even though its page was refused, so both conditions are awaited.
    ASSERT_TRUE(host.Pump([&] { return host.display.listingsEnded == 1 && sim.CountReceived(kCodeListAck) == 2; }));
    EXPECT_TRUE(host.display.remote.empty());
    EXPECT_EQ(ListAcks(sim), (std::vector<std::string>{"B3 04 01", "B3 04 00"}));
}

// A line that doubles every datagram: each header and page is answered, a
// page's rows come once and the listing ends once. Before, 40 files showed
// as 81 rows.
TEST(Listing, APageThatComesTwiceIsListedOnce)
{
    CLinkHarness host;
    CSimController sim(2, 0x11, 0, 1);
    host.Join(sim);
    sim.SetListing("C:\\data", {{1, 0, "sub"}, {2, 100, "a.nc"}});
    sim.SetFaults(MakeFaults([](SimFaults& f) { f.duplicateRate = 1; }));
    std::strcpy(g_Machines[0].rememberedFolder, "C:\\data");
    SelectMachineRow(0, 0);
    // One header and one page, each arriving twice, make 2 x 2 = 4 acknowledgements. Copies are
    // answered too, although their rows are not added again.
    ASSERT_TRUE(host.Pump([&] { return sim.CountReceived(kCodeListAck) == 4; }));
    // Lets late copies be handled before the rows are counted; otherwise a row added twice could
    // be missed.
    host.Settle();
    ASSERT_EQ(host.display.remote.size(), 2u);
    EXPECT_EQ(host.display.remote[0].name, CString(u"sub"));
    EXPECT_EQ(host.display.remote[1].name, CString(u"a.nc"));
    EXPECT_EQ(host.display.listingsEnded, 1);
    EXPECT_EQ(ListAcks(sim), (std::vector<std::string>{"B3 04 01", "B3 04 01", "B3 04 01", "B3 04 01"}));
}

TEST(Relay, OfferIsFetchedThenSentOnWithTheTextsInOrder)
{
    CLinkHarness host;
    // The last two arguments give the machine's name, with letters counted from 0: 0, 1 is A1 and
    // 1, 1 is B1, as the texts below show.
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    const Bytes content(1200, 0x42);
    a1.PutFile("C:\\data\\r.nc", content);
    // A stale staging file of the same name must not be what is relayed.
    CreateFolder(StagingFolder());
    WriteFileAtomic(StagingFolder() + u"/r.nc", std::string_view("stale"));
    a1.Offer("C:\\data\\r.nc");
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeOfferAnswer) == 1; }));
    Bytes answer;
    for (const Bytes& d : a1.Received())
        if (Get16(d.data(), 0) == kCodeOfferAnswer)
            answer = d;
    // The 01 after the code means the offer was taken. A path that is already queued gets 02
    // there.
    EXPECT_EQ(HexOf(answer), "16 05 01 00 01 00 00 00 01 00 00 00 00 00");

    Bytes relayed;
    // An idle state and an empty queue do not prove that the relay ran, so the file on B1 is
    // awaited as well.
    ASSERT_TRUE(host.RunUntil([&] { return g_TransferState == 0 && g_OfferQueue.empty() && b1.GetFile("C:\\data\\r.nc", relayed); }, 100));
    // The condition never holds, so this runs to its bound and gives the closing texts and the
    // cleanup time to happen.
    host.RunUntil([] { return false; }, 3);
    EXPECT_EQ(relayed, content);
    // The fetch names the offered file, in a staging folder of its own.
    const Bytes fetch = OfCode(a1.Received(), kCodeFetchRequest).at(0);
    // Offset 6 holds the length of the text that starts at byte 14. The target path starts right
    // after that text and runs to its null byte.
    const std::string target(reinterpret_cast<const char*>(fetch.data() + 14 + Get32(fetch.data(), 6)));
    const std::string staging = NativePath(StagingFolder()) + "/";
    ASSERT_EQ(target.compare(0, staging.size(), staging), 0) << target;
    const std::string inside = target.substr(staging.size());
    // For a target such as "1/r.nc" below the staging folder this leaves "/r.nc". A file placed
    // directly in the staging folder has no slash here, and substr would throw.
    EXPECT_EQ(inside.substr(inside.find('/')), "/r.nc") << target;
    // Nothing of the relay stays behind.
    EXPECT_FALSE(FileExists(CString::FromUtf8(target)));
    EXPECT_FALSE(FolderExists(GetPathHead(CString::FromUtf8(target))));
    EXPECT_EQ(a1.Messages(), (std::vector<std::string>{
        "端A1--上传：1/1   文件：r.nc",
        "文件上传完成,等待主控传输......",
        "开始传输文件到其它机器.......",
        "端B1--完成：1/1 文件：r.nc",
        "传输完成",
    }));
    // Progress texts go to the machine that made the offer, not to the one that receives the file.
    EXPECT_TRUE(b1.Messages().empty());
}

TEST(Relay, StagingLeftByAnEarlierRunIsNotTakenForThisRunsFetch)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    const Bytes content(800, 0x33);
    a1.PutFile("C:\\data\\r.nc", content);
    // What a run before this one left: the same file under the names the
    // first staging of a run would use.
    CreateFolder(StagingFolder() + u"/1");
    WriteFileAtomic(StagingFolder() + u"/1-r.nc", content);
    // The leftovers hold the same bytes as the offered file, so equal content on B1 cannot show
    // where it came from. The texts and the count of fetch requests below decide that.
    WriteFileAtomic(StagingFolder() + u"/1/r.nc", content);
    a1.Offer("C:\\data\\r.nc");
    Bytes relayed;
    ASSERT_TRUE(host.RunUntil([&] { return g_TransferState == 0 && g_OfferQueue.empty() && b1.GetFile("C:\\data\\r.nc", relayed); }, 100));
    EXPECT_EQ(relayed, content);
    for (const std::string& text : a1.Messages())
        EXPECT_EQ(text.find("文件未能上传到主控"), std::string::npos) << text;
    EXPECT_EQ(a1.CountReceived(kCodeFetchRequest), 1);
}

TEST(Relay, AnOfferThatCouldNotBeFetchedIsNotRelayed)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    CreateFolder(StagingFolder());
    WriteFileAtomic(StagingFolder() + u"/gone.nc", std::string_view("stale"));
    // The controller has no such file, so the fetch must fail. The stale local copy of the same
    // name would reach B1 if the relay looked only for a file in staging.
    a1.Offer("C:\\data\\gone.nc");
    host.RunUntil([&] { return false; }, 15);
    EXPECT_EQ(b1.CountReceived(kCodeFileHeader), 0);
    const auto texts = a1.Messages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "文件未能上传到主控,取消传输 文件：gone.nc");
}

TEST(Relay, SameNamedOffersOfTwoMachinesEachFetchTheirOwn)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1), c1(4, 0x33, 2, 1);
    host.Join(a1);
    host.Join(b1);
    host.Join(c1);
    // The two files differ in length and in content, so a mix-up of the equal names shows in the
    // comparisons below.
    a1.PutFile("C:\\a\\p.nc", Bytes(600, 'a'));
    b1.PutFile("C:\\b\\p.nc", Bytes(700, 'b'));
    a1.Offer("C:\\a\\p.nc");
    b1.Offer("C:\\b\\p.nc");
    // Lets both offers reach the host before the relays are run, so that they wait side by side.
    host.Settle();
    Bytes got;
    ASSERT_TRUE(host.RunUntil([&] { return g_TransferState == 0 && g_OfferQueue.empty() && c1.GetFile("C:\\b\\p.nc", got); }, 200));
    EXPECT_EQ(a1.CountReceived(kCodeFetchRequest), 1);
    EXPECT_EQ(b1.CountReceived(kCodeFetchRequest), 1);
    Bytes fromA;
    ASSERT_TRUE(c1.GetFile("C:\\a\\p.nc", fromA));
    EXPECT_EQ(fromA, Bytes(600, 'a'));
    EXPECT_EQ(got, Bytes(700, 'b'));
    // Each file goes to both machines that did not offer it, so B1 holds A1's file beside its own.
    ASSERT_TRUE(b1.GetFile("C:\\a\\p.nc", got));
    EXPECT_EQ(got, Bytes(600, 'a'));
}

TEST(Relay, CancelStopsTheBatch)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1);
    host.Join(a1);
    a1.SetFaults(MakeFaults([](SimFaults& f) { f.dropCode = kCodeHeaderAnswer; }));
    StartSendBatch({StagingFolder() + u"/none"}, {MachineIdAt(0)}, DataRoot() + u"/", u"C:\\");
    // A countdown set by hand keeps the batch waiting in its step, so the cancel meets a transfer
    // that is still running.
    g_StepCountdown = 50;
    a1.CancelOffer();
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeOfferCancelAck) == 1; }));
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(host.display.HasLog("同步文件传输中止"));
}

TEST(Relay, CancelledRelayLeavesNoStagingBehind)
{
    CLinkHarness host;
    CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
    host.Join(a1);
    host.Join(b1);
    a1.PutFile("C:\\data\\c.nc", Bytes(700, 'c'));
    // Set after joining, so B1 is a known machine that then answers nothing. The relay to it stays
    // open long enough to be cancelled.
    b1.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    a1.Offer("C:\\data\\c.nc");
    // Fetched, and the relay to the silent machine has begun.
    ASSERT_TRUE(host.RunUntil([] { return g_TransferState == 3 && g_StepCountdown > 0; }, 60));
    // Proves that there is something to remove; without it the empty folder at the end would show
    // nothing.
    ASSERT_EQ(ListFolder(StagingFolder() + u"/*").size(), 1u);
    a1.CancelOffer();
    ASSERT_TRUE(host.Pump([&] { return a1.CountReceived(kCodeOfferCancelAck) == 1; }));
    EXPECT_EQ(g_TransferState, 0);
    EXPECT_TRUE(ListFolder(StagingFolder() + u"/*").empty());
}

// The end of a listing that comes after the next request went (a click on
// a folder as the last page showed) belongs to the request replaced: it
// ends nothing, where it added ".." to the next listing before.
TEST(Listing, TheEndOfAReplacedRequestEndsNothing)
{
    CLinkHarness host;
    CSimController sim(2, 0x11, 0, 1);
    host.Join(sim);
    sim.SetListing("C:\\data", {{2, 100, "a.nc"}});
    std::strcpy(g_Machines[0].rememberedFolder, "C:\\data");
    SelectMachineRow(0, 0);
    ASSERT_TRUE(host.Pump([&] { return host.display.listingsEnded == 1; }));
    // The controller must not answer the second request, so the end built by hand below is the
    // only one that can arrive.
    sim.SetFaults(MakeFaults([](SimFaults& f) { f.silent = true; }));
    ASSERT_TRUE(SendListRemoteDir(g_SelectedMachine, 0, CString(u"C:\\data\\sub")));
    Datagram end;
    end.data[0] = uint8_t(kCodeListEnd);
    end.data[1] = uint8_t(kCodeListEnd >> 8);
    end.length = 2;
    // Handed straight to the handler, so it is processed while the second request is still waiting
    // for its answer.
    OnPacket(end);
    EXPECT_EQ(host.display.listingsEnded, 1);
}

// An offered file that arrives and fails its check is not passed on, and
// the machine and the log say which check failed, not "未能上传" and
// "未接收" as for a file that never came.
TEST(Relay, AnOfferThatFailsItsCheckSaysWhichCheck)
{
    // Each case pairs a fault with two texts: the line in the host's log and the last message told
    // to the offering machine.
    const struct {
        const char* name;
        SimFaults faults;
        const char* log;
        const char* told;
    } kCases[] = {
        {"a wrong digest", MakeFaults([](SimFaults& f) { f.wrongMd5 = true; }),
         "文件已接收但MD5校验失败，取消转发：r.nc", "文件上传到主控后MD5校验失败,取消传输 文件：r.nc"},
        {"blocks damaged every time", MakeFaults([](SimFaults& f) {
             f.corruptCode = kCodeDataBlock;
             f.corruptCount = 1000;
         }),
         "文件已接收但数据块校验失败，取消转发：r.nc", "文件上传到主控后数据块校验失败,取消传输 文件：r.nc"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new host and new controllers for each case, so datagram counts and messages start from
        // nothing.
        CLinkHarness host;
        CSimController a1(2, 0x11, 0, 1), b1(3, 0x22, 1, 1);
        host.Join(a1);
        host.Join(b1);
        a1.PutFile("C:\\data\\r.nc", Bytes(1200, 0x42));
        // The faults belong to A1 because it sends the blocks of the fetch; B1 stays sound, so no
        // header reaching it means the host held the file back.
        a1.SetFaults(c.faults);
        a1.Offer("C:\\data\\r.nc");
        ASSERT_TRUE(host.RunUntil([&] { return host.display.HasLog(c.log); }, 200));
        EXPECT_EQ(b1.CountReceived(kCodeFileHeader), 0);
        const auto texts = a1.Messages();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), c.told);
    }
}
