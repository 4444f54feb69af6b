/*
 * Reports a failed write as two lines of command output.
 */
#include "app/write_failure.h"

#include "app/DocumentUi.h"

void PrintWriteFailure(const CString& message, const WriteFailure& failure)
{
    DocUi().PrintLine(message);
    DocUi().PrintLine(u"#" + WriteFailureText(failure));
}
