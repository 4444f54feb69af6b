/*
 * Holds the link engine's shared state as globals, with the functions that reset it and look
 * things up in it. ResetLinkState puts tables, queues and transfer fields back to their start
 * values group by group, while the socket pointer, own address, main dialog, module folder,
 * display and clock stay as they are. Display and clock are reached through replaceable pointers
 * that fall back to a null display and the system tick count. Machines sit by row in g_Machines
 * but are referred to by id, so callers turn an id into a row or pointer at the moment of use.
 */
#include "link/LinkState.h"

#include "link/ILinkDisplay.h"
#include "link/transfer_lane.h"
#include "platform/core/ticks.h"

std::vector<_ClientPack> g_Machines;
// -1 can equal no machine's id: MachineId is 64 bits wide and ids are unsigned 32-bit values, so
// even 0xFFFFFFFF stays positive.
MachineId g_SelectedMachine = kNoMachine;
bool g_PollActive = false;
int g_PollIndex = 0;
int g_IdleTicks = 0;
int g_NumberDialogRequest = 0;

uint32_t g_OwnAddress = 0;
uint32_t g_LastSenderAddress = 0;
uint16_t g_LastSenderPort = 0;
CLinkUdp* g_pLinkUdp = nullptr;

int g_RelistDelay = 0;
int g_RelistCount = 0;
MachineId g_RelistMachine = kNoMachine;
int g_RelistFilter = 0;
CString g_RelistPath;
bool g_ListFallbackPending = false;
bool g_ListingOpen = false;
bool g_ListingEnded = false;
std::vector<std::vector<uint8_t>> g_ListPagesTaken;

uint8_t g_TransferState = 0;
int g_TransferDirection = 0;
std::vector<CString> g_BatchFiles;
int g_BatchFileCount = 0;
std::vector<MachineId> g_BatchTargets;
bool g_BatchPairs = false;
int g_BatchTargetIndex = 0;
int g_BatchFileIndex = 0;
int g_BatchOkCount = 0;
int g_BatchOkTotal = 0;
int g_BatchCountTotal = 0;
CString g_BatchFileName;
CString g_HostFolder;
CString g_MachineFolder;
int g_StepCountdown = 0;
MachineId g_CurrentMachine = kNoMachine;
CString g_CurrentFileName;
uint32_t g_CurrentFileSize = 0;
uint32_t g_BlockOffset = 0;
uint32_t g_BytesDone = 0;
int g_BlockRetries = 0;
bool g_SendFileOpen = false;
FileBytes g_SendData;
bool g_HeaderAnswered = false;
bool g_LastBlockSent = false;
int g_EarlySendEnds = 0;
bool g_HasReceiveBuffer = false;
std::vector<uint8_t> g_ReceiveBuffer;
CString g_ReceivePath;
uint8_t g_FileHeader[kHeaderImage] = {};
uint8_t g_FileHeaderMd5[16] = {};
SavedPacket g_RequestCopy;
SavedPacket g_ResendCopy;
bool g_TransferLabelOn = false;
bool g_FetchPending = false;
std::string g_FetchTarget;
CString g_FetchTargetPath;
int g_FetchAttempts = 0;
// -1 matches no batch index, as those count from 0.
int g_FetchAttemptTarget = -1;
int g_FetchAttemptFile = -1;
HeaderReply g_HeaderReply;
EndReply g_EndReply;
EndedSend g_EndedSend;
int64_t g_ExchangeSentAt = 0;
RoundTrips g_RoundTrips;
std::vector<MachineId> g_DoublingLines;
std::vector<MachineId> g_TriedLines;
int g_TrialBlocksLeft = 0;
int g_HeldCount = 0;
int64_t g_HeldSince = 0;
int64_t g_HeldAnswerAt = 0;

std::vector<_PreSendFilePack> g_OfferQueue;
std::vector<CString> g_OfferNames;
std::vector<MachineId> g_OfferMachines;
MachineId g_OfferingMachine = kNoMachine;
std::vector<StagedOffer> g_StagedOffers;
uint32_t g_StagingSerial = 0;
CString g_StagingFetchFolder;

CZorvalinkDlg* g_pMainDlg = nullptr;
CString g_ModuleFolder;
bool g_ClickLatch = false;
int g_PageAction = 0;
std::vector<int64_t> g_LocalSizes;
std::vector<int64_t> g_RemoteSizes;
CString g_NewFolderCaption;
CString g_NewFolderName;
uint8_t g_NewMachineNumber[2] = {};

LinkSettings g_LinkSettings;
CString g_SchemeFolderText;
CString g_CurrentScheme;

