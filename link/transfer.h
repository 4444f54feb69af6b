#pragma once

#include "link/LinkState.h"
#include "link/packets.h"
#include "platform/core/CString.h"

#include <string>
#include <vector>

// The 100 ms tick: resends, batch steps, idle duties.
void OnLinkTimer();

// Batches started by the file page.
void StartSendBatch(const std::vector<CString>& localPaths, const std::vector<MachineId>& targets,
                    const CString& hostFolder, const CString& machineFolder);
void StartReceiveBatch(const std::vector<CString>& remotePaths, MachineId machine,
                       const CString& hostFolder, const CString& machineFolder);
// The stop button: ends any batch without telling the machines.
void StopTransfer();
void ResetTransfer();

// One file to a machine. remoteName: name on the machine (default: the
// local file's name). 1 sent, 0 size 0 or above 8 MB, -1 machine missing or
// offline, -2 no local file, -4 not readable (the digest is taken from the
// same read), -5 target path too long for the header.
int StartSendFile(MachineId target, const CString& localPath, const CString& remoteName = CString());
bool SendFileBlock(uint32_t offset);
bool SendFileBlockTo(uint32_t offset, uint32_t address, uint16_t port);
// The machine took the block sent last: the next one goes to it.
void SendNextBlock(uint32_t address, uint16_t port);
bool SendFetchRequest(MachineId target, const CString& remotePath);

void SendStep();
void ReceiveStep();
void OfferFetchStart();
bool RelayStart();

// ANSI bytes of a path with its zero byte, cut at 255.
std::string Utf16ToGbkPath(const CString& path);

// The staging folder of relayed files (".\FileTemp"). Each offered file is
// fetched into a fresh numbered folder of its own below it, so it keeps its
// offered name.
CString StagingFolder();
// The staging folder or a folder inside it.
bool IsStagingPath(const CString& folder);
CString NewStagingFolder();
// Removes the numbered staging folders (and their files) that no queued
// relay or running fetch needs: those of earlier runs, of failed fetches,
// of finished and of cancelled relays.
void SweepStaging();
// Forgets every staged offer and sweeps: the relays will not happen.
void DiscardStaging();

// Packet handlers.
void OnFileHeader(const FileHeader& header);
void OnHeaderAnswer(const StatusAnswer& answer);
void OnDataBlock(const DataBlock& block);
void OnBlockAnswer(const StatusAnswer& answer);
void OnTransferEnd(const StatusAnswer& answer);
void OnOffer(const FileOffer& offer);
void OnOfferCancel();

// A block sealed, with its bytes, that fits the receive buffer.
bool BlockFits(const DataBlock& b);
// Puts a block that fits into the receive buffer and, unless it is the
// last, answers it. A block names its offset, so a copy or a repeat of one
// taken already writes the same bytes again and is answered again, as every
// good block is: a machine that sent it twice waits for two answers.
void StoreBlock(const DataBlock& b);

// Copies of datagrams on the sending side (transfer_copies.cpp).
// The datagram reached the host before its last request of the exchange
// went out (g_ExchangeSentAt), so it cannot answer that request.
bool ArrivedBefore(const DatagramOrigin& from, int64_t sentAt);
// Stamps g_ExchangeSentAt just before a request goes out; a timer's resend
// of the same request does not.
void MarkExchangeSent();
// Keeps the time from the last request to its answer in g_RoundTrips.
void TakeRoundTrip(int64_t arrival);
// The machine being served doubled a datagram in this batch; note it.
bool LineDoubles();
void NoteCopy();
// What an answer of status 1 does to the block in flight.
enum class AnswerFate { kStale, kHeld, kCounts };
AnswerFate JudgeBlockAnswer(const StatusAnswer& answer);
// When the line counts as quiet after held answers (WallClockNs), 0 none.
int64_t HeldAnswerDeadline();
// Past the deadline, the held answers count as one: the next block goes.
void ReleaseHeldAnswer(uint32_t address, uint16_t port);

// Shared by the steps.
// Sets the batch counters and the display for a batch of state 1 to 4 whose
// files, targets and folders are in place.
void StartBatch(uint8_t state);
// The machine being served, kNoMachine past the last.
MachineId CurrentTarget();
// Logs a file that failed for the machine being served:
// "<machine>--<what> ; <name>", then " ; <detail>" when there is one.
void LogFileFailure(const CString& what, const CString& name, const CString& detail);
void LogFileFailure(const CString& what); // the current file, g_BatchFileName
// The machine's files are done: ratio column, log line (returned), counters
// of the batch, and on to the next machine. verb: "完成", "接收" or "上传".
CString FinishTargetSummary(const char16_t* verb);
// The end of a batch: log, status and controls; done ("传输完成") when every
// file went well, else the counts after ended ("传输结束"). Returns the line.
CString ShowBatchResult(const char16_t* done, const char16_t* ended);
void CloseSendFile();
void FreeReceiveBuffer();
void DisarmResend();
void ResetMachineColumns();
void EndBatchDisplay();
void TellFileDone();
int FilesForCurrentTarget();
CString BatchFileAt(int index);
