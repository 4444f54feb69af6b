// The simulated machine and its line: the receive loop, the faults put on
// what comes in and goes out, and the registry that tells a test when every
// machine is quiet.

#include "tests/support/sim/CSimController.h"

#include "link/packets.h"
#include "platform/net/ipv4.h"

#include <algorithm>

namespace {

// The machines of the process, for a test that waits until all are quiet.
struct SimRegistry {
    std::mutex mutex;
    std::vector<const CSimController*> live;
    std::map<uint16_t, uint64_t> retired; // sent to each host port by machines stopped
};

SimRegistry& Registry()
{
    static SimRegistry registry;
    return registry;
}

std::atomic<uint64_t> s_activity{0};

} // namespace

uint64_t SimActivity()
{
    return s_activity.load(std::memory_order_acquire);
}

bool SimsQuiet(uint16_t hostPort, uint64_t& sentToHost)
{
    SimRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    sentToHost = r.retired[hostPort];
    for (const CSimController* sim : r.live) {
        if (!sim->Quiet())
            return false;
        if (sim->m_hostPort == hostPort)
            sentToHost += sim->m_sentToHost.load(std::memory_order_acquire);
    }
    return true;
}

CSimController::CSimController(uint8_t lastOctet, uint32_t id, uint8_t letter, uint8_t number)
    : m_id(id), m_letter(letter), m_number(number)
{
    m_socket.Open(MakeIPv4(127, 0, 0, lastOctet), 0);
    m_socket.SetBufferSizes(1 << 20);
    std::lock_guard lock(Registry().mutex);
    Registry().live.push_back(this);
}

CSimController::~CSimController()
{
    Stop();
    SimRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.live.erase(std::find(r.live.begin(), r.live.end(), this));
}

bool CSimController::Start(uint32_t hostAddress, uint16_t hostPort)
{
    if (!m_socket.IsOpen())
        return false;
    m_hostAddress = hostAddress;
    m_hostPort = hostPort;
    m_stop = false;
    // Connected to its host, as a controller answers the host it serves: a
    // datagram goes out without a route lookup and comes in through the
    // early demultiplexing, and none but the host's reaches the loop, not
    // even an empty one to itself.
    m_socket.Connect(hostAddress, hostPort);
    m_socket.SetReceiveTimeout(10);
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void CSimController::Stop()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_socket.Shutdown();
        m_thread.join();
    }
    SimRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    m_running = false;
    r.retired[m_hostPort] += m_sentToHost.exchange(0);
}

bool CSimController::Quiet() const
{
    if (!m_running || m_busy.load(std::memory_order_acquire))
        return !m_running;
    {
        std::lock_guard lock(m_mutex);
        if (HasTimedWork())
            return false;
    }
    return !m_socket.HasWaiting();
}

void CSimController::SendFromCaller(View d)
{
    std::lock_guard lock(m_mutex);
    Send(d);
}

void CSimController::Loop()
{
    uint8_t buf[2048];
    std::vector<Bytes> waiting;
    bool timed = true; // held, delayed or repeated datagrams wait for their time
    while (!m_stop) {
        // Waits for the next datagram, at most 1 ms while some wait for their
        // time and 10 ms otherwise (what a caller queued): in the receive
        // itself when asked, one system call less.
        const bool inReceive = m_waitInReceive && !timed;
        const bool readable = inReceive || m_socket.WaitReadable(timed ? 1 : 10);
        if (m_stop)
            break;
        // Busy from before a datagram leaves the socket until all it causes
        // has gone out.
        m_busy.store(true, std::memory_order_release);
        s_activity.fetch_add(1, std::memory_order_acq_rel);
        uint32_t from;
        uint16_t port;
        const long n = readable ? m_socket.ReceiveFrom(buf, sizeof buf, from, port) : 0;
        if (n > 0)
            TakeWaiting(waiting);
        std::vector<Bytes> due;
        {
            std::lock_guard lock(m_mutex);
            if (n > 0 && n <= long(sizeof buf))
                Arrive(View(buf, static_cast<size_t>(n)));
            for (const Bytes& d : waiting)
                Arrive(d);
            waiting.clear();
            TimedWork();
            std::swap(due, m_due);
            timed = HasTimedWork();
        }
        for (const Bytes& d : due)
            SendNow(d);
        m_busy.store(false, std::memory_order_release);
    }
}

// With a bounded input queue: what waits behind the datagram just taken,
// as far as the queue holds it; the rest is lost as a full receive buffer
// loses it.
void CSimController::TakeWaiting(std::vector<Bytes>& waiting)
{
    int bound;
    {
        std::lock_guard lock(m_mutex);
        bound = m_faults.inputQueue;
    }
    if (bound <= 0)
        return;
    uint8_t buf[2048];
    int count = 0, lost = 0;
    while (m_socket.WaitReadable(0)) {
        uint32_t from;
        uint16_t port;
        const long n = m_socket.ReceiveFrom(buf, sizeof buf, from, port);
        if (n <= 0 || n > long(sizeof buf))
            break;
        if (++count <= bound)
            waiting.emplace_back(buf, buf + n);
        else
            ++lost;
    }
    std::lock_guard lock(m_mutex);
    m_overflows += lost;
    m_deepestQueue = std::max(m_deepestQueue, count);
}

