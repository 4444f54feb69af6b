#pragma once

#include "link/_ClientPack.h"
#include "link/packets.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ILinkDisplay;
class CLinkUdp;
class CZorvalinkDlg;

// Everything the link engine keeps; dialog thread only, but for the block
// step's part while the transfer is lent to the receive thread
// (transfer_lane.h).

// A machine is referred to by its 4-byte id; its row is looked up when used.
using MachineId = int64_t;
constexpr MachineId kNoMachine = -1;

// Bytes that a vector grows by without clearing them first: a file read
// over them at once was written twice.
template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<uint8_t, UninitAllocator<uint8_t>>;

// A sent packet kept for repetition.
struct SavedPacket {
    Packet packet;
    uint32_t address = 0;
    uint16_t port = 0;
    int retries = 0;   // request copy: repetitions asked for
    int countdown = 0; // resend copy: ticks until it goes again (0 = disarmed)
    int count = 0;     // resend copy: repetitions made
};

// One queued offer of a machine's file.
struct _PreSendFilePack {
    MachineId offerMachine = kNoMachine;
    uint32_t pathLength = 0;
    uint8_t offerValue[16] = {};
    char offeredPath[256] = {};
};

// The answer given to the last good header of the pending fetch, sent again
// to each copy or repeat of that header until the blocks flow.
struct HeaderReply {
    bool valid = false;
    uint8_t header[kHeaderImage] = {};
    uint32_t address = 0;
    uint16_t port = 0;
    Packet answer;
};

// The end answered to the last block of the file received last: a copy of
// that block coming later gets the same end, not a failure, and a copy of
// another of its blocks nothing. Until the next header is taken.
struct EndReply {
    bool valid = false;
    uint32_t address = 0;
    uint16_t port = 0;
    uint32_t offset = 0; // of the last block
    uint8_t status = 0;
};

// The machine that ended the file sent to it last with an end of its own:
// an answer of it that comes later (a copy, or late) asks for nothing.
// Until the next header goes.
struct EndedSend {
    bool valid = false;
    uint32_t address = 0;
    uint16_t port = 0;
};

// An offered file fetched into the staging folder in this run, or one
// that arrived and failed there (its check, its write).
struct StagedOffer {
    MachineId machine = kNoMachine;
    std::string offeredPath; // ANSI, as offered
    CString stagingPath;     // empty when it failed
    CString failure;         // what failed ("MD5校验失败"); empty when staged
};

// Switches remembered in "settting.ini".
struct LinkSettings {
    bool replaceExisting = false; // 1024 "重复文件默认替换"
    bool skipExisting = false;    // 1021 "重复文件默认取消"
    bool showMaximised = false;   // 1028 "最大化显示"
    bool sendToAll = false;       // page 1021 "多机选中传输"
    bool skipBusy = false;        // page 1028 "排除加工机器"
};

// Machine table.
extern std::vector<_ClientPack> g_Machines;
extern MachineId g_SelectedMachine;
extern bool g_PollActive;
extern int g_PollIndex;
extern int g_IdleTicks;
extern int g_NumberDialogRequest;

// Socket and the datagram being handled.
extern uint32_t g_OwnAddress;
extern uint32_t g_LastSenderAddress;
extern uint16_t g_LastSenderPort;
extern CLinkUdp* g_pLinkUdp;

// Listing.
extern int g_RelistDelay;
extern int g_RelistCount;
extern MachineId g_RelistMachine;
extern int g_RelistFilter;
extern CString g_RelistPath;
extern bool g_ListFallbackPending;
// A listing's header came for the last request and its end has not: pages
// and an end outside one belong to a request since replaced (the end of a
// listing answered after a click on a folder added ".." to the next one).
extern bool g_ListingOpen;
// Its end came: copies of its header, pages and end change nothing.
extern bool g_ListingEnded;
// The pages of that listing taken so far, byte for byte. A page that comes
// again (a copy, or the machine's repeat of a page whose answer it did not
// hear) is answered and adds no row: two pages of one folder never hold the
// same bytes, as no name is there twice.
extern std::vector<std::vector<uint8_t>> g_ListPagesTaken;

