#pragma once

#include "link/LinkState.h"
#include "link/packets.h"
#include "platform/core/CString.h"

#include <vector>

struct WriteFailure;

// Packet handlers of the machine table.
void OnAnnounce(const MachineHello& hello);
void OnLeave(const MachineHello& hello);
void OnNameAnswer(const MachineName& name);
void OnProcessTableNotice(const ProcessTableNotice& notice);

// Idle-tick duties: offline check (every 10th idle tick) and start-up poll.
void OfflineCheck();
void PollStep();

// Machine list rows.
CString MachineStateText(uint8_t state);
void UpdateMachineRow(int row, const _ClientPack& record, bool insert);
void RebuildMachineList();
void SortMachines();
void SetMachineCell(int row, int column, const CString& text);
CString GetMachineName(int row);
CString GetMachineName(MachineId id);
// The remote folder shown for the selected machine, kept in its record.
void SetMachineFileText(const CString& text);
// A click on a machine row: select it and list its remembered folder.
void SelectMachineRow(int row, int filter);
// After a scheme load: clear the live fields, rebuild, restore check boxes.
void ResetLoadedMachines();

// Scheme files ".\Data\<name>.dat".
CString SchemePath(const CString& name);
// False when the name is empty or, with failure filled when given, when
// the file could not be written (the old one then stays).
bool SaveScheme(const CString& name, WriteFailure* failure = nullptr);
bool LoadScheme(const CString& name);
void ListSchemeFiles(std::vector<CString>& names);
