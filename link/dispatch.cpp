/*
 * Takes each datagram from a machine to its handler and builds the packets that go back. OnPacket
 * records the sender in globals, then Dispatch decodes by code and calls a handler; handlers
 * answer through SendToLastSender, so they depend on that sender being set first. Requests the
 * host starts itself go by machine id through SendToMachine, and both routes end in SendPacket.
 * The listing handlers share the g_Listing flags with SendListRemoteDir, which opens a new request
 * by clearing them.
 */
#include "link/dispatch.h"

#include "link/CLinkUdp.h"
#include "link/ILinkDisplay.h"
#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "link/transfer.h"
#include "link/transfer_lane.h"
#include "platform/core/exceptions.h"

#include <algorithm>
#include <exception>
#include <span>

namespace {

void OnListHeader(const ListingFolder& list)
{
    // A copy of the header after the end keeps the listing closed; a sealed copy is still answered
    // below, as its first answer may have been lost.
    g_ListingOpen = !g_ListingEnded;
    if (!list.sealed) {
        // Once per request, show the folder that was asked for instead.
        if (g_ListFallbackPending) {
            g_ListFallbackPending = false;
            LinkDisplay().SetRemoteFolderText(g_RelistPath);
        }
        return;
    }
    LinkDisplay().SetRemoteFolderText(list.folder);
    SetMachineFileText(list.folder);
    // Cancels the delay of 5 that SendListRemoteDir set, since the request has now been answered.
    g_RelistCount = 0;
    g_RelistDelay = 0;
    g_ListFallbackPending = false;
    SendToLastSender(MakeListAck(1));
}

bool IsDriveName(const CString& name)
{
    return name == u"系统盘 C:" || name == u"移动盘 U:";
}

// True the first time these bytes come within the listing.
bool TakeListPage(std::span<const uint8_t> page)
{
    for (const std::vector<uint8_t>& taken : g_ListPagesTaken)
        if (std::ranges::equal(taken, page))
            return false;
    // The span only views bytes owned elsewhere, so they are copied to outlive this call.
    g_ListPagesTaken.emplace_back(page.begin(), page.end());
    return true;
}

void OnListPage(const ListingPage& page)
{
    if (!page.sealed) {
        SendToLastSender(MakeListAck(0));
        return;
    }
    // The order matters: a page outside an open listing is not recorded as taken, so it cannot
    // block the same page later.
    if (g_ListingOpen && TakeListPage(page.bytes)) {
        for (const ListingEntry& e : page.entries) {
            // A name from the machine becomes a host path later: only plain names.
            if (IsSafeFileName(e.name) || (e.kind == 1 && IsDriveName(e.name)))
                LinkDisplay().AddRemoteEntry(e.kind, e.size, e.time, e.name);
        }
    }
    // A repeated or stray page gets a 1 too; without it the machine would go on repeating the
    // page.
    SendToLastSender(MakeListAck(1));
}

void OnListEnd()
{
    if (g_ListingOpen) {
        LinkDisplay().EndRemoteListing();
        // Set only when a listing was open, so a stray end cannot close the next one before its
        // header comes.
        g_ListingEnded = true;
    }
    g_ListingOpen = false;
}

void OnDeleteResult(const RemoteResult& result)
{
    if (result.done) {
        LinkDisplay().RemoveRemoteRow(static_cast<int>(result.row));
        LinkDisplay().SetStatusText(u"提示：删除成功");
    } else {
        LinkDisplay().SetStatusText(u"提示：删除失败！");
    }
}

void OnMkdirResult(const RemoteResult& result)
{
    if (result.done) {
        LinkDisplay().AddRemoteFolderRow();
        LinkDisplay().SetStatusText(u"提示：创建成功");
    } else {
        LinkDisplay().SetStatusText(u"提示：创建目录失败！");
    }
}

// Each datagram the host reads is decoded here, once; unknown codes and
// datagrams too short for their code's fields are dropped.
void Dispatch(const Datagram& d)
{
    switch (ReadableCode(d)) {
    case kCodeRemoteDelete: MarkSenderOnline(); OnDeleteResult(DecodeRemoteResult(d)); break;
    case kCodeRemoteMkdir: MarkSenderOnline(); OnMkdirResult(DecodeRemoteResult(d)); break;
    case kCodeAnnounce: OnAnnounce(DecodeMachineHello(d)); break;
    // Not marked online first: that would give a departing machine a fresh lastSeen just before
    // OnLeave runs.
    case kCodeLeave: OnLeave(DecodeMachineHello(d)); break;
    // Where a case marks the sender, it does so before decoding, so the contact counts even if the
    // decoder or handler throws.
    case kCodeFileHeader: MarkSenderOnline(); OnFileHeader(DecodeFileHeader(d)); break;
    case kCodeHeaderAnswer: MarkSenderOnline(); OnHeaderAnswer(DecodeStatusAnswer(d)); break;
    case kCodeDataBlock: OnDataBlock(DecodeDataBlock(d)); break;
    case kCodeBlockAnswer: MarkSenderOnline(); OnBlockAnswer(DecodeStatusAnswer(d)); break;
    case kCodeTransferEnd: MarkSenderOnline(); OnTransferEnd(DecodeStatusAnswer(d)); break;
    case kCodeListDir: MarkSenderOnline(); OnListHeader(DecodeListFolder(d)); break;
    case kCodeListPage: MarkSenderOnline(); OnListPage(DecodeListPage(d)); break;
    case kCodeListEnd: MarkSenderOnline(); OnListEnd(); break;
    case kCodeOffer: OnOffer(DecodeFileOffer(d)); break;
    case kCodeNameAnswer: MarkSenderOnline(); OnNameAnswer(DecodeMachineName(d)); break;
    case kCodeOfferCancel: OnOfferCancel(); break;
    case kCodeProcessTable: OnProcessTableNotice(DecodeProcessTableNotice(d)); break;
    default: break;
    }
}

} // namespace

