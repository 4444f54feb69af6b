#pragma once

// The ".dcx" path export (records in wirepath/dcx_record.h): the chosen
// paths in the order of g_SelectedTrailIds.

#include "platform/core/CString.h"

struct WriteFailure;
#include "wirepath/dcx_record.h"

// Writes the chosen paths to path through a temporary file; prints its
// refusals ("#没有选择轨迹", "#轨迹读取失败，请重试") and returns false then.
// A file that cannot be written returns false with failure (when given)
// filled, and prints nothing: the save that asked tells it.
bool WriteDcxFile(const CString& path, WriteFailure* failure = nullptr);