int CSimController::Overflows() const
{
    std::lock_guard lock(m_mutex);
    return m_overflows;
}

int CSimController::DeepestQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_deepestQueue;
}

// Called with the mutex held.
bool CSimController::Arrive(View d)
{
    std::uniform_real_distribution<double> chance(0, 1);
    if (m_faults.dropInRate > 0 && chance(m_random) < m_faults.dropInRate)
        return false;
    if (m_faults.loseInCount > 0 && SimCode(d) == m_faults.loseInCode) {
        --m_faults.loseInCount;
        return false;
    }
    if (m_heldIn.empty() && m_faults.reorderInRate > 0 && chance(m_random) < m_faults.reorderInRate) {
        m_heldIn.assign(d.begin(), d.end());
        m_heldInSince = SimNowMs();
        return false;
    }
    Receive(d);
    if (!m_heldIn.empty()) {
        const Bytes held = std::move(m_heldIn);
        m_heldIn.clear();
        Receive(held);
    }
    return true;
}

// Held, delayed and repeated datagrams that are due; called with the mutex
// held. The delayed ones are sent by the loop after it lets the lock go.
bool CSimController::HasTimedWork() const
{
    const bool repeatHeader = m_outHeaderWaiting && m_faults.headerRepeatMs > 0 && m_outHeaderRepeats < 3;
    return !m_heldOut.empty() || !m_heldIn.empty() || !m_delayed.empty() || repeatHeader;
}

void CSimController::TimedWork()
{
    if (!HasTimedWork())
        return;
    ReleaseHeld();
    const uint64_t now = SimNowMs();
    if (m_outHeaderWaiting && m_faults.headerRepeatMs > 0 && now >= m_outHeaderDue && m_outHeaderRepeats < 3) {
        ++m_outHeaderRepeats;
        m_outHeaderDue = now + uint64_t(m_faults.headerRepeatMs);
        Send(m_outHeader);
    }
    for (auto it = m_delayed.begin(); it != m_delayed.end();) {
        if (it->first <= now) {
            m_due.push_back(std::move(it->second));
            it = m_delayed.erase(it);
        } else {
            ++it;
        }
    }
}

// Called with the mutex held.
void CSimController::Receive(View d)
{
    std::uniform_real_distribution<double> chance(0, 1);
    const int copies = m_faults.duplicateInRate > 0 && chance(m_random) < m_faults.duplicateInRate ? 2 : 1;
    bool recorded = false;
    for (int i = 0; i < copies; ++i) {
        if (m_recordBlocks || SimCode(d) != kCodeDataBlock) {
            m_received.emplace_back(d.begin(), d.end());
            recorded = true;
        }
        if (!m_faults.silent)
            Handle(d);
    }
    if (recorded)
        m_changed.notify_all();
}

// Held datagrams that nothing followed go after a short wait. Called with
// the mutex held.
void CSimController::ReleaseHeld()
{
    constexpr uint64_t kHoldMs = 3;
    const uint64_t now = SimNowMs();
    if (!m_heldOut.empty() && now - m_heldOutSince >= kHoldMs) {
        SendNow(m_heldOut);
        m_heldOut.clear();
    }
    if (!m_heldIn.empty() && now - m_heldInSince >= kHoldMs) {
        const Bytes d = m_heldIn;
        m_heldIn.clear();
        Receive(d);
    }
}

void CSimController::SendNow(View d)
{
    if (m_socket.Send(d.data(), d.size()) == long(d.size()))
        m_sentToHost.fetch_add(1, std::memory_order_release);
}

// Called with the mutex held. A fault that changes the datagram works on a
// copy; an unchanged one goes from where it is.
int CSimController::Send(View view)
{
    SimFaults& f = m_faults;
    if (f.silent)
        return 0;
    std::uniform_real_distribution<double> chance(0, 1);
    const uint16_t code = SimCode(view);
    if (f.dropCode != 0 && code == f.dropCode)
        return 1;
    Bytes changed;
    bool edited = false;
    auto edit = [&]() -> Bytes& {
        if (!edited)
            changed.assign(view.begin(), view.end());
        edited = true;
        return changed;
    };
    if (f.corruptCount > 0 && code == f.corruptCode && view.size() > 6) {
        --f.corruptCount;
        edit().back() ^= 0x5A;
    }
    if (f.truncateCode != 0 && code == f.truncateCode) {
        f.truncateCode = 0;
        edit().resize(view.size() / 2);
    }
    if (f.oversizeNext) {
        f.oversizeNext = false;
        edit().resize(600, 0xEE);
    }
    const View d = edited ? View(changed) : view;
    const int copies = f.duplicateRate > 0 && chance(m_random) < f.duplicateRate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (f.dropRate > 0 && chance(m_random) < f.dropRate)
            continue;
        if (f.delayMs > 0) {
            m_delayed.emplace_back(SimNowMs() + uint64_t(f.delayMs), Bytes(d.begin(), d.end()));
        } else if (m_heldOut.empty() && f.reorderRate > 0 && chance(m_random) < f.reorderRate) {
            m_heldOut.assign(d.begin(), d.end());
            m_heldOutSince = SimNowMs();
        } else {
            SendNow(d);
            if (!m_heldOut.empty()) {
                SendNow(m_heldOut);
                m_heldOut.clear();
            }
        }
    }
    return copies;
}
