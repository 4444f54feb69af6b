#pragma once

// A write that failed, in words for the user of either program.

#include "platform/core/CString.h"

struct WriteFailure;

// "无法写入 /home/u/parts/a.wcx：Permission denied"
CString WriteFailureText(const WriteFailure& failure);
