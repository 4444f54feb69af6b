/*
 * Runs the link's file transfers from a timer, with their shared state in globals. While a
 * transfer is on, a due packet copy gets the tick first; otherwise g_TransferState picks one send,
 * receive or idle step. The batch starters fill the batch globals before calling StartBatch, and
 * StopTransfer clears what a transfer leaves behind. Staging folders are made here too, and swept
 * once no global names them.
 */
#include "link/transfer.h"

#include "link/ILinkDisplay.h"
#include "link/dispatch.h"
#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "link/transfer_lane.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/net/CUdpSocket.h"

#include <algorithm>
#include <exception>

namespace {

// Resend copy: true when this tick was spent on it.
bool ResendTick()
{
    if (g_ResendCopy.countdown <= 0)
        return false;
    if (--g_ResendCopy.countdown > 0)
        return false;
    // Two copies at most go out. Armed with countdown 3 and count 0, they leave on ticks 3 and 6;
    // tick 9 only disarms. Each of these ticks skips the transfer step.
    if (++g_ResendCopy.count > 2) {
        DisarmResend();
        return true;
    }
    g_ResendCopy.countdown = 3;
    SendPacket(g_ResendCopy.packet, g_ResendCopy.address, g_ResendCopy.port);
    return true;
}

// The delay is not set again here, so requests go out on consecutive ticks: delay 2 and count 3
// wait two ticks, then ask on the next three.
void RelistTick()
{
    if (g_RelistDelay > 0) {
        --g_RelistDelay;
        return;
    }
    if (g_RelistCount > 0) {
        --g_RelistCount;
        LinkDisplay().InitRemoteList();
        SendListRemoteDir(g_RelistMachine, g_RelistFilter, g_RelistPath);
    }
}

void IdleTick()
{
    // The two lists run in parallel, so a fetch waits until they are equally long. It takes the
    // whole tick from the steps below.
    if (!g_OfferNames.empty() && g_OfferNames.size() == g_OfferMachines.size()) {
        OfferFetchStart();
        return;
    }
    if (!g_OfferQueue.empty())
        RelayStart();
    RelistTick();
    if (++g_IdleTicks >= 10) {
        g_IdleTicks = 0;
        OfflineCheck();
    }
    PollStep();
    if (g_NumberDialogRequest == 100) {
        // Cleared before asking, so a cancelled dialog does not come back on the next tick.
        g_NumberDialogRequest = 0;
        uint8_t letter = 0, number = 0;
        if (LinkDisplay().AskMachineNumber(letter, number))
            SendSetMachineNumber(letter, number);
    }
}

} // namespace

void OnLinkTimer()
{
    EngineTurn turn;
    try {
        if (g_TransferState != 0 && ResendTick())
            return;
        if (g_TransferState == 1 || g_TransferState == 3)
            SendStep();
        else if (g_TransferState == 2 || g_TransferState == 4)
            ReceiveStep();
        else
            IdleTick();
    } catch (const CException& e) {
        // The state stays as the failing step left it, and the next tick starts from there.
        LogException(-3, e.What());
    } catch (const std::exception& e) {
        LogException(-3, e.what());
    }
}

void StartSendBatch(const std::vector<CString>& localPaths, const std::vector<MachineId>& targets,
                    const CString& hostFolder, const CString& machineFolder)
{
    EngineTurn turn;
    g_HostFolder = hostFolder;
    g_MachineFolder = machineFolder;
    g_BatchFiles = localPaths;
    g_BatchTargets = targets;
    g_BatchPairs = false;
    StartBatch(1);
}

void StartReceiveBatch(const std::vector<CString>& remotePaths, MachineId machine,
                       const CString& hostFolder, const CString& machineFolder)
{
    EngineTurn turn;
    g_HostFolder = hostFolder;
    g_MachineFolder = machineFolder;
    g_BatchFiles = remotePaths;
    g_BatchTargets = {machine};
    g_BatchPairs = false;
    StartBatch(2);
}

void StopTransfer()
{
    EngineTurn turn;
    g_TransferState = 0;
    // Left filled, these lists would make the next idle tick start a relay or a fetch.
    g_OfferQueue.clear();
    g_OfferNames.clear();
    g_OfferMachines.clear();
    ResetTransfer();
    DiscardStaging();
    ResetMachineColumns();
    LinkDisplay().AddLog(u"传输中止");
    // The pane says the transfer stopped: its last progress text would say the
    // file still went.
    LinkDisplay().SetStatusText(u"提示：传输中止");
    EndBatchDisplay();
}

// Leaves the batch's file and target lists and g_TransferState to the caller.
void ResetTransfer()
{
    CloseSendFile();
    FreeReceiveBuffer();
    g_ReceivePath.Empty();
    g_FetchPending = false;
    g_HeaderReply.valid = false;
    g_EndReply.valid = false;
    g_EndedSend.valid = false;
    g_StepCountdown = 0;
    g_BatchFileIndex = 0;
    DisarmResend();
}

void DiscardStaging()
{
    // SweepStaging spares folders these two name, so they are cleared before it runs.
    g_StagedOffers.clear();
    g_StagingFetchFolder.Empty();
    SweepStaging();
}

