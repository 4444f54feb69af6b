#pragma once

#include "platform/core/CString.h"

struct WriteFailure;

// "settting.ini": the five remembered check boxes (g_LinkSettings) and the
// current scheme name, GBK text with CR LF line ends.
CString SettingsIniPath();
// schemeText: the scheme combo's text, cut before its first point. False,
// with failure filled when given, when the file could not be written.
bool SaveSettingsIni(const CString& schemeText, WriteFailure* failure = nullptr);
void LoadSettingsIni();
