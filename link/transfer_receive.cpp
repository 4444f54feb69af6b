#include "link/transfer.h"

#include "link/ILinkDisplay.h"
#include "link/dispatch.h"
#include "link/link_helpers.h"
#include "link/machine_table.h"
#include "platform/core/files.h"
#include "shared/CMD5Checksum.h"
#include "shared/write_failure.h"

#include <cstring>

namespace {

bool Receiving()
{
    return g_TransferState == 2 || g_TransferState == 4;
}

// The file at path exists and has the digest of the current header.
bool FileMatchesHeader(const CString& path)
{
    uint8_t md5[16];
    return LocalFileExists(path) && GetFileMd5(path, md5) == 1 && std::memcmp(md5, g_FileHeaderMd5, 16) == 0;
}

void EndFetch()
{
    g_FetchPending = false;
    g_RequestCopy.retries = 0;
}

// Answers a good header of the pending fetch and keeps the answer for a
// repeat of that header.
void AnswerHeader(const FileHeader& h, const Packet& answer)
{
    HeaderReply& r = g_HeaderReply;
    r.valid = true;
    std::memcpy(r.header, h.image, sizeof r.header);
    r.address = h.from.address;
    r.port = h.from.port;
    r.answer = answer;
    SendToLastSender(answer);
}

bool IsAnsweredHeader(const FileHeader& h)
{
    const HeaderReply& r = g_HeaderReply;
    return r.valid && h.from.address == r.address && h.from.port == r.port &&
           std::memcmp(h.image, r.header, sizeof r.header) == 0;
}

// A copy or a repeat of the last block of the file just ended gets the same
// end again, a late copy of another of its blocks nothing.
bool IsBlockOfEndedFile(const DataBlock& b)
{
    const EndReply& r = g_EndReply;
    if (!r.valid || b.from.address != r.address || b.from.port != r.port || !b.sealed)
        return false;
    if (b.last && b.offset == r.offset)
        SendTransferEnd(r.status);
    return true;
}

void RefuseHeader(const FileHeader& h, const char16_t* why)
{
    LogFileFailure(why);
    EndFetch();
    ++g_BatchFileIndex;
    g_StepCountdown = 0;
    AnswerHeader(h, MakeStatusPacket(kCodeHeaderAnswer, 0));
}

// The header names the destination our request gave, nothing else.
bool NamesFetchTarget(const FileHeader& h)
{
    return h.path.size() + 1 == g_FetchTarget.size() &&
           std::memcmp(h.path.data(), g_FetchTarget.data(), h.path.size()) == 0;
}

// A machine ends a file it takes with success only after the last block,
// or in answer to the header when it holds the same file already. One in
// the middle of a file is a late or doubled answer about an earlier file,
// and so may be several before the header's answer: each makes the header
// go again, and only the third is trusted. A machine without the file
// answers a header at once, which ends the counting; one with it answers
// every header with an end.
bool TrustEarlySendEnd()
{
    constexpr int kEndsTrusted = 3;
    if (g_HeaderAnswered)
        return false;
    if (++g_EarlySendEnds >= kEndsTrusted)
        return true;
    MarkExchangeSent();
    SendPacket(g_RequestCopy.packet, g_RequestCopy.address, g_RequestCopy.port);
    return false;
}

// An offer's fetch that ended (the batch index already past it): staged at
// path, or failed for the reason told, which the relay passes on.
void RecordStaging(const CString& path, const CString& failure = CString())
{
    if (g_TransferState != 4)
        return;
    StagedOffer s;
    s.machine = g_CurrentMachine;
    s.offeredPath = Utf16ToGbkPath(BatchFileAt(g_BatchFileIndex - 1));
    s.stagingPath = path;
    s.failure = failure;
    g_StagedOffers.push_back(s);
}


// The last block: check the whole buffer first, then replace the target in
// one rename, so a bad transfer never costs the good file already there.
uint8_t CompleteFile()
{
    uint8_t md5[16];
    MD5OfBuffer(md5, g_ReceiveBuffer.size(), g_ReceiveBuffer.data());
    if (std::memcmp(md5, g_FileHeaderMd5, 16) != 0) {
        LogFileFailure(u"MD5校验失败");
        RecordStaging(CString(), u"MD5校验失败");
        return 0;
    }
    // The system's reason goes to the log: a full disk must say so.
    WriteFailure failure;
    if (!WriteFileAtomic(g_ReceivePath, g_ReceiveBuffer, &failure)) {
        LogFileFailure(u"写入文件错误", g_BatchFileName, WriteFailureReason(failure));
        RecordStaging(CString(), CString(u"写入文件错误：") + WriteFailureReason(failure));
        return 0;
    }
    ++g_BatchOkCount;
    RecordStaging(g_ReceivePath);
    TellFileDone();
    return 1;
}

void BadBlock()
{
    if (++g_BlockRetries <= 5) {
        SendBlockAck(2);
        return;
    }
    // Abandoned; the next tick asks for the same file again.
    g_BlockRetries = 0;
    FreeReceiveBuffer();
    g_StepCountdown = 0;
    SendTransferEnd(0);
}

void ShowReceiveProgress()
{
    CString done;
    if (g_BytesDone < 1024)
        done.Format(u"%d", static_cast<int>(g_BytesDone));
    else if (g_BytesDone < 1048576)
        done.Format(u"%.2fK", g_BytesDone / 1024.0);
    else
        done.Format(u"%.2fM", g_BytesDone / 1048576.0);
    double percent = g_CurrentFileSize == 0 ? 0.0 : double(g_BytesDone) / g_CurrentFileSize * 100.0;
    CString text;
    text.Format(u"接收第 %d/%d 个文件 %s,   %s   ...  (%.1f％)", g_BatchFileIndex + 1, static_cast<int>(g_BatchFiles.size()),
                done.GetString(), ShortenText50(g_CurrentFileName).GetString(), percent);
    LinkDisplay().SetStatusText(text);
}

void FileTimedOut()
{
    if (_ClientPack* m = FindMachine(CurrentTarget())) {
        if (++m->receiveTimeouts >= 3) {
            m->receiveTimeouts = 0;
            m->online = 0;
            UpdateMachineRow(MachineRow(CurrentTarget()), *m, false);
        }
    }
    LogFileFailure(u"机床无应答");
    ++g_BatchFileIndex;
    CloseSendFile();
    FreeReceiveBuffer();
    g_ReceivePath.Empty();
    EndFetch();
}

void FinishReceiveBatch()
{
    if (g_TransferState == 4) {
        SendMachineMessage(u"文件上传完成,等待主控传输......");
        g_StagingFetchFolder.Empty();
        SweepStaging(); // folders of offers that did not arrive
    }
    g_TransferState = 0;
    ShowBatchResult(u"接收完成", u"接收结束");
}

void FinishReceiveTarget()
{
    const bool offerFetch = g_TransferState == 4;
    const MachineId target = CurrentTarget();
    const CString text = FinishTargetSummary(offerFetch ? u"上传" : u"接收");
    if (offerFetch) {
        g_OfferingMachine = target;
        SendMachineMessage(text + u"  文件：" + g_BatchFileName);
    }
}

void StartNextFetch()
{
    // A file that keeps failing is asked for at most three times in all.
    if (g_FetchAttemptTarget == g_BatchTargetIndex && g_FetchAttemptFile == g_BatchFileIndex) {
        if (++g_FetchAttempts > 2) {
            // Only blocks that fail their check, again and again, abandon
            // a fetch without ending it.
            LogFileFailure(u"数据块校验失败，多次接收失败");
            g_FetchAttempts = 0;
            g_FetchAttemptTarget = g_FetchAttemptFile = -1;
            ++g_BatchFileIndex;
            RecordStaging(CString(), u"数据块校验失败");
            return;
        }
    } else {
        g_FetchAttempts = 0;
        g_FetchAttemptTarget = g_BatchTargetIndex;
        g_FetchAttemptFile = g_BatchFileIndex;
        // A repeated request of the same offered file keeps its folder.
        if (g_TransferState == 4)
            g_StagingFetchFolder = NewStagingFolder();
    }
    CString path = BatchFileAt(g_BatchFileIndex);
    g_BatchFileName = GetFileNameFromPath(path);
    DisarmResend();
    if (SendFetchRequest(CurrentTarget(), path)) {
        g_StepCountdown = 400;
        return;
    }
    const _ClientPack* m = FindMachine(CurrentTarget());
    if (m == nullptr || m->online != 1)
        LogFileFailure(u"未连接主控...");
    ++g_BatchFileIndex;
}

// False when the header is not the answer to our fetch: it has then been
// answered, refused or dropped here.
bool ScreenHeader(const FileHeader& h)
{
    // A copy of the header, or the machine's repeat when it did not hear the
    // answer, gets the same answer, and the transfer state stays as it is.
    if (IsAnsweredHeader(h)) {
        SendToLastSender(g_HeaderReply.answer);
        return false;
    }
    // A copy that crosses the first blocks changes nothing.
    if (g_HasReceiveBuffer && SenderIs(g_CurrentMachine) && std::memcmp(h.image, g_FileHeader, sizeof g_FileHeader) == 0)
        return false;
    // Only the header that answers our own request, from the machine asked.
    if (!Receiving() || !g_FetchPending || !SenderIs(g_CurrentMachine)) {
        SendHeaderAck(0);
        return false;
    }
    if (!h.sealed) {
        if (++g_RequestCopy.retries < 3) {
            SendPacket(g_RequestCopy.packet, g_RequestCopy.address, g_RequestCopy.port);
            return false;
        }
        RefuseHeader(h, u"文件头校验失败");
        return false;
    }
    // A header for another destination is no answer to our request: refused
    // without touching the fetch, which still waits for its own header.
    if (!NamesFetchTarget(h)) {
        SendHeaderAck(0);
        return false;
    }
    return true;
}

// The file on the host already matches the header: nothing is fetched, and
// the machine is told the transfer ended.
void KeepMatchingFile(const FileHeader& h, const CString& target)
{
    EndFetch();
    ++g_BatchFileIndex;
    ++g_BatchOkCount;
    g_StepCountdown = 0;
    RecordStaging(target);
    AnswerHeader(h, MakeStatusPacket(kCodeTransferEnd, 1));
}

// A buffer for the whole file, and the answer that asks for its blocks.
void StartReceiving(const FileHeader& h, const CString& target, uint32_t size)
{
    g_CurrentFileName = GetFileNameFromPath(target);
    g_CurrentFileSize = size;
    g_ReceiveBuffer.assign(size, 0);
    g_EndReply.valid = false;
    g_HasReceiveBuffer = true;
    g_ReceivePath = target;
    EndFetch();
    AnswerHeader(h, MakeStatusPacket(kCodeHeaderAnswer, 1));
}

} // namespace