void CloseSendFile()
{
    g_SendFileOpen = false;
    g_HeldSince = g_HeldAnswerAt = 0;
    g_HeldCount = 0;
    g_SendData.clear(); // its room stays for the next file
    g_HeaderAnswered = false;
    g_LastBlockSent = false;
    g_EarlySendEnds = 0;
}

void FreeReceiveBuffer()
{
    g_HasReceiveBuffer = false;
    // Swapping with an empty temporary frees the memory; clear() would keep it.
    std::vector<uint8_t>().swap(g_ReceiveBuffer);
}

void DisarmResend()
{
    g_ResendCopy.countdown = 0;
    g_ResendCopy.count = 0;
}

void ResetMachineColumns()
{
    ILinkDisplay& ui = LinkDisplay();
    for (int row = 0; row < ui.MachineRowCount(); ++row) {
        ui.SetMachineCell(row, 3, u"-");
        ui.SetMachineCell(row, 4, CString());
    }
}

void EndBatchDisplay()
{
    LinkDisplay().EnableSchemeCombo(true);
    if (g_TransferLabelOn) {
        g_TransferLabelOn = false;
        LinkDisplay().EnableTransferLabel(false);
    }
}

void TellFileDone()
{
    if (g_CurrentFileName.IsEmpty())
        return;
    // ResetTransfer empties g_ReceivePath, so a call after it would show the folder of
    // g_FetchTargetPath instead.
    if (g_TransferDirection == 1)
        LinkDisplay().PutRemoteFileRow(g_CurrentMachine, g_MachineFolder, g_CurrentFileName, g_CurrentFileSize);
    else if (g_TransferDirection == 2)
        LinkDisplay().PutLocalFileRow(GetPathHead(!g_ReceivePath.IsEmpty() ? g_ReceivePath : g_FetchTargetPath),
                                      g_CurrentFileName, g_CurrentFileSize);
}

int FilesForCurrentTarget()
{
    // An offer fetch asks each offering machine for its own file only.
    if (g_BatchPairs)
        return g_BatchTargetIndex < static_cast<int>(g_BatchFiles.size()) ? 1 : 0;
    return static_cast<int>(g_BatchFiles.size());
}

CString BatchFileAt(int index)
{
    // With pairs on, the target index picks the file and the argument is ignored. A negative index
    // becomes a huge size_t and so yields the empty string.
    size_t i = static_cast<size_t>(g_BatchPairs ? g_BatchTargetIndex : index);
    return i < g_BatchFiles.size() ? g_BatchFiles[i] : CString();
}

CString StagingFolder()
{
    return MapWindowsPath(u".\\FileTemp", ZorvaProgram::Link);
}

bool IsStagingPath(const CString& folder)
{
    const std::string staging = NativePath(StagingFolder());
    const std::string path = NativePath(folder);
    // A slash must follow the prefix: FileTemp/7 counts as staging, FileTemp2 does not.
    return path.compare(0, staging.size(), staging) == 0 && (path.size() == staging.size() || path[staging.size()] == '/');
}

CString NewStagingFolder()
{
    const CString root = StagingFolder();
    CreateFolder(root);
    // A folder left by an earlier run is passed over, never reused.
    for (int tries = 0; tries < 1000; ++tries) {
        CString folder;
        // The serial rises on every try, so a taken number is passed over; after 1000 failures the
        // caller gets an empty string.
        folder.Format(u"%s/%u", root.GetString(), ++g_StagingSerial);
        if (CreateNewFolder(folder))
            return folder;
    }
    return CString();
}

namespace {

bool AllDigits(const CString& text, int length)
{
    // Find gives -1 for a name without a dash and 0 for one that starts with it; neither has a
    // number in front.
    if (length <= 0)
        return false;
    for (int i = 0; i < length; ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

bool StagingInUse(const CString& folder)
{
    if (!g_StagingFetchFolder.IsEmpty() && NativePath(g_StagingFetchFolder) == NativePath(folder))
        return true;
    for (const StagedOffer& s : g_StagedOffers)
        if (!s.stagingPath.IsEmpty() && NativePath(GetPathHead(s.stagingPath)) == NativePath(folder))
            return true;
    return false;
}

} // namespace

// Deletes only what carries a staging name: files such as 12-a and folders such as 12 that are not
// in use. Other entries in the root stay.
void SweepStaging()
{
    const CString root = StagingFolder();
    for (const FileEntry& e : ListFolder(root + u"/*")) {
        const CString path = root + u"/" + e.name;
        // Staging copies of older versions were named "<n>-<name>".
        const int dash = e.name.Find(u'-');
        if (!e.isFolder) {
            if (AllDigits(e.name, dash))
                DeleteFile(path);
            continue;
        }
        if (!AllDigits(e.name, e.name.GetLength()) || StagingInUse(path))
            continue;
        // Files go before the folder itself; folders inside it are not entered.
        for (const FileEntry& f : ListFolder(path + u"/*"))
            if (!f.isFolder)
                DeleteFile(path + u"/" + f.name);
        RemoveFolder(path);
    }
    // The host list, when it shows the staging folder, shows what is left.
    const CString shown = LinkDisplay().GetLocalFolder();
    if (!shown.IsEmpty() && IsStagingPath(shown))
        LinkDisplay().ShowLocalFolder(FolderExists(shown) ? shown : root);
}
