#pragma once
// Screen size and cursor position.

#include "platform/ui/wintypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;

// The primary screen's size for SM_CXSCREEN / SM_CYSCREEN, the part of it
// that windows may take (less panels and docks) for SM_CXFULLSCREEN /
// SM_CYFULLSCREEN; 0 otherwise.
int GetSystemMetrics(int index);
// The cursor in screen coordinates: where the last mouse message put it.
BOOL GetCursorPos(LPPOINT point);
