/*
 * Passes files offered by one machine on to the other checked machines, through a staging copy on
 * the host. An accepted offer goes into a queue, with its name and machine in two parallel lists.
 * Starting the fetch turns those lists into a receive batch (state 4), whose outcomes collect in
 * g_StagedOffers. The relay then takes one offer at a time from the front of the queue, looks up
 * its outcome and starts a send batch (state 3), so the fetch has to run before the relay.
 */
#include "link/transfer.h"

#include "link/ILinkDisplay.h"
#include "link/dispatch.h"
#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "platform/core/files.h"

#include <cstring>

namespace {

// Checked rows of the list other than the offering machine, in row order.
std::vector<MachineId> RelayTargets(MachineId offering)
{
    std::vector<MachineId> targets;
    ILinkDisplay& ui = LinkDisplay();
    // The display and g_Machines may differ in length, so only rows present in both are visited.
    const int rows = std::min(ui.MachineRowCount(), static_cast<int>(g_Machines.size()));
    for (int row = 0; row < rows; ++row) {
        MachineId id = MachineIdAt(row);
        if (ui.IsMachineRowChecked(row) && id != offering)
            targets.push_back(id);
    }
    return targets;
}

// The last fetch of the offer in this run, staged or failed.
const StagedOffer* FindStaged(const _PreSendFilePack& offer)
{
    const StagedOffer* found = nullptr;
    // Staged paths count their terminating zero, so one is appended here or no path would compare
    // equal. The loop runs on after a match, which lets a later fetch of the same offer win.
    for (const StagedOffer& s : g_StagedOffers)
        if (s.machine == offer.offerMachine && s.offeredPath == std::string(offer.offeredPath) + '\0')
            found = &s;
    return found;
}

// An offer not passed on: when the file arrived and failed (its check, its
// write) the machine and the log say so, and which check, rather than that
// it never came.
void TellOfferNotRelayed(const StagedOffer* staged, const CString& name)
{
    const CString file = ShortenText50(name);
    // An empty failure comes here when the fetch succeeded but the staged file is no longer on
    // disk.
    if (staged == nullptr || staged->failure.IsEmpty()) {
        SendMachineMessage(CString(u"文件未能上传到主控,取消传输 文件：") + file);
        LinkDisplay().AddLog(CString(u"文件未接收，取消转发：") + file);
        return;
    }
    SendMachineMessage(CString(u"文件上传到主控后") + staged->failure + u",取消传输 文件：" + file);
    LinkDisplay().AddLog(CString(u"文件已接收但") + staged->failure + u"，取消转发：" + file);
}

} // namespace

void OnOffer(const FileOffer& o)
{
    if (!o.sealed) {
        SendToLastSender(MakeOfferAnswer(0, 0, 0));
        return;
    }
    const uint32_t n = o.pathLength;
    // The path must lie inside the datagram and fit the 255-byte text.
    if (n == 0 || n > kAnsiArea || o.path == nullptr) {
        SendToLastSender(MakeOfferAnswer(0, 0, 0));
        return;
    }
    const char* path = o.path;
    const size_t textLength = strnlen(path, n);
    // An offer stays queued until RelayStart takes it or a cancel clears it; until then the same
    // path is answered 2 and not queued again.
    for (const _PreSendFilePack& queued : g_OfferQueue) {
        if (queued.pathLength == n && std::memcmp(queued.offeredPath, path, n) == 0) {
            SendToLastSender(MakeOfferAnswer(2, 0, 0));
            return;
        }
    }
    int row = -1;
    for (size_t i = 0; i < g_Machines.size(); ++i)
        if (std::memcmp(g_Machines[i].id, o.id, sizeof o.id) == 0)
            row = static_cast<int>(i);
    CString text = AnsiBytesToText(path, textLength);
    // The name becomes the name of the staging file, so an unsafe one is refused before anything
    // is queued.
    if (row < 0 || !IsSafeFileName(GetFileNameFromPath(text))) {
        SendToLastSender(MakeOfferAnswer(0, 0, 0));
        return;
    }
    _PreSendFilePack offer;
    offer.offerMachine = MachineIdAt(row);
    offer.pathLength = n;
    std::memcpy(offer.offerValue, o.value, sizeof offer.offerValue);
    std::memcpy(offer.offeredPath, path, textLength);
    g_OfferQueue.push_back(offer);
    g_OfferNames.push_back(text);
    g_OfferMachines.push_back(offer.offerMachine);
    const auto targets = RelayTargets(offer.offerMachine);
    // With two other machines checked and two offers already waiting, the answer carries 1, 2, 3.
    // RelayStart works out the targets afresh, so the count only holds for now.
    SendToLastSender(MakeOfferAnswer(1, static_cast<uint32_t>(targets.size()), static_cast<uint32_t>(g_OfferQueue.size())));
}

