/*
 * Keeps the known machines in g_Machines and the visible machine list in step with them. Row n on
 * screen stands for entry n of the table, so a change of order or count needs a full rebuild,
 * while a changed field needs only its row redrawn. Packets refresh the records, and the idle-tick
 * check turns silent machines offline. The selection is held as a machine id and turned into a row
 * when needed, so it survives sorting.
 */
#include "link/machine_table.h"

#include "link/ILinkDisplay.h"
#include "link/dispatch.h"
#include "link/link_helpers.h"

#include <algorithm>
#include <cstring>

namespace {

const char16_t* const kStateTexts[] = {u"空闲", u"加工中...", u"暂停", u"短路回退中..", u"手动回退中..", u"异常停止"};

int FindById(const uint8_t* id)
{
    for (size_t i = 0; i < g_Machines.size(); ++i)
        if (std::memcmp(g_Machines[i].id, id, 4) == 0)
            return static_cast<int>(i);
    return -1;
}

// Address and port are taken anew from each hello, so a machine known by its id is followed when
// its address changes. The online flag is left to the caller, because a leaving machine passes
// through here as well.
void TakeAnnounced(_ClientPack& m, const MachineHello& hello)
{
    m.address = hello.from.address;
    m.port = hello.from.port;
    m.receiveTimeouts = 0;
    m.letter = hello.letter;
    m.number = hello.number;
    m.state = hello.state;
    m.lastSeen = LinkNow();
}

// Four colours: 0 offline, 1 online, 2 selected and online, 3 selected and offline.
int RowColor(int row, bool online)
{
    return row == MachineRow(g_SelectedMachine) ? (online ? 2 : 3) : (online ? 1 : 0);
}

} // namespace

CString MachineStateText(uint8_t state)
{
    return state < 6 ? CString(kStateTexts[state]) : CString(u"●");
}

void OnAnnounce(const MachineHello& hello)
{
    int row = FindById(hello.id);
    if (row >= 0) {
        _ClientPack& m = g_Machines[static_cast<size_t>(row)];
        m.missCount = 0;
        m.online = 1;
        TakeAnnounced(m, hello);
        UpdateMachineRow(row, m, false);
    } else {
        // Value-initialised, so the fields a hello does not carry start at zero, the remembered
        // folder among them.
        _ClientPack m{};
        std::memcpy(m.id, hello.id, sizeof m.id);
        m.online = 1;
        TakeAnnounced(m, hello);
        g_Machines.push_back(m);
        // Sorting can shift the rows behind the new machine, so the whole list is rebuilt after
        // it.
        SortMachines();
        RebuildMachineList();
    }
    SendPresenceReply();
}

// The record stays in the table and its row shows the machine as offline; an unknown id is
// ignored.
void OnLeave(const MachineHello& hello)
{
    int row = FindById(hello.id);
    if (row < 0)
        return;
    _ClientPack& m = g_Machines[static_cast<size_t>(row)];
    m.online = 0;
    TakeAnnounced(m, hello);
    UpdateMachineRow(row, m, false);
}

void OnNameAnswer(const MachineName& name)
{
    // Applied to the machine that answered; the selection may have moved on.
    for (size_t i = 0; i < g_Machines.size(); ++i) {
        _ClientPack& m = g_Machines[i];
        if (m.address == name.from.address && m.port == name.from.port) {
            m.letter = name.letter;
            m.number = name.number;
            UpdateMachineRow(static_cast<int>(i), m, false);
            return;
        }
    }
}

void OnProcessTableNotice(const ProcessTableNotice& notice)
{
    // The notice carries no sender, so this has to run while the last sender is still the one that
    // sent it.
    int row = FindMachineBySenderIp();
    if (row < 0)
        return;
    CString text;
    text.Format(u"%s  工艺数据表类型 %d 更新完成..数量 %d", GetMachineName(row).GetString(), notice.type,
                static_cast<int>(notice.count));
    LinkDisplay().AddLog(text);
}

void OfflineCheck()
{
    for (size_t i = 0; i < g_Machines.size(); ++i) {
        _ClientPack& m = g_Machines[i];
        if (m.online == 0)
            continue;
        // An announcement sets the count back to 0; the 15th check in a row without one turns the
        // machine offline.
        if (++m.missCount >= 15) {
            m.missCount = 0;
            m.online = 0;
            UpdateMachineRow(static_cast<int>(i), m, false);
        }
    }
}

// Sends at most one poll per call. With three machines, calls one to three poll rows 0 to 2 and
// the fourth clears g_PollActive.
void PollStep()
{
    if (!g_PollActive)
        return;
    if (g_PollIndex >= static_cast<int>(g_Machines.size())) {
        g_PollActive = false;
        return;
    }
    SendPoll(g_PollIndex);
    ++g_PollIndex;
}

