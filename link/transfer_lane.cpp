#include "link/transfer_lane.h"

#include "link/CLinkUdp.h"
#include "link/dispatch.h"
#include "link/transfer.h"

#include <mutex>
#include <utility>

namespace {

// The transfer as lent to the receive thread. While lent, the block step's
// state (offsets, countdowns, retries, the resend copy, the buffers' bytes,
// the last sender) belongs to whoever holds the mutex: the receive thread
// for one step, the dialog thread to take the transfer back.
struct BlockLane {
    std::mutex mutex;
    bool lent = false;
    bool sending = false;
    uint32_t address = 0; // the machine of the transfer
    uint16_t port = 0;
    // An answer came on the lane: the dialog thread marks the machine online,
    // as it does for answers it handles (the machine list is its own).
    bool answered = false;
};

BlockLane s_lane;
int s_turnDepth = 0; // dialog thread only

bool Sending()
{
    return (g_TransferState == 1 || g_TransferState == 3) && g_SendFileOpen && g_HeaderAnswered && !g_LastBlockSent;
}

bool Receiving()
{
    return (g_TransferState == 2 || g_TransferState == 4) && g_HasReceiveBuffer;
}

void TakeBack()
{
    bool answered;
    uint32_t address;
    uint16_t port;
    {
        std::lock_guard lock(s_lane.mutex);
        s_lane.lent = false;
        answered = std::exchange(s_lane.answered, false);
        address = s_lane.address;
        port = s_lane.port;
    }
    if (answered)
        MarkOnline(address, port);
}

void Lend()
{
    const _ClientPack* m = FindMachine(g_CurrentMachine);
    if (m != nullptr && Sending())
        ReleaseHeldAnswer(m->address, m->port);
    const bool sending = Sending();
    if ((!sending && !Receiving()) || m == nullptr || g_pLinkUdp == nullptr)
        return;
    // Read before the lane is lent: from then on the receive thread writes it.
    // The receive thread may wait without a deadline: the held answer has one.
    const bool wake = sending && g_HeldSince != 0;
    {
        std::lock_guard lock(s_lane.mutex);
        s_lane.lent = true;
        s_lane.sending = sending;
        s_lane.address = m->address;
        s_lane.port = m->port;
    }
    if (wake)
        g_pLinkUdp->WakeReceiver();
}

// The two steps, as OnBlockAnswer and OnDataBlock run them; anything else
// they would do goes to the dialog thread.
bool SendStepHere(const Datagram& d)
{
    if (ReadableCode(d) != kCodeBlockAnswer)
        return false;
    const StatusAnswer answer = DecodeStatusAnswer(d);
    if (answer.status != 1)
        return false;
    s_lane.answered = true;
    if (JudgeBlockAnswer(answer) != AnswerFate::kCounts)
        return true;
    g_LastSenderAddress = d.address;
    g_LastSenderPort = d.port;
    SendNextBlock(d.address, d.port);
    // The end answer, and the resends of the last block, are the dialog
    // thread's.
    s_lane.lent = !g_LastBlockSent;
    return true;
}

bool ReceiveStepHere(const Datagram& d)
{
    if (ReadableCode(d) != kCodeDataBlock)
        return false;
    const DataBlock b = DecodeDataBlock(d);
    if (!BlockFits(b) || b.last)
        return false;
    g_LastSenderAddress = d.address;
    g_LastSenderPort = d.port;
    DisarmResend();
    StoreBlock(b);
    return true;
}

} // namespace

bool BlockAnswerHeld()
{
    std::lock_guard lock(s_lane.mutex);
    return g_HeldSince != 0;
}

int64_t LaneDeadline()
{
    std::lock_guard lock(s_lane.mutex);
    return s_lane.lent && s_lane.sending ? HeldAnswerDeadline() : 0;
}

void RunLaneDeadline()
{
    std::lock_guard lock(s_lane.mutex);
    if (!s_lane.lent || !s_lane.sending)
        return;
    ReleaseHeldAnswer(s_lane.address, s_lane.port);
    s_lane.lent = !g_LastBlockSent;
}

bool RunBlockStepHere(const Datagram& d)
{
    if (d.length < 4)
        return false;
    std::lock_guard lock(s_lane.mutex);
    if (!s_lane.lent || d.address != s_lane.address || d.port != s_lane.port)
        return false;
    return s_lane.sending ? SendStepHere(d) : ReceiveStepHere(d);
}

EngineTurn::EngineTurn()
{
    if (s_turnDepth++ == 0)
        TakeBack();
}

EngineTurn::~EngineTurn()
{
    if (--s_turnDepth == 0)
        Lend();
}
