// Copies of datagrams on the sending side. A line may deliver a datagram
// twice; the copy of a block answer names no block and looks like the
// answer to the next one. Had it moved the transfer on, each copy would have
// put one block more in flight for good, until the machine's receive buffer
// overflowed. An answer that reached the host before the block went cannot
// answer it (the kernel's arrival time against the send); one that came
// after can be a late copy, which nothing in the answer tells. So on a line
// that has shown copies the answers are held until the line is quiet and
// count as one. That is a rule of time and only keeps the blocks in flight
// few; the machine's digest of the whole file decides whether it arrived.
// (The fetching side needs no time: a block names its offset.)

#include "link/transfer.h"

#include "platform/net/CUdpSocket.h"

#include <algorithm>

bool ArrivedBefore(const DatagramOrigin& from, int64_t sentAt)
{
    return from.arrival != 0 && sentAt != 0 && from.arrival < sentAt;
}

void MarkExchangeSent()
{
    g_ExchangeSentAt = WallClockNs();
}

int64_t RoundTrips::Usual() const
{
    const int n = std::min(count, kKept);
    if (n == 0)
        return 0;
    int64_t sorted[kKept];
    std::copy(samples, samples + n, sorted);
    std::nth_element(sorted, sorted + n / 2, sorted + n);
    return sorted[n / 2];
}

void TakeRoundTrip(int64_t arrival)
{
    if (arrival == 0 || g_ExchangeSentAt == 0 || arrival < g_ExchangeSentAt)
        return;
    RoundTrips& r = g_RoundTrips;
    r.samples[r.count++ % RoundTrips::kKept] = arrival - g_ExchangeSentAt;
}

bool LineDoubles()
{
    return std::find(g_DoublingLines.begin(), g_DoublingLines.end(), g_CurrentMachine) != g_DoublingLines.end();
}

void NoteCopy()
{
    if (!LineDoubles())
        g_DoublingLines.push_back(g_CurrentMachine);
}

AnswerFate JudgeBlockAnswer(const StatusAnswer& answer)
{
    const DatagramOrigin& from = answer.from;
    if (ArrivedBefore(from, g_ExchangeSentAt)) {
        NoteCopy();
        return AnswerFate::kStale;
    }
    if (g_HeldSince == 0 && g_TrialBlocksLeft <= 0 && !LineDoubles()) {
        TakeRoundTrip(from.arrival);
        return AnswerFate::kCounts;
    }
    // On a line that doubles, a copy may come after the next block went and
    // put a second block in flight; the machine answers the two one right
    // after the other. So the answers count only once the line is quiet, all
    // of them as one: one block is in flight again when the next goes.
    const int64_t at = from.arrival != 0 ? from.arrival : WallClockNs();
    if (g_HeldSince == 0)
        g_HeldSince = at;
    g_HeldAnswerAt = std::max(g_HeldAnswerAt, at);
    if (++g_HeldCount == 2)
        NoteCopy();
    return AnswerFate::kHeld;
}

int64_t HeldAnswerDeadline()
{
    if (g_HeldSince == 0)
        return 0;
    // A round trip: what the machine answers of blocks put in flight beside
    // the one asked for comes within it.
    constexpr int64_t kShortest = 20000, kLongest = 20000000;
    return g_HeldAnswerAt + std::clamp<int64_t>(g_RoundTrips.Usual(), kShortest, kLongest);
}

void ReleaseHeldAnswer(uint32_t address, uint16_t port)
{
    if (g_HeldSince == 0 || WallClockNs() < HeldAnswerDeadline())
        return;
    TakeRoundTrip(g_HeldSince);
    g_HeldSince = g_HeldAnswerAt = 0;
    g_HeldCount = 0;
    --g_TrialBlocksLeft;
    if (g_SendFileOpen && g_HeaderAnswered && !g_LastBlockSent)
        SendNextBlock(address, port);
}
