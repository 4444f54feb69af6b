// A controller whose line doubles some datagrams. A block answer carries no
// offset, so a doubled one looks like the answer to the next block: before,
// each one sent a block more, the blocks in flight grew for good and a
// controller whose receive buffer holds a few datagrams lost blocks. How
// many blocks stay in flight on the way out depends on timing (the
// benchmark shows it); what holds at any speed is that every file sent is
// whole on the machine or reported failed, and that a fetch, whose blocks
// name their offsets, arrives whole.

#include "link/link_helpers.h"
#include "link/transfer.h"

#include "platform/core/files.h"
#include "tests/support/sim/LinkHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace {

constexpr size_t kMiB = 1 << 20;
// What a controller's receive buffer holds behind the datagram it handles.
constexpr int kControllerQueue = 8;

Bytes Random(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes b(n);
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t v = random();
        for (size_t j = 0; j < 4 && i + j < n; ++j)
            b[i + j] = uint8_t(v >> (8 * j));
    }
    return b;
}

Bytes ReadAll(const CString& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

SimFaults Doubling(uint32_t seed, double loss)
{
    return MakeFaults([&](SimFaults& f) {
        f.duplicateRate = 0.05;
        f.dropRate = f.dropInRate = loss;
        f.inputQueue = kControllerQueue;
        f.seed = seed;
    });
}

std::string Name(size_t i)
{
    return "f" + std::to_string(i) + ".bin";
}

// One machine, the files sent to it and then fetched back under other names.
struct Line {
    CLinkHarness host;
    CSimController sim{2, 0x11, 0, 1};
    CString folder;

    explicit Line(const SimFaults& faults)
    {
        folder.Format(u"%s/line%u", DataRoot().GetString(), faults.seed);
        host.Join(sim);
        sim.SetFaults(faults);
        CreateFolder(folder);
    }
    bool Send(const std::vector<Bytes>& contents)
    {
        std::vector<CString> paths;
        for (size_t i = 0; i < contents.size(); ++i) {
            paths.push_back(folder + u"/" + CString::FromUtf8(Name(i)));
            EXPECT_TRUE(WriteFileAtomic(paths.back(), contents[i]));
        }
        StartSendBatch(paths, {MachineIdAt(0)}, folder + u"/", u"C:\\d\\");
        return host.RunUntil([] { return g_TransferState == 0; }, 3000, 2);
    }
    bool Fetch(const std::vector<Bytes>& contents)
    {
        std::vector<CString> paths;
        for (size_t i = 0; i < contents.size(); ++i) {
            sim.PutFile("C:\\m\\" + Name(i), contents[i]);
            paths.push_back(CString::FromUtf8("C:\\m\\" + Name(i)));
        }
        CreateFolder(folder + u"/in");
        StartReceiveBatch(paths, MachineIdAt(0), folder + u"/in/", u"C:\\m\\");
        return host.RunUntil([] { return g_TransferState == 0; }, 6000, 2);
    }
};

// Every file sent is whole on the machine, or the log says it failed.
void ExpectSentWholeOrReported(const Line& line, const std::vector<Bytes>& files)
{
    const std::set<std::string> sent(line.host.display.remoteFilesPut.begin(), line.host.display.remoteFilesPut.end());
    int failed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        Bytes stored;
        const bool there = line.sim.GetFile("C:\\d\\" + Name(i), stored);
        if (sent.count(Name(i)) != 0)
            EXPECT_TRUE(there && stored == files[i]) << Name(i);
        else
            ++failed;
    }
    CString summary;
    if (failed == 0)
        summary.Format(u"端A1--完成：%d/%d", int(files.size()), int(files.size()));
    else
        summary.Format(u"端A1--完成：%d/%d  , 失败：%d", int(files.size()) - failed, int(files.size()), failed);
    EXPECT_TRUE(line.host.display.HasLog(summary.ToUtf8())) << summary.ToUtf8();
}

} // namespace

TEST(Duplicates, MegabytesGoWholeBothWaysWhenTheMachineDoublesDatagrams)
{
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The host sends up to 8 MiB and takes less.
        const std::vector<Bytes> out = {Random(kMiB, seed), Random(2 * kMiB, seed + 10), Random(8 * kMiB, seed + 20)};
        const std::vector<Bytes> in = {Random(kMiB, seed + 30), Random(2 * kMiB, seed + 40),
                                       Random(8 * kMiB - 1, seed + 50)};
        Line line(Doubling(seed, 0));
        ASSERT_TRUE(line.Send(out));
        ExpectSentWholeOrReported(line, out);
        std::printf("seed %u: %zu of 3 sent whole, at most %d datagrams waited at the machine\n", seed,
                    line.host.display.remoteFilesPut.size(), line.sim.DeepestQueue());
        // The machine sends a block again only once every copy of the last
        // one is answered: nothing piles up at it.
        const int overflows = line.sim.Overflows();
        ASSERT_TRUE(line.Fetch(in));
        EXPECT_TRUE(line.host.display.HasLog("端A1--接收：3/3 "));
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_TRUE(ReadAll(line.folder + u"/in/" + CString::FromUtf8(Name(i))) == in[i]) << Name(i);
        EXPECT_EQ(line.sim.Overflows(), overflows);
    }
}

// Loss as well: a file is whole where it went, or its failure is reported.
TEST(Duplicates, UnderLossEveryFileIsWholeOrReportedFailed)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::vector<Bytes> files = {Random(3000, seed), Random(20000, seed + 1), Random(kMiB, seed + 2)};
        Line line(Doubling(seed, 0.05));
        ASSERT_TRUE(line.Send(files));
        ExpectSentWholeOrReported(line, files);

        ASSERT_TRUE(line.Fetch(files));
        const std::set<std::string> fetched(line.host.display.localFilesPut.begin(),
                                            line.host.display.localFilesPut.end());
        int failed = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            const CString path = line.folder + u"/in/" + CString::FromUtf8(Name(i));
            if (fetched.count(Name(i)) != 0) {
                EXPECT_TRUE(ReadAll(path) == files[i]) << Name(i);
            } else {
                EXPECT_FALSE(LocalFileExists(path)) << Name(i);
                ++failed;
            }
        }
        if (failed > 0) {
            CString summary;
            summary.Format(u"端A1--接收：%d/3  , 失败：%d", 3 - failed, failed);
            EXPECT_TRUE(line.host.display.HasLog(summary.ToUtf8()));
        }
        EXPECT_EQ(ListFolder(line.folder + u"/in/*").size(), static_cast<size_t>(3 - failed));
    }
}