void SetMachineCell(int row, int column, const CString& text)
{
    ILinkDisplay& ui = LinkDisplay();
    if (row >= 0 && row < ui.MachineRowCount())
        ui.SetMachineCell(row, column, text);
}

void UpdateMachineRow(int row, const _ClientPack& record, bool insert)
{
    ILinkDisplay& ui = LinkDisplay();
    if (row < 0)
        return;
    if (!insert && row > ui.MachineRowCount())
        return;
    // A row equal to the current count is appended even without insert; a row further out was
    // refused above, as it would leave a gap.
    const bool fresh = insert || row == ui.MachineRowCount();
    if (fresh)
        ui.InsertMachineRow(row);
    const bool online = record.online == 1;
    CString cells[5];
    // Letter 0, number 7 and id bytes 01 02 03 04 give "端A7    (04030201)".
    cells[0].Format(u"端%c%d    (%s)", char16_t(u'A' + record.letter), record.number, IdToHex(record.id).GetString());
    cells[1] = online ? u"●" : u"-";
    cells[2] = online ? MachineStateText(record.state) : CString(u"-");
    cells[3] = u"-";
    for (int c = 0; c < 5; ++c) {
        // Columns 3 and 4 belong to the transfer engine once the row exists.
        if (c >= 3 && !fresh)
            continue;
        if (ui.GetMachineCell(row, c) != cells[c])
            ui.SetMachineCell(row, c, cells[c]);
    }
    ui.SetMachineRowImage(row, online ? 1 : 0);
    ui.SetMachineRowColor(row, RowColor(row, online));
    // Only an explicit insert checks the box; an update leaves the user's choice alone.
    if (insert)
        ui.SetMachineRowChecked(row, true);
}

void RebuildMachineList()
{
    LinkDisplay().ResetMachineList();
    for (size_t i = 0; i < g_Machines.size(); ++i)
        UpdateMachineRow(static_cast<int>(i), g_Machines[i], true);
}

void SortMachines()
{
    std::stable_sort(g_Machines.begin(), g_Machines.end(), [](const _ClientPack& a, const _ClientPack& b) {
        // Letter first, then number: letter 1 with number 5 gives 10005 and follows letter 0 with
        // number 255. Equal keys keep their order.
        return a.letter * 10000 + a.number < b.letter * 10000 + b.number;
    });
}

CString GetMachineName(int row)
{
    if (row < 0 || row >= static_cast<int>(g_Machines.size()))
        return CString();
    const _ClientPack& m = g_Machines[static_cast<size_t>(row)];
    CString name;
    name.Format(u"端%c%d", char16_t(u'A' + m.letter), m.number);
    return name;
}

CString GetMachineName(MachineId id)
{
    return GetMachineName(MachineRow(id));
}

// Stored as ANSI and cut at 255 bytes; without a selected machine nothing is kept.
void SetMachineFileText(const CString& text)
{
    if (_ClientPack* m = FindMachine(g_SelectedMachine))
        WideToAnsi255(m->rememberedFolder, text);
}

void SelectMachineRow(int row, int filter)
{
    if (row < 0 || row >= static_cast<int>(g_Machines.size()))
        return;
    ILinkDisplay& ui = LinkDisplay();
    int previous = MachineRow(g_SelectedMachine);
    if (previous >= 0)
        ui.SetMachineRowColor(previous, 1);
    // Comes after the previous row's colour, so clicking the row already selected still leaves it
    // marked.
    ui.SetMachineRowColor(row, 2);
    g_SelectedMachine = MachineIdAt(row);
    ui.InitRemoteList();
    ui.SetRemoteFolderText(CString());
    _ClientPack& m = g_Machines[static_cast<size_t>(row)];
    // Copied out before the record is wiped; SetMachineFileText fills it again.
    CString folder = AnsiBytesToText(m.rememberedFolder, sizeof m.rememberedFolder);
    std::memset(m.rememberedFolder, 0, sizeof m.rememberedFolder);
    // Raised before the request goes out, so it is already set when the answer is handled.
    g_ListFallbackPending = true;
    SendListRemoteDir(g_SelectedMachine, filter, folder);
}

void ResetLoadedMachines()
{
    for (auto& m : g_Machines) {
        m.missCount = 0;
        m.online = 0;
        m.state = 0;
        m.receiveTimeouts = 0;
        m.lastSeen = LinkNow();
    }
    // The rebuild checks all boxes, so the saved check marks can only be restored after it.
    RebuildMachineList();
    ILinkDisplay& ui = LinkDisplay();
    for (size_t i = 0; i < g_Machines.size(); ++i)
        ui.SetMachineRowChecked(static_cast<int>(i), g_Machines[i].checked != 0);
}