std::string Utf16ToGbkPath(const CString& path)
{
    char ansi[kAnsiArea];
    int n = WideToAnsi255(ansi, path);
    return std::string(ansi, static_cast<size_t>(n));
}

bool SendFetchRequest(MachineId target, const CString& remotePath)
{
    g_BlockOffset = g_BytesDone = 0;
    g_CurrentMachine = target;
    const _ClientPack* m = FindMachine(target);
    if (m == nullptr || m->online != 1)
        return false;
    CString name = GetFileNameFromPath(remotePath);
    if (!IsSafeFileName(name)) {
        LinkDisplay().AddLog(CString(u"错误：文件名不合法 ") + ShortenText50(name));
        return false;
    }
    CString localPath = g_HostFolder + name;
    if (g_TransferState == 4) {
        // The staging copy keeps the offered name, in a folder of its own.
        if (g_StagingFetchFolder.IsEmpty()) {
            LinkDisplay().AddLog(CString(u"错误：不能创建临时目录 ") + StagingFolder());
            return false;
        }
        localPath = g_StagingFetchFolder + u"/" + name;
    }
    if (AnsiLengthWithZero(remotePath) > kAnsiArea || AnsiLengthWithZero(localPath) > kAnsiArea) {
        LinkDisplay().AddLog(CString(u"错误：路径过长，不能传输 ") + ShortenText50(remotePath));
        return false;
    }
    std::string source = Utf16ToGbkPath(remotePath);
    g_FetchTarget = Utf16ToGbkPath(localPath);
    g_FetchTargetPath = localPath;
    Packet p = MakeFetchRequest(source.data(), static_cast<int>(source.size()), g_FetchTarget.data(),
                                static_cast<int>(g_FetchTarget.size()));
    g_RequestCopy.packet = p;
    g_RequestCopy.address = m->address;
    g_RequestCopy.port = m->port;
    g_RequestCopy.retries = 0;
    g_FetchPending = true;
    g_HeaderReply.valid = false;
    SendPacket(p, m->address, m->port);
    return true;
}