void LogException(int code, const char* what)
{
    CString text;
    text.Format(u"错误：code:%d  ", code);
    // A null text logs as empty, and the 1024 limit applies to the message without its prefix.
    CString message = CString::FromUtf8(what != nullptr ? what : "");
    LinkDisplay().AddLog(text + message.Left(1024));
}

void OnPacket(const Datagram& datagram)
{
    EngineTurn turn;
    // Set before Dispatch, as SenderIs, MarkSenderOnline and the answers read these two.
    g_LastSenderAddress = datagram.address;
    g_LastSenderPort = datagram.port;
    // An exception ends the handling of this one datagram with a log line; whatever the handler
    // changed before it stays changed.
    try {
        Dispatch(datagram);
    } catch (const CException& e) {
        LogException(-2, e.What());
    } catch (const std::exception& e) {
        LogException(-2, e.what());
    }
}

void MarkSenderOnline()
{
    MarkOnline(g_LastSenderAddress, g_LastSenderPort);
}

void MarkOnline(uint32_t address, uint16_t port)
{
    for (auto& m : g_Machines) {
        // Address and port must both match; an unknown sender changes nothing.
        if (m.address == address && m.port == port) {
            m.missCount = 0;
            m.online = 1;
            m.lastSeen = LinkNow();
            return;
        }
    }
}

// Ignores the port, unlike SenderIs: a machine recorded at port 5000 that now sends from 5001 is
// found here, while SenderIs says false. Of several machines at one address the first row wins.
int FindMachineBySenderIp()
{
    for (size_t i = 0; i < g_Machines.size(); ++i)
        if (g_Machines[i].address == g_LastSenderAddress)
            return static_cast<int>(i);
    return -1;
}