namespace {

CNullLinkDisplay g_nullDisplay;
// Points at the null display from the start, so LinkDisplay can return a reference without a null
// check.
ILinkDisplay* g_display = &g_nullDisplay;
uint32_t (*g_clock)() = nullptr;

// The machine list, the poll and the last sender.
void ResetMachinesAndPolling()
{
    // Pointers from FindMachine dangle after this; an id kept elsewhere merely finds no row until
    // the machine is in the table again.
    g_Machines.clear();
    g_SelectedMachine = kNoMachine;
    g_PollActive = false;
    g_PollIndex = g_IdleTicks = g_NumberDialogRequest = 0;
    g_LastSenderAddress = 0;
    g_LastSenderPort = 0;
}

// A folder listing being asked for or read.
void ResetListing()
{
    g_RelistDelay = g_RelistCount = g_RelistFilter = 0;
    g_RelistMachine = kNoMachine;
    g_RelistPath.Empty();
    g_ListFallbackPending = false;
    // SendListRemoteDir clears these two flags and the taken pages as well, so a listing starts
    // from the same state after a reset as after a new request.
    g_ListingOpen = false;
    g_ListingEnded = false;
    g_ListPagesTaken.clear();
}

// The transfer's direction and its batch of files and machines.
void ResetBatch()
{
    g_TransferState = 0;
    g_TransferDirection = 0;
    g_BatchFiles.clear();
    g_BatchTargets.clear();
    g_BatchPairs = false;
    g_BatchFileCount = g_BatchTargetIndex = g_BatchFileIndex = g_BatchOkCount = 0;
    g_BatchOkTotal = g_BatchCountTotal = 0;
    g_BatchFileName.Empty();
    g_HostFolder.Empty();
    g_MachineFolder.Empty();
}

// The file under way: its blocks, sent or received, and its header.
void ResetFileTransfer()
{
    g_StepCountdown = 0;
    g_CurrentMachine = kNoMachine;
    g_CurrentFileName.Empty();
    g_CurrentFileSize = g_BlockOffset = g_BytesDone = 0;
    g_BlockRetries = 0;
    g_SendFileOpen = false;
    // Empties the vector but keeps its capacity, so the memory of a large file stays allocated for
    // the next one.
    g_SendData.clear();
    g_HeaderAnswered = g_LastBlockSent = false;
    g_EarlySendEnds = 0;
    g_HasReceiveBuffer = false;
    g_ReceiveBuffer.clear();
    g_ReceivePath.Empty();
    std::fill(std::begin(g_FileHeader), std::end(g_FileHeader), 0);
    std::fill(std::begin(g_FileHeaderMd5), std::end(g_FileHeaderMd5), 0);
    g_RequestCopy = SavedPacket();
    // A default copy has countdown 0, which means disarmed, so no old block answer is repeated
    // after a reset.
    g_ResendCopy = SavedPacket();
    g_TransferLabelOn = false;
    g_FetchPending = false;
    g_FetchTarget.clear();
    g_FetchTargetPath.Empty();
    g_FetchAttempts = 0;
    g_FetchAttemptTarget = g_FetchAttemptFile = -1;
    g_HeaderReply = HeaderReply();
    g_EndReply = EndReply();
    g_EndedSend = EndedSend();
}

// Round-trip timing, the lines tried for doubling and held answers.
void ResetExchangeTiming()
{
    g_ExchangeSentAt = 0;
    g_RoundTrips = RoundTrips();
    g_DoublingLines.clear();
    g_TriedLines.clear();
    g_TrialBlocksLeft = 0;
    g_HeldCount = 0;
    g_HeldSince = 0;
    g_HeldAnswerAt = 0;
}

// Files offered to machines and offers staged for fetching.
void ResetOffers()
{
    g_OfferQueue.clear();
    g_OfferNames.clear();
    g_OfferMachines.clear();
    g_OfferingMachine = kNoMachine;
    g_StagedOffers.clear();
    g_StagingSerial = 0;
    g_StagingFetchFolder.Empty();
}

// The dialog's page, its size lists, new folder and machine input, and
// the settings and scheme.
void ResetDialogState()
{
    g_ClickLatch = false;
    g_PageAction = 0;
    g_LocalSizes.clear();
    g_RemoteSizes.clear();
    g_NewFolderCaption.Empty();
    g_NewFolderName.Empty();
    g_NewMachineNumber[0] = g_NewMachineNumber[1] = 0;
    g_LinkSettings = LinkSettings();
    g_SchemeFolderText.Empty();
    g_CurrentScheme.Empty();
}

} // namespace

void ResetLinkState()
{
    // Lives until the function returns, so the whole reset happens within one turn and no group is
    // cleared apart from the others.
    EngineTurn turn;
    ResetMachinesAndPolling();
    ResetListing();
    ResetBatch();
    ResetFileTransfer();
    ResetExchangeTiming();
    ResetOffers();
    ResetDialogState();
}

ILinkDisplay& LinkDisplay()
{
    return *g_display;
}

void SetLinkDisplay(ILinkDisplay* display)
{
    // Only the pointer is kept: the caller still owns the display and must install another, or
    // nullptr, before destroying it.
    g_display = display != nullptr ? display : &g_nullDisplay;
}

uint32_t LinkNow()
{
    // A 32-bit millisecond count wraps after about 49.7 days, so take ages by unsigned
    // subtraction: from 0xFFFFFFFB to 5 gives 10.
    return g_clock != nullptr ? g_clock() : GetTickCount();
}

void SetLinkClock(uint32_t (*clock)())
{
    g_clock = clock;
}

int MachineRow(MachineId id)
{
    // Must come before the cast below: kNoMachine would turn into 0xFFFFFFFF and match a record
    // whose four id bytes are all 0xFF.
    if (id < 0)
        return -1;
    for (size_t i = 0; i < g_Machines.size(); ++i)
        if (g_Machines[i].Id() == static_cast<uint32_t>(id))
            return static_cast<int>(i);
    return -1;
}

MachineId MachineIdAt(int row)
{
    if (row < 0 || row >= static_cast<int>(g_Machines.size()))
        return kNoMachine;
    // The unsigned id widens without a sign, so a valid row never yields kNoMachine.
    return g_Machines[static_cast<size_t>(row)].Id();
}

_ClientPack* FindMachine(MachineId id)
{
    // The result points into the vector: use it at once, and look it up again after rows are added
    // or removed.
    int row = MachineRow(id);
    return row < 0 ? nullptr : &g_Machines[static_cast<size_t>(row)];
}
