#include "shared/write_failure.h"

#include "platform/core/files.h"

CString WriteFailureText(const WriteFailure& failure)
{
    CString text = u"无法写入 " + failure.path;
    if (!failure.reason.empty())
        text += u"：" + CString::FromUtf8(failure.reason);
    return text;
}