bool SenderIs(MachineId id)
{
    const _ClientPack* m = FindMachine(id);
    return m != nullptr && m->address == g_LastSenderAddress && m->port == g_LastSenderPort;
}

bool SendPacket(const Packet& packet, uint32_t address, uint16_t port)
{
    if (g_pLinkUdp == nullptr)
        return false;
    // True means the whole packet was handed to the socket, not that it arrived, as UDP confirms
    // nothing.
    return g_pLinkUdp->Send(packet, address, port) == packet.length;
}

bool SendToLastSender(const Packet& packet)
{
    return SendPacket(packet, g_LastSenderAddress, g_LastSenderPort);
}

bool SendToMachine(const Packet& packet, MachineId id, bool needOnline)
{
    const _ClientPack* m = FindMachine(id);
    if (m == nullptr || (needOnline && m->online != 1))
        return false;
    return SendPacket(packet, m->address, m->port);
}

bool SendPresenceReply()
{
    return SendToLastSender(MakeCodeOnly(kCodeAnnounce));
}

bool SendPoll(int row)
{
    // Goes to offline machines too, since an answer is what brings them back online. A row out of
    // range becomes kNoMachine and sends nothing.
    return SendToMachine(MakeCodeOnly(kCodePoll), MachineIdAt(row), false);
}

bool SendRemoteDelete(const CString& path, uint8_t kind, uint32_t row)
{
    char ansi[kAnsiArea];
    int n = WideToAnsi255(ansi, path);
    return SendToMachine(MakeRemoteDelete(ansi, n, kind, row), g_SelectedMachine);
}

bool SendRemoteMkdir(const CString& path, uint8_t)
{
    char ansi[kAnsiArea];
    int n = WideToAnsi255(ansi, path);
    return SendToMachine(MakeRemoteMkdir(ansi, n), g_SelectedMachine);
}

bool SendMachineMessage(const CString& text)
{
    char ansi[kAnsiArea];
    int n = WideToAnsi255(ansi, text);
    // Goes to the machine whose offer is being handled, not to the one selected in the list.
    return SendToMachine(MakeMachineMessage(ansi, n), g_OfferingMachine);
}

bool SendListRemoteDir(MachineId id, int filter, const CString& path)
{
    // Stored before the transfer check, so false during a transfer still leaves the request
    // remembered with its delay set, and the old listing closed.
    g_RelistMachine = id;
    g_RelistFilter = filter;
    g_RelistPath = path;
    g_RelistDelay = 5;
    g_ListingOpen = g_ListingEnded = false;
    g_ListPagesTaken.clear();
    if (g_TransferState != 0)
        return false;
    char ansi[kAnsiArea];
    int n = WideToAnsi255(ansi, path);
    return SendToMachine(MakeListRequest(static_cast<uint8_t>(filter), ansi, n), id);
}

bool SendSetMachineNumber(uint8_t letter, uint8_t number)
{
    return SendToMachine(MakeSetNumber(letter, number), g_SelectedMachine, false);
}

bool SendHeaderAck(uint8_t status)
{
    return SendToLastSender(MakeStatusPacket(kCodeHeaderAnswer, status));
}

bool SendBlockAck(uint8_t status)
{
    Packet p = MakeStatusPacket(kCodeBlockAnswer, status);
    // Each block answer replaces the saved one and restarts its countdown at 3 ticks. It is armed
    // before sending, so a failed send is repeated as well.
    g_ResendCopy.packet = p;
    g_ResendCopy.address = g_LastSenderAddress;
    g_ResendCopy.port = g_LastSenderPort;
    g_ResendCopy.countdown = 3;
    g_ResendCopy.count = 0;
    return SendToLastSender(p);
}

bool SendTransferEnd(uint8_t status)
{
    // Leaves g_ResendCopy untouched: a block answer armed earlier stays armed unless the caller
    // disarms it.
    return SendToLastSender(MakeStatusPacket(kCodeTransferEnd, status));
}