void OnFileHeader(const FileHeader& h)
{
    if (!ScreenHeader(h))
        return;
    g_BlockOffset = g_BytesDone = 0;
    CloseSendFile();
    FreeReceiveBuffer();
    g_ReceivePath.Empty();
    std::memcpy(g_FileHeader, h.image, sizeof g_FileHeader);
    std::memcpy(g_FileHeaderMd5, h.md5, sizeof g_FileHeaderMd5);
    const uint32_t size = h.size;
    if (size >= kMaxFileSize) {
        RefuseHeader(h, u"文件大于8M");
        return;
    }
    if (!PathExists(GetPathHead(g_FetchTargetPath))) {
        RefuseHeader(h, u"主机目录不存在");
        return;
    }
    const CString target = g_FetchTargetPath;
    if (FileMatchesHeader(target)) {
        KeepMatchingFile(h, target);
        return;
    }
    StartReceiving(h, target, size);
}

bool BlockFits(const DataBlock& b)
{
    return b.sealed && b.bytes != nullptr && uint64_t(b.offset) + b.length <= g_ReceiveBuffer.size();
}

void StoreBlock(const DataBlock& b)
{
    // Blocks flow: a header arriving now is a stale copy, not a repeat.
    g_HeaderReply.valid = false;
    g_BlockOffset = b.offset;
    g_BytesDone = b.offset + b.length;
    if (b.length > 0)
        std::memcpy(g_ReceiveBuffer.data() + b.offset, b.bytes, b.length);
    if (b.last)
        return;
    g_StepCountdown = 100;
    g_BlockRetries = 0;
    SendBlockAck(1);
}

