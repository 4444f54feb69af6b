#pragma once

#include "link/CLinkUdp.h"
#include "link/ILinkDisplay.h"
#include "link/LinkState.h"
#include "tests/support/sim/CSimController.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// A bound on a wait that only a hung test reaches, however busy the host.
constexpr int kHangMs = 60000;
// A line never quiet this long is taken as quiet: far above any wait of a
// loaded machine, it only ends a test whose machine talks for ever.
constexpr int kSettleLimitMs = 20000;

// Records what the engine shows, as the main dialog would.
class CRecordingDisplay : public ILinkDisplay {
public:
    struct Row {
        CString cells[5];
        int image = -1;
        int color = -1;
        bool checked = false;
    };
    struct RemoteEntry {
        uint8_t kind;
        uint32_t size;
        CString name;
    };

    void AddLog(const CString& text) override { logs.push_back(text.ToUtf8()); }
    void SetStatusText(const CString& text) override { status = text.ToUtf8(); statuses.push_back(status); }
    void EnableSchemeCombo(bool enable) override { schemeComboEnabled = enable; }
    void EnableTransferLabel(bool enable) override { labelEnabled = enable; }
    int MachineRowCount() const override { return static_cast<int>(rows.size()); }
    void ResetMachineList() override { rows.clear(); }
    void InsertMachineRow(int row) override { rows.insert(rows.begin() + row, Row()); }
    CString GetMachineCell(int row, int column) const override { return rows.at(size_t(row)).cells[column]; }
    void SetMachineCell(int row, int column, const CString& text) override { rows.at(size_t(row)).cells[column] = text; }
    void SetMachineRowImage(int row, int image) override { rows.at(size_t(row)).image = image; }
    void SetMachineRowColor(int row, int code) override { rows.at(size_t(row)).color = code; }
    bool IsMachineRowChecked(int row) const override { return rows.at(size_t(row)).checked; }
    void SetMachineRowChecked(int row, bool checked) override { rows.at(size_t(row)).checked = checked; }
    void InitRemoteList() override { remote.clear(); }
    void AddRemoteEntry(uint8_t kind, uint32_t size, uint64_t, const CString& name) override
    {
        if (failRemoteEntries)
            throw std::runtime_error("list view is gone");
        remote.push_back({kind, size, name});
    }
    void EndRemoteListing() override { ++listingsEnded; }
    void SetRemoteFolderText(const CString& folder) override { remoteFolder = folder.ToUtf8(); }
    CString GetRemoteFolder() const override { return CString::FromUtf8(remoteFolder); }
    void RemoveRemoteRow(int) override {}
    void AddRemoteFolderRow() override {}
    void PutLocalFileRow(const CString&, const CString& name, uint32_t) override { localFilesPut.push_back(name.ToUtf8()); }
    void PutRemoteFileRow(int64_t, const CString&, const CString& name, uint32_t) override
    {
        remoteFilesPut.push_back(name.ToUtf8());
    }
    CString GetLocalFolder() const override { return localFolder; }
    void ShowLocalFolder(const CString& folder) override { localFolder = folder; }
    bool AskMachineNumber(uint8_t& letter, uint8_t& number) override
    {
        letter = askLetter;
        number = askNumber;
        return askAnswer;
    }

    std::string Cell(int row, int column) const { return rows.at(size_t(row)).cells[column].ToUtf8(); }
    bool HasLog(const std::string& text) const;

    std::vector<std::string> logs;
    std::vector<std::string> statuses;
    std::string status;
    bool schemeComboEnabled = true;
    bool labelEnabled = false;
    std::vector<Row> rows;
    std::vector<RemoteEntry> remote;
    int listingsEnded = 0;
    std::string remoteFolder;
    std::vector<std::string> localFilesPut, remoteFilesPut;
    CString localFolder;
    bool failRemoteEntries = false;
    bool askAnswer = false;
    uint8_t askLetter = 0, askNumber = 0;
};

// The host engine on 127.0.0.1 with a free port, a recording display and a
// virtual clock that only ticks when told. The line is quiet when every
// datagram sent to the host has been taken, no posted call and no held block
// answer waits, and every simulated machine is quiet: nothing more happens
// until the clock ticks, however slowly the machine runs.
class CLinkHarness {
public:
    CLinkHarness();
    ~CLinkHarness();

    uint32_t HostAddress() const { return m_udp.BoundAddress(); }
    uint16_t HostPort() const { return m_udp.Port(); }

    // Handles handed-over datagrams until pred holds or timeoutMs passes; the
    // bound is far above a normal wait, for a loaded machine.
    bool Pump(const std::function<bool()>& pred, int timeoutMs = kHangMs);
    // Handles what arrives until the line has been quiet for quietMs (or
    // kSettleLimitMs have passed), then stops (SettleLine).
    void Settle(int quietMs = 20);
    bool Quiet() const;
    // One 100 ms timer tick on the virtual clock.
    void Tick(int count = 1);
    // Ticks whenever the line falls quiet, until pred holds or maxTicks pass.
    bool RunUntil(const std::function<bool()>& pred, int maxTicks, int quietMs = 15);

    // Starts a machine and lets it announce itself.
    void Join(CSimController& sim, uint8_t state = 0);

    CRecordingDisplay display;
    static uint32_t s_now;

private:
    CLinkUdp m_udp;
    uint64_t m_sentBefore = 0; // by machines to an earlier host on this port
};

// True when every datagram the simulated machines sent to udp's port (less
// sentBefore, sent to an earlier host there) has been taken, no posted call
// or held block answer waits and every machine is quiet.
bool LineQuiet(const CLinkUdp& udp, uint64_t sentBefore);
// Runs the posted calls (runPosted: true when it ran one) until none ran and
// quiet held for quietMs, or kSettleLimitMs have passed.
void SettleLine(const std::function<bool()>& runPosted, const std::function<bool()>& quiet, int quietMs);

std::string HexOf(const Bytes& bytes);
std::string TempDir();
