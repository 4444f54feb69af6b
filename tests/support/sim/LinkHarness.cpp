/*
 * Runs the link engine against simulated machines over real loopback datagrams, with the engine's
 * time taken from s_now. Waiting uses real time, but the engine's timer fires only from Tick.
 * RunUntil alternates the two: Settle runs posted calls until LineQuiet holds, then one Tick moves
 * the clock. The display, the clock and g_pLinkUdp are process-wide, so only one harness may exist
 * at a time.
 */
#include "tests/support/sim/LinkHarness.h"

#include "link/transfer.h"
#include "link/transfer_lane.h"
#include "platform/core/files.h"
#include "platform/core/gui_post.h"
#include "platform/net/ipv4.h"

#include <chrono>
#include <thread>

// Shared by all harnesses and not reset by the constructor, so time runs on from one harness to
// the next.
uint32_t CLinkHarness::s_now = 1000000;

namespace {

uint32_t VirtualNow()
{
    return CLinkHarness::s_now;
}

} // namespace

bool CRecordingDisplay::HasLog(const std::string& text) const
{
    for (const std::string& line : logs)
        if (line == text)
            return true;
    return false;
}

CLinkHarness::CLinkHarness()
{
    // Calls left over from earlier work run before the reset, so they cannot touch the fresh
    // state.
    RunPostedCalls();
    ResetLinkState();
    SetLinkDisplay(&display);
    SetLinkClock(&VirtualNow);
    m_udp.StartUdp(MakeIPv4(127, 0, 0, 1), 0, 0);
    g_pLinkUdp = &m_udp;
    // Only the count matters here: it is the baseline LineQuiet subtracts, since an earlier host
    // may have had the same port.
    SimsQuiet(HostPort(), m_sentBefore);
}

CLinkHarness::~CLinkHarness()
{
    // The socket stops first, then the calls it already posted run while g_pLinkUdp still points
    // at it.
    m_udp.Stop();
    RunPostedCalls();
    g_pLinkUdp = nullptr;
    ResetLinkState();
    SetLinkDisplay(nullptr);
    SetLinkClock(nullptr);
}

bool CLinkHarness::Pump(const std::function<bool()>& pred, int timeoutMs)
{
    const uint64_t end = SimNowMs() + uint64_t(timeoutMs);
    for (;;) {
        RunPostedCalls();
        // Tested before the deadline, so even a timeout of 0 handles one round of calls.
        if (pred())
            return true;
        if (SimNowMs() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void CLinkHarness::Settle(int quietMs)
{
    SettleLine([] { return RunPostedCalls() > 0; }, [this] { return Quiet(); }, quietMs);
}

void SettleLine(const std::function<bool()>& runPosted, const std::function<bool()>& quiet, int quietMs)
{
    const uint64_t start = SimNowMs();
    uint64_t quietSince = start;
    while (SimNowMs() - quietSince < uint64_t(quietMs) && SimNowMs() - start < uint64_t(kSettleLimitMs)) {
        const bool ran = runPosted();
        if (ran || !quiet())
            quietSince = SimNowMs();
        if (!ran)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The reads go in this order: a datagram on its way is counted as sent by its
// machine before the host takes it, and anything that started meanwhile
// moves SimActivity or the count taken.
bool LineQuiet(const CLinkUdp& udp, uint64_t sentBefore)
{
    const uint64_t activity = SimActivity();
    const uint64_t taken = udp.DatagramsTaken();
    uint64_t sent = 0;
    // With 12 sent, 5 of them before this host, and one wake, taken must reach 8.
    if (!SimsQuiet(udp.Port(), sent) || taken < sent - sentBefore + udp.WakesSent())
        return false;
    if (PendingPostedCalls() > 0 || BlockAnswerHeld())
        return false;
    return SimActivity() == activity && udp.DatagramsTaken() == taken;
}

bool CLinkHarness::Quiet() const
{
    return LineQuiet(m_udp, m_sentBefore);
}

void CLinkHarness::Tick(int count)
{
    for (int i = 0; i < count; ++i) {
        // The clock moves first, so the timer handler already sees the new time.
        s_now += 100;
        OnLinkTimer();
    }
}

// With maxTicks 3 the predicate is tested up to four times, with three ticks between.
bool CLinkHarness::RunUntil(const std::function<bool()>& pred, int maxTicks, int quietMs)
{
    for (int ticks = 0;; ++ticks) {
        Settle(quietMs);
        if (pred())
            return true;
        if (ticks >= maxTicks)
            return false;
        Tick();
    }
}

void CLinkHarness::Join(CSimController& sim, uint8_t state)
{
    sim.Start(HostAddress(), HostPort());
    const size_t before = g_Machines.size();
    sim.Announce(state);
    const int acks = sim.CountReceived(kCodeAnnounce);
    // A machine already in the table adds no row, so its answer ends this wait too; the next wait
    // insists on the answer.
    Pump([&] { return g_Machines.size() > before || sim.CountReceived(kCodeAnnounce) > acks; });
    Pump([&] { return sim.CountReceived(kCodeAnnounce) > acks; });
}

std::string HexOf(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string TempDir()
{
    return DataRoot().ToUtf8();
}