void OnDataBlock(const DataBlock& b)
{
    if (!g_HasReceiveBuffer && IsBlockOfEndedFile(b))
        return;
    DisarmResend();
    if (!g_HasReceiveBuffer) {
        g_BlockRetries = 0;
        SendTransferEnd(0);
        return;
    }
    if (!SenderIs(g_CurrentMachine))
        return;
    if (!BlockFits(b)) {
        BadBlock();
        return;
    }
    StoreBlock(b);
    if (!b.last)
        return;
    ++g_BatchFileIndex;
    g_BlockRetries = 0;
    g_StepCountdown = 0;
    uint8_t status = CompleteFile();
    FreeReceiveBuffer();
    g_EndReply = {true, b.from.address, b.from.port, b.offset, status};
    SendTransferEnd(status);
}

void OnTransferEnd(const StatusAnswer& answer)
{
    const bool inProgress = g_SendFileOpen || g_HasReceiveBuffer || g_FetchPending;
    if (!inProgress || !SenderIs(g_CurrentMachine))
        return;
    if (g_SendFileOpen && answer.status != 0 && !g_LastBlockSent && !TrustEarlySendEnd())
        return;
    DisarmResend();
    const bool receiving = g_HasReceiveBuffer || g_FetchPending;
    const bool headerTaken = g_HasReceiveBuffer;
    const CString receivePath = g_HasReceiveBuffer ? g_ReceivePath : g_FetchTargetPath;
    if (g_SendFileOpen)
        g_EndedSend = {true, answer.from.address, answer.from.port};
    ++g_BatchFileIndex;
    g_StepCountdown = 0;
    g_BlockRetries = 0;
    CloseSendFile();
    FreeReceiveBuffer();
    EndFetch();
    // Success while receiving counts only for a file that is really there.
    const bool said = answer.status != 0;
    const bool ok = said && (!receiving || (headerTaken && FileMatchesHeader(receivePath)));
    if (ok) {
        ++g_BatchOkCount;
        TellFileDone();
    } else {
        LogFileFailure(!said ? (receiving ? u"机床发送失败" : u"机床接收失败") : u"文件未收到");
    }
    g_ReceivePath.Empty();
}

void ReceiveStep()
{
    if (g_StepCountdown > 0) {
        ShowReceiveProgress();
        if (--g_StepCountdown <= 0) {
            g_StepCountdown = 0;
            FileTimedOut();
        }
        return;
    }
    if (g_BatchTargetIndex >= static_cast<int>(g_BatchTargets.size())) {
        FinishReceiveBatch();
        return;
    }
    if (g_BatchFileIndex >= FilesForCurrentTarget()) {
        FinishReceiveTarget();
        return;
    }
    StartNextFetch();
}
