#include "link/CLinkUdp.h"

#include "link/dispatch.h"
#include "link/transfer_lane.h"
#include "platform/core/gui_post.h"
#include "platform/net/ipv4.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

void LinkBindConfig(uint32_t& address, uint16_t& port)
{
    address = 0;
    port = kLinkPort;
    if (const char* text = std::getenv("ZORVALINK_BIND"); text != nullptr && *text != 0) {
        uint32_t a;
        if (ParseIPv4(text, a))
            address = a;
    }
    if (const char* text = std::getenv("ZORVALINK_PORT"); text != nullptr && *text != 0) {
        char* end = nullptr;
        long p = std::strtol(text, &end, 10);
        if (end != nullptr && *end == 0 && p > 0 && p < 65536)
            port = static_cast<uint16_t>(p);
    }
}

CLinkUdp::~CLinkUdp()
{
    Stop();
}

int CLinkUdp::StartUdp(uint32_t ownAddress)
{
    uint32_t address;
    uint16_t port;
    LinkBindConfig(address, port);
    return StartUdp(address, port, ownAddress);
}

int CLinkUdp::StartUdp(uint32_t bindAddress, uint16_t port, uint32_t ownAddress)
{
    Stop();
    int r = m_socket.Open(bindAddress, port);
    if (r != 1)
        return r;
    m_socket.SetBufferSizes(1 << 20);
    m_socket.EnableArrivalTimes();
    m_ownAddress = ownAddress;
    m_ring = std::make_shared<LinkReceiveRing>();
    m_thread.Start([this] { ReceiveLoop(); });
    return 1;
}

void CLinkUdp::Stop()
{
    if (m_socket.IsOpen()) {
        m_thread.RequestStop();
        m_socket.Shutdown();
        m_thread.Join();
        m_socket.Close();
    }
}

long CLinkUdp::Send(const Packet& packet, uint32_t address, uint16_t port)
{
    return m_socket.SendTo(packet.data, static_cast<size_t>(packet.length), address, port);
}

bool CLinkUdp::WaitReadableUntil(int64_t deadline)
{
    // It sleeps: a machine on the same processor must get on meanwhile.
    for (;;) {
        const int64_t left = deadline - WallClockNs();
        if (m_socket.WaitReadableNs(left))
            return true;
        if (left <= 0 || WallClockNs() >= deadline || m_thread.StopRequested())
            return false;
    }
}

void CLinkUdp::WakeReceiver()
{
    const uint32_t to = m_socket.LocalAddress() != 0 ? m_socket.LocalAddress() : MakeIPv4(127, 0, 0, 1);
    if (m_socket.SendTo("", 0, to, m_socket.LocalPort()) == 0)
        m_wakes.fetch_add(1, std::memory_order_release);
}

// Slots [tail, head) hold datagrams for the dialog thread; the receive
// thread fills slot head and then publishes it, the dialog thread handles
// slot tail in place and then frees it.
struct LinkReceiveRing {
    static constexpr uint32_t kSlots = 256;
    Datagram slots[kSlots];
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
    std::atomic<bool> drainPosted{false};
    bool draining = false;              // dialog thread only
};

namespace {

// Runs on the dialog thread. The pending flag is cleared before the last
// look at head, so a datagram published after that look posts again.
void DrainRing(const std::shared_ptr<LinkReceiveRing>& ring)
{
    if (ring->draining)
        return;                         // a handler's nested loop; the outer one goes on
    ring->draining = true;
    uint32_t tail = ring->tail.load(std::memory_order_relaxed);
    for (;;) {
        while (tail != ring->head.load(std::memory_order_acquire)) {
            OnPacket(ring->slots[tail % LinkReceiveRing::kSlots]);
            ring->tail.store(++tail, std::memory_order_release);
        }
        ring->drainPosted.store(false);
        if (ring->head.load() == tail || ring->drainPosted.exchange(true))
            break;
    }
    ring->draining = false;
}

} // namespace

void CLinkUdp::ReceiveLoop()
{
    const std::shared_ptr<LinkReceiveRing> ring = m_ring;
    SetPreciseTimedWaits(); // the quiet spells of a line that doubles are short
    while (!m_thread.StopRequested()) {
        const uint32_t head = ring->head.load(std::memory_order_relaxed);
        if (head - ring->tail.load(std::memory_order_acquire) >= LinkReceiveRing::kSlots) {
            // All slots wait for the dialog thread; the socket's own buffer
            // holds what comes meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Block answers held back count once the line is quiet that long.
        // While a datagram is still with the dialog thread they wait for it,
        // and the thread looks again shortly: the dialog thread's wake-up may
        // come before it frees the slot, and a blocking receive then held
        // the answer until the next datagram, the 100 ms tick.
        if (const int64_t deadline = LaneDeadline(); deadline != 0) {
            constexpr int64_t kLookAgainNs = 50000;
            const bool ringEmpty = ring->tail.load(std::memory_order_acquire) == head;
            const int64_t until = ringEmpty ? deadline : WallClockNs() + kLookAgainNs;
            if (!WaitReadableUntil(until)) {
                if (ringEmpty && !m_thread.StopRequested())
                    RunLaneDeadline();
                continue;
            }
        }
        Datagram& d = ring->slots[head % LinkReceiveRing::kSlots];
        const long n = m_socket.ReceiveFrom(d.data, sizeof d.data, d.address, d.port, d.arrival);
        if (m_thread.StopRequested())
            break;
        if (n < 0)
            continue;
        Take(d, n, head);
        m_taken.fetch_add(1, std::memory_order_release);
    }
}

void CLinkUdp::Take(Datagram& d, long n, uint32_t head)
{
    // A longer datagram was cut by the kernel: drop it rather than read
    // a stump of it. An empty one carries nothing (WakeReceiver's).
    if (n == 0 || n > kMaxDatagram)
        return;
    if (d.address == m_ownAddress && d.port == m_socket.LocalPort())
        return;
    d.length = static_cast<int>(n);
    // Only with no datagram before it still waiting: the order stays.
    const std::shared_ptr<LinkReceiveRing>& ring = m_ring;
    if (ring->tail.load(std::memory_order_acquire) == head && RunBlockStepHere(d))
        return;
    ring->head.store(head + 1);
    if (!ring->drainPosted.exchange(true))
        PostToGui([ring] { DrainRing(ring); });
}
