/*
 * Wraps one IPv4 datagram descriptor. Open must succeed first: while m_fd is negative the other
 * calls fail or do nothing. Buffer sizes, the receive timeout, arrival stamps and the connected
 * peer belong to the descriptor, so they are set after Open and set again after each reopening.
 * Sends and receives repeat when a signal interrupts them and report other errors as -1.
 */
#include "platform/net/CUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

CUdpSocket::~CUdpSocket()
{
    Close();
}

int CUdpSocket::Open(uint32_t address, uint16_t port)
{
    Close();
    // Close-on-exec keeps a program started by this process from inheriting the socket and holding
    // its port.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -3;
    }
    // Reads the address back because port 0 lets the kernel choose; LocalPort then gives the real
    // port.
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    // Stored only once the bind has succeeded, so a failed Open leaves the object closed.
    m_fd = fd;
    m_localAddress = sa.sin_addr.s_addr;
    m_localPort = ntohs(sa.sin_port);
    return 1;
}

void CUdpSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close, such as the destructor's, do nothing.
    m_fd = -1;
    m_localAddress = 0;
    m_localPort = 0;
}

long CUdpSocket::SendTo(const void* data, size_t length, uint32_t address, uint16_t port)
{
    if (m_fd < 0)
        return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    ssize_t n;
    do {
        n = ::sendto(m_fd, data, length, 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool CUdpSocket::Connect(uint32_t address, uint16_t port)
{
    if (m_fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    // Sends nothing: for a datagram socket this only records the peer in the kernel.
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
}

long CUdpSocket::Send(const void* data, size_t length)
{
    if (m_fd < 0)
        return -1;
    ssize_t n;
    do {
        n = ::send(m_fd, data, length, 0);
    } while (n < 0 && errno == EINTR);
    return n;
}

long CUdpSocket::ReceiveFrom(void* buffer, size_t capacity, uint32_t& address, uint16_t& port)
{
    if (m_fd < 0)
        return -1;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_TRUNC makes the kernel report the datagram's real length, so an
    // oversized one can be told apart from one that just fills the buffer.
    ssize_t n;
    do {
        n = ::recvfrom(m_fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    } while (n < 0 && errno == EINTR);
    // A receive woken by Shutdown can return 0 bytes without a sender. The length check turns that
    // into -1, while an empty datagram from a real sender still returns 0. On failure address and
    // port keep their old values.
    if (n < 0 || len < sizeof(sockaddr_in) || sa.sin_family != AF_INET)
        return -1;
    address = sa.sin_addr.s_addr;
    port = ntohs(sa.sin_port);
    return n;
}

void CUdpSocket::EnableArrivalTimes()
{
    if (m_fd < 0)
        return;
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

long CUdpSocket::ReceiveFrom(void* buffer, size_t capacity, uint32_t& address, uint16_t& port, int64_t& arrivalNs)
{
    // Cleared first, so that it is 0 on failure too.
    arrivalNs = 0;
    if (m_fd < 0)
        return -1;
    sockaddr_in sa{};
    iovec io{buffer, capacity};
    // Room for one timestamp message, aligned because the CMSG macros read headers in place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr msg{};
    msg.msg_name = &sa;
    msg.msg_namelen = sizeof sa;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = ::recvmsg(m_fd, &msg, MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    if (n < 0 || msg.msg_namelen < sizeof(sockaddr_in) || sa.sin_family != AF_INET)
        return -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec t;
            // Copied because the payload need not be aligned for a timespec.
            std::memcpy(&t, CMSG_DATA(c), sizeof t);
            // Widened before multiplying; 2 s and 5 ns give 2000000005.
            arrivalNs = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
        }
    }
    address = sa.sin_addr.s_addr;
    port = ntohs(sa.sin_port);
    return n;
}

// Comparable with arrivalNs, but it jumps when the system time is set.
int64_t WallClockNs()
{
    timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool CUdpSocket::WaitReadable(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A pending error counts as well, since a receive would return it at once; HasWaiting looks
    // for datagrams alone.
    return r > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}

bool CUdpSocket::HasWaiting() const
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    // A timeout of 0 makes this a check that does not block.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

bool CUdpSocket::WaitReadableNs(int64_t timeoutNs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    const int64_t ns = timeoutNs > 0 ? timeoutNs : 0;
    // 1500000000 ns become 1 s and 500000000 ns; a negative timeout has become 0, a check without
    // waiting.
    const timespec limit{time_t(ns / 1000000000), long(ns % 1000000000)};
    const int r = ::ppoll(&p, 1, &limit, nullptr);
    return r > 0 && (p.revents & POLLIN) != 0;
}

void CUdpSocket::Shutdown()
{
    // On an unbound peer the call reports ENOTCONN but still marks the socket
    // shut and wakes a blocked receive.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void CUdpSocket::SetBufferSizes(int bytes)
{
    if (m_fd < 0)
        return;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void CUdpSocket::SetReceiveTimeout(int timeoutMs)
{
    if (m_fd < 0)
        return;
    // 1500 ms become 1 s and 500000 µs. 0 means no limit. An expired wait fails with an error
    // other than EINTR, so the receive loops end and return -1.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
