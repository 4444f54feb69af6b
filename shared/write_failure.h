#pragma once

// A write that failed, in words for the user of either program.

#include <string>

#include "platform/core/CString.h"

struct WriteFailure;

// "无法写入 /home/u/parts/a.wcx：没有权限（Permission denied）"
CString WriteFailureText(const WriteFailure& failure);
// The reason alone: "磁盘空间不足（No space left on device）".
CString WriteFailureReason(const WriteFailure& failure);
// The reason for an error number in the user's words; the system's own
// text, when given, follows in brackets.
CString SystemReasonText(int error, const std::string& systemText);