// Transfer.
extern uint8_t g_TransferState;
extern int g_TransferDirection;
extern std::vector<CString> g_BatchFiles;
extern int g_BatchFileCount;
extern std::vector<MachineId> g_BatchTargets;
extern bool g_BatchPairs; // offer fetch: target i is asked for file i only
extern int g_BatchTargetIndex;
extern int g_BatchFileIndex;
extern int g_BatchOkCount;
// Over all machines of the batch: files that went well, files in all.
extern int g_BatchOkTotal;
extern int g_BatchCountTotal;
extern CString g_BatchFileName;
extern CString g_HostFolder;
extern CString g_MachineFolder;
extern int g_StepCountdown;
extern MachineId g_CurrentMachine;
extern CString g_CurrentFileName;
extern uint32_t g_CurrentFileSize;
extern uint32_t g_BlockOffset;
extern uint32_t g_BytesDone;
extern int g_BlockRetries;
// The file being sent, read whole when it starts.
extern bool g_SendFileOpen;
extern FileBytes g_SendData;
extern bool g_HeaderAnswered;
extern bool g_LastBlockSent;
extern int g_EarlySendEnds;    // end answers before the header's own answer
extern bool g_HasReceiveBuffer;
extern std::vector<uint8_t> g_ReceiveBuffer;
extern CString g_ReceivePath;
extern uint8_t g_FileHeader[kHeaderImage]; // the header of the file, after its code
extern uint8_t g_FileHeaderMd5[16];         // the digest it names
extern SavedPacket g_RequestCopy;
extern SavedPacket g_ResendCopy;
extern bool g_TransferLabelOn;
extern bool g_FetchPending;       // a 1107 waits for its header
extern std::string g_FetchTarget; // ANSI host path named in that 1107
extern CString g_FetchTargetPath;
extern int g_FetchAttempts;
extern int g_FetchAttemptTarget;
extern int g_FetchAttemptFile;
extern HeaderReply g_HeaderReply;
extern EndReply g_EndReply;
extern EndedSend g_EndedSend;
// When the host last sent the machine it sends a file to something new (the
// header, a block; never a timer's resend), on the clock of the arrival
// times. An answer that arrived before it cannot answer it.
extern int64_t g_ExchangeSentAt;
// The exchange's round trips (request out, its answer in) of the file, the
// last few.
struct RoundTrips {
    static constexpr int kKept = 16;
    int64_t samples[kKept] = {};
    int count = 0;
    // The median of those kept, 0 before the first: one drawn out by a busy
    // machine or host moves it little.
    int64_t Usual() const;
};
extern RoundTrips g_RoundTrips;
// Machines of the batch from which a copy of an answer came: answers of
// theirs are held from then on (JudgeBlockAnswer). A line that doubles
// nothing keeps every exchange as it was.
extern std::vector<MachineId> g_DoublingLines;
// Machines of the batch whose line has been tried: the first blocks sent to
// each are held as on a line that doubles, so that copies show (and more
// than one answer in a quiet spell counts as one) before any could put a
// second block in flight.
extern std::vector<MachineId> g_TriedLines;
extern int g_TrialBlocksLeft;
// Answers held since g_HeldSince.
extern int g_HeldCount;
// Arrivals of the first and the last block answer held back until the line
// falls quiet (HeldAnswerDeadline), 0 none.
extern int64_t g_HeldSince;
extern int64_t g_HeldAnswerAt;

// Offers and relay.
extern std::vector<_PreSendFilePack> g_OfferQueue;
extern std::vector<CString> g_OfferNames;
extern std::vector<MachineId> g_OfferMachines;
extern MachineId g_OfferingMachine;
extern std::vector<StagedOffer> g_StagedOffers;
extern uint32_t g_StagingSerial;
extern CString g_StagingFetchFolder; // fresh folder of the offered file being fetched

// Settings and schemes.
extern LinkSettings g_LinkSettings;
extern CString g_SchemeFolderText;
extern CString g_CurrentScheme;

// Main dialog and file page.
extern CZorvalinkDlg* g_pMainDlg;
extern CString g_ModuleFolder;
extern bool g_ClickLatch;       // one press of a list is handled once
extern int g_PageAction;        // what the file page's timer runs next
extern std::vector<int64_t> g_LocalSizes;  // per row of the host list
extern std::vector<int64_t> g_RemoteSizes; // per row of the machine's list
extern CString g_NewFolderCaption;
extern CString g_NewFolderName;
extern uint8_t g_NewMachineNumber[2]; // letter index, number

// Empties every table and queue, closes files; the display stays.
void ResetLinkState();

ILinkDisplay& LinkDisplay();
void SetLinkDisplay(ILinkDisplay* display);

// Milliseconds for last-contact times and header ticks; tests install a
// virtual clock (nullptr restores the system one).
uint32_t LinkNow();
void SetLinkClock(uint32_t (*clock)());

// Row of the machine, -1 when it is not in the table.
int MachineRow(MachineId id);
MachineId MachineIdAt(int row);
_ClientPack* FindMachine(MachineId id);