void OfferFetchStart()
{
    g_OfferingMachine = g_OfferQueue.empty() ? kNoMachine : g_OfferQueue.front().offerMachine;
    const CString temp = StagingFolder();
    CreateFolder(temp);
    SweepStaging();
    if (LinkDisplay().GetLocalFolder() != temp)
        LinkDisplay().ShowLocalFolder(temp);
    g_BatchFiles = g_OfferNames;
    g_BatchTargets = g_OfferMachines;
    // Names and machines were pushed together, so the same index in both lists is one offer.
    // g_OfferQueue keeps its entries for RelayStart.
    g_BatchPairs = true;
    g_MachineFolder.Empty();
    g_HostFolder = temp + u"/";
    g_OfferNames.clear();
    g_OfferMachines.clear();
    g_CurrentMachine = kNoMachine;
    // StartBatch takes the file count from g_BatchFiles, so the lists must be filled first.
    StartBatch(4);
    LinkDisplay().SetStatusText(u"提示：开始从客户端接收文件...");
    LinkDisplay().AddLog(u"开始从客户端接收文件...");
}

bool RelayStart()
{
    // The queue must not be empty. The offer is copied because the erase below would leave a
    // reference dangling.
    const _PreSendFilePack offer = g_OfferQueue.front();
    g_OfferQueue.erase(g_OfferQueue.begin());
    g_OfferingMachine = offer.offerMachine;
    const CString path = AnsiBytesToText(offer.offeredPath, sizeof offer.offeredPath);
    const CString name = GetFileNameFromPath(path);
    // Only a file fetched and verified in this run is passed on.
    const StagedOffer* staged = FindStaged(offer);
    if (staged == nullptr || !staged->failure.IsEmpty() || !LocalFileExists(staged->stagingPath)) {
        TellOfferNotRelayed(staged, name);
        // The record goes only after the message has used its failure text; the pointer is invalid
        // from here on.
        if (staged != nullptr)
            g_StagedOffers.erase(g_StagedOffers.begin() + (staged - g_StagedOffers.data()));
        return false;
    }
    const CString temp = StagingFolder();
    CreateFolder(temp);
    // With no other machine checked this is empty, and the first SendStep ends the batch.
    g_BatchTargets = RelayTargets(offer.offerMachine);
    g_BatchFiles = {staged->stagingPath};
    g_BatchPairs = false;
    // StartSendFile puts the name behind this folder, so the file lands under the path it was
    // offered with.
    g_MachineFolder = GetPathHead(path) + u"\\";
    g_HostFolder = temp + u"/";
    g_BatchFileName = name;
    g_StagedOffers.erase(g_StagedOffers.begin() + (staged - g_StagedOffers.data()));
    g_CurrentMachine = kNoMachine;
    StartBatch(3);
    LinkDisplay().SetStatusText(u"提示：开始传输文件到机器...");
    LinkDisplay().AddLog(u"开始传输文件到机器...");
    SendMachineMessage(u"开始传输文件到其它机器.......");
    return true;
}

void OnOfferCancel()
{
    g_OfferQueue.clear();
    g_OfferNames.clear();
    g_OfferMachines.clear();
    // In state 0 a new file header is refused, so a late answer cannot start a transfer again.
    g_TransferState = 0;
    ResetTransfer();
    DiscardStaging();
    ResetMachineColumns();
    LinkDisplay().AddLog(u"同步文件传输中止");
    LinkDisplay().SetStatusText(u"提示：同步文件传输中止");
    EndBatchDisplay();
    SendToLastSender(MakeCodeOnly(kCodeOfferCancelAck));
}
