#pragma once

// How a write that failed is told in the command output: the program's own
// message first ("#保存文件失败"), then the file and the system's reason.

#include "platform/core/CString.h"
#include "shared/write_failure.h"

// Prints message, then "#" and WriteFailureText.
void PrintWriteFailure(const CString& message, const WriteFailure& failure);
